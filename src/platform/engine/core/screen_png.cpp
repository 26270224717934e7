/*
 * Converts ScreenImage pixels to and from PNG files through stb. Writing repacks RGBA into a
 * temporary RGB buffer, and reading has stb expand any channel layout to RGBA.
 */
#include "platform/engine/core/screen_png.h"

#include <vector>

#include "platform/engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
// Private copies: the renderer links its own stb too.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace pitlane {

bool write_png(const std::filesystem::path& file, const ScreenImage& image) {
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // A negative side makes the product above meaningless, so the sign tests come first and
    // short-circuit the size test.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < pixels * 4) {
        log_error("Cannot write " + file.string() + ": no picture to write");
        return false;
    }
    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        rgb[i * 3 + 0] = image.rgba[i * 4 + 0];
        rgb[i * 3 + 1] = image.rgba[i * 4 + 1];
        rgb[i * 3 + 2] = image.rgba[i * 4 + 2];
    }
    // The last argument is the row stride in bytes; rows are packed without padding, so 100 pixels
    // take 300 bytes.
    if (!stbi_write_png(file.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3)) {
        log_error("Cannot write " + file.string());
        return false;
    }
    return true;
}

bool read_png(const std::filesystem::path& file, ScreenImage& out) {
    int w = 0, h = 0, n = 0;
    // The final 4 forces four channels out whatever the file stores; n only receives the file's
    // own count.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        log_error("Cannot read " + file.string());
        return false;
    }
    // Reached only after a successful decode, so a failed read leaves `out` as it was.
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace pitlane
