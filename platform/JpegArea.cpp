#include "JpegArea.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace jpeg {

namespace {

// libjpeg reports a broken picture by calling error_exit, which must not return: it jumps back
// to the decoding function, whose frame holds nothing that needs destroying.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1);
}

// Warnings (a picture that ends early, say) are not written to stderr; the decoding goes on, as
// in Qt's reader.
void stayQuiet(j_common_ptr) {}

// The decoder's rows in Format_RGB32's byte order: 0xffRRGGBB as a 32-bit number.
constexpr J_COLOR_SPACE Rgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// How many rows are decoded in one call.
constexpr int RowsAtOnce = 16;

// Decodes `area` of the picture whose header `info` has read; see decodeArea. A broken picture
// jumps from here back to read(), past this frame, which holds nothing that needs destroying.
bool decodeRows(jpeg_decompress_struct& info, const QRect& area, uchar* pixels,
                qsizetype bytesPerLine)
{
    info.out_color_space = Rgb32;
    jpeg_start_decompress(&info);
    if (area.isEmpty() || area.x() < 0 || area.y() < 0 ||
        JDIMENSION(area.right()) >= info.output_width ||
        JDIMENSION(area.bottom()) >= info.output_height)
        return false;
    // Whole rows are decoded (the entropy coding runs through every row anyway), into the
    // library's own buffer, and the area's part of each is copied out.
    const JDIMENSION rowBytes = info.output_width * JDIMENSION(info.output_components);
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                rowBytes, RowsAtOnce);
    if (area.y() > 0)
        jpeg_skip_scanlines(&info, JDIMENSION(area.y()));
    const std::size_t offset = std::size_t(area.x()) * 4;
    const std::size_t width = std::size_t(area.width()) * 4;
    int done = 0;
    while (done < area.height()) {
        const int wanted = std::min(RowsAtOnce, area.height() - done);
        const int read = int(jpeg_read_scanlines(&info, rows, JDIMENSION(wanted)));
        if (read <= 0)
            break;
        for (int row = 0; row < read; ++row)
            std::memcpy(pixels + (done + row) * bytesPerLine, rows[row] + offset, width);
        done += read;
    }
    // The rows below the area are never decoded.
    jpeg_abort_decompress(&info);
    return done == area.height();
}

// Reads the picture's header into `picture` and, where `area` is given, decodes it. False where
// the data cannot be read.
bool read(const uchar* data, qsizetype size, QSize& picture, const QRect* area, uchar* pixels,
          qsizetype bytesPerLine)
{
    jpeg_decompress_struct info;
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    error.manager.output_message = stayQuiet;
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    picture = QSize(int(info.image_width), int(info.image_height));
    const bool decoded = !area || decodeRows(info, *area, pixels, bytesPerLine);
    jpeg_destroy_decompress(&info);
    return decoded;
}

} // namespace

QSize pictureSize(const uchar* data, qsizetype size)
{
    QSize picture;
    return read(data, size, picture, nullptr, nullptr, 0) ? picture : QSize();
}

bool decodeArea(const uchar* data, qsizetype size, const QRect& area, uchar* pixels,
                qsizetype bytesPerLine)
{
    QSize picture;
    return read(data, size, picture, &area, pixels, bytesPerLine);
}

} // namespace jpeg
