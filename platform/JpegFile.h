#pragma once
// JPEG pictures, decoded into 24-bit bitmaps (skin patterns are JPEG files).
#include "platform/Bitmap.h"

#include <string_view>

// Decodes a whole JPEG file; grey pictures become grey 24-bit pixels.
// Raises EInvalidGraphic for anything the decoder refuses, for pictures
// larger than a bitmap may be, for files whose coded data ends early (the
// decode stops where the data runs out), for progressive pictures whose
// coefficients need more than JpegWorkingMemory bytes, and for progressions
// of more scans than encoders write or of scans that refine nothing (each
// costs a pass over the picture); bmp is left as it was then. No pixels are
// allocated before the first row has decoded.
void LoadJpegFromBytes(std::string_view bytes, TBitmap& bmp);

// The most memory the decoder may hold beside the bitmap: a progressive
// picture keeps every coefficient until its last scan (2 bytes a sample,
// 48 MB for 4096 x 4096 pixels with halved colour resolution).
constexpr long JpegWorkingMemory = 64L << 20;

// The size the frame header of a JPEG file claims, read without decoding
// anything; false when no header can be read.
bool JpegPictureSize(std::string_view bytes, int& width, int& height);
