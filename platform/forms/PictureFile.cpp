/*
 * Loads a picture by reading the whole file into memory first, then decoding it from there.
 */
#include "platform/forms/PictureFile.h"

#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QByteArray>

QImage ReadPictureFile(const std::string& path)
{
    return path.empty() ? QImage() : ReadNativePictureFile(NativePath(path));
}

QImage ReadNativePictureFile(const std::string& nativePath)
{
    std::string bytes;
    if (nativePath.empty() || !ReadWholeFile(nativePath, bytes, TBitmap::MaxFileSize))
        return {};
    // The wrapper does not copy bytes, and the decoded image holds its own pixels, so bytes may
    // end with this call.
    return QImage::fromData(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
}
