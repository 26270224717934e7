// Screen pictures as PNG files: what Engine::capture_screen read, written and read back.
#pragma once

#include <filesystem>

#include "platform/engine/core/engine.h"

namespace pitlane {

// Writes an RGB PNG (alpha is dropped: the screen is opaque). False, with one error line, when
// the picture is empty or the file cannot be written.
bool write_png(const std::filesystem::path& file, const ScreenImage& image);
// Reads a PNG into RGBA rows from the top. False, with one error line, when it cannot.
bool read_png(const std::filesystem::path& file, ScreenImage& out);

}  // namespace pitlane
