/*
 * Writes an RGBA picture, bottom row first as OpenGL reads it, to an RGB PNG file. The
 * stb_image_write implementation is compiled in here, so no other source file may define its
 * implementation macro.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/gl/renderer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_SKIP
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace pitlane::gl {

bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
    // Also catches the empty picture that read_pixels returns before a first frame. The sizes are
    // multiplied as size_t, so a large picture does not overflow int.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        log_error("Cannot write " + path + ": no picture to write");
        return false;
    }
    // PNG rows run top down; the framebuffer's bottom up. Alpha is dropped: the screen is opaque.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        // Flips the rows: with h = 4, output row 0 takes source row 3 and output row 3 takes
        // source row 0.
        const uint8_t* src = &rgba[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4];
        uint8_t* dst = &rgb[static_cast<size_t>(y) * static_cast<size_t>(w) * 3];
        for (int x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        log_error("Cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace pitlane::gl
