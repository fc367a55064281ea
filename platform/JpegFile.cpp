#include "platform/JpegFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports errors by calling error_exit, which must not return; it
// jumps back to the decoder's frame, where nothing needing destruction lives.
struct TJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

void EmitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    // Coded data that ran out (the file ends, or a marker comes before the
    // scan is complete) would be decoded to the end as blank blocks: a small
    // broken file claiming a large picture would cost its whole decode. The
    // decode stops here instead.
    if (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER)
        ErrorExit(info);
    // A scan that refines what is complete already is no picture an encoder
    // writes; repeated, such scans cost a full pass each.
    if (info->err->msg_code == JWRN_BOGUS_PROGRESSION)
        ErrorExit(info);
}

// Sensible encoders write a few dozen scans at most; each scan costs a pass
// over the whole picture, so a small file of thousands of scans would take
// minutes.
constexpr int MaxScans = 100;

void Progress(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxScans)
        ErrorExit(info);
}

// RGB samples to the bitmap's blue-first order.
void SwapRedBlue(uint8_t* row, unsigned width)
{
    for (unsigned x = 0; x < width; ++x)
        std::swap(row[3 * x], row[3 * x + 2]);
}

// Decodes into out (already empty); false on any error. `first` holds the
// first row, decoded before the bitmap is sized (kept by the caller: locals
// changed after setjmp are not to be trusted after the jump).
bool Decode(std::string_view bytes, TBitmap& out, std::vector<uint8_t>& first)
{
    jpeg_decompress_struct info{};
    TJpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = ErrorExit;
    err.mgr.emit_message = EmitMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = Progress;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // Without a backing store the decoder refuses coefficient buffers past
    // this bound instead of allocating them.
    info.mem->max_memory_to_use = JpegWorkingMemory;
    info.progress = &progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(TBitmap::MaxDimension)
        || info.image_height > unsigned(TBitmap::MaxDimension)
        || uint64_t(info.image_width) * info.image_height > TBitmap::MaxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The pixels are allocated once the first row has decoded: a file that
    // breaks before costs no picture-sized allocation.
    first.resize(size_t(info.output_width) * 3);
    JSAMPROW row = first.data();
    jpeg_read_scanlines(&info, &row, 1);
    bool sized = false;
    try {
        out.SetPixelFormat(pf24bit);
        out.SetSize(int(info.output_width), int(info.output_height));
        sized = true;
    } catch (...) {
    }
    if (!sized) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    std::memcpy(out.ScanLine(0), first.data(), first.size());
    SwapRedBlue(out.ScanLine(0), info.output_width);
    while (info.output_scanline < info.output_height) {
        row = out.ScanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
        SwapRedBlue(row, info.output_width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

void LoadJpegFromBytes(std::string_view bytes, TBitmap& bmp)
{
    TBitmap out;
    std::vector<uint8_t> first;
    if (bytes.size() < 4 || !Decode(bytes, out, first))
        throw EInvalidGraphic("JPEG image is not valid");
    bmp.Assign(out);
}

bool JpegPictureSize(std::string_view bytes, int& width, int& height)
{
    jpeg_decompress_struct info{};
    TJpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = ErrorExit;
    err.mgr.emit_message = EmitMessage;
    if (bytes.size() < 4)
        return false;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    width = int(std::min<JDIMENSION>(info.image_width, JDIMENSION(INT32_MAX)));
    height = int(std::min<JDIMENSION>(info.image_height, JDIMENSION(INT32_MAX)));
    jpeg_destroy_decompress(&info);
    return true;
}
