/*
 * Reduces the render to 8 bits per channel and encodes it in memory with libjpeg. The library
 * reports fatal errors through a callback that must not return, so jpeg444 jumps back out of it
 * and throws ArtgenError from its own frame.
 */
#include "DialFinish.h"

#include "ArtOutput.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

// manager must stay the first member: the error callback casts libjpeg's pointer to it back to the
// whole ErrorJump.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

} // namespace

QImage DialFinish::eightBits(const QImage& render16)
{
    // Qt's conversion from 16 bits per channel rounds to the nearest level.
    return render16.convertToFormat(QImage::Format_RGB888);
}

QByteArray DialFinish::jpeg444(const QImage& image, int quality)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Zeroed so that jpeg_destroy_compress finds nothing to release if creation itself fails.
    jpeg_compress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        auto* e = reinterpret_cast<ErrorJump*>(common->err);
        common->err->format_message(common, e->message);
        std::longjmp(e->jump, 1);
    };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Returns 0 when first called, and 1 when the callback jumps here.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw ArtgenError(std::string("Cannot encode the dial: ") + error.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Must follow jpeg_set_defaults, which would otherwise leave the chroma at half resolution.
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.optimize_coding = TRUE; // still baseline: only the Huffman tables are fitted
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // JSAMPROW is not const, but the compressor only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copies the bytes, so libjpeg's buffer can be freed straight after.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}
