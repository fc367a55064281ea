#pragma once
// Pictures shown from files the program names (dumps library, calculators,
// chips). Read through the program's own path, byte for byte: a QString
// path cannot hold every name the file system does, and would open another
// file of a name that shows alike.
#include <QImage>

#include <string>

// The picture (bitmap, JPEG or any format Qt reads, told by its content)
// in the file at `path` (a program path, see NativePath); a null image when
// the file is missing, no regular file, larger than TBitmap::MaxFileSize,
// or no picture.
QImage ReadPictureFile(const std::string& path);
// The same for a path as the system names it.
QImage ReadNativePictureFile(const std::string& nativePath);
