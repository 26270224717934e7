// Short tones made with ffmpeg for the radio's tests and benchmark: a sine in MP3 and in Ogg
// Vorbis, with a title and artist in the Ogg file's comments. Made once per process in a
// temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace pitlane::radio::testing {

inline std::filesystem::path tone_folder() {
    // Removed again when the test process ends.
    struct Folder {
        std::filesystem::path path;
        Folder() {
            char tmpl[] = "/tmp/pitlane-tones-XXXXXX";
            path = ::mkdtemp(tmpl);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// `name` ends in .mp3 or .ogg; returns the file's path (empty when ffmpeg failed).
inline std::filesystem::path make_tone(const std::string& name, double seconds, int hertz,
                                       const std::string& title = "Tone",
                                       const std::string& artist = "Pitlane") {
    const auto path = tone_folder() / name;
    if (std::filesystem::exists(path)) return path;
    const bool ogg = path.extension() == ".ogg";
    std::ostringstream cmd;
    cmd << "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=" << hertz
        << ":sample_rate=44100:duration=" << seconds << " -ac 2 "
        << (ogg ? "-c:a libvorbis -q:a 2 " : "-c:a libmp3lame -b:a 128k ") << "-metadata title='"
        << title << "' -metadata artist='" << artist << "' '" << path.string() << "'";
    if (std::system(cmd.str().c_str()) != 0) return {};
    return path;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace pitlane::radio::testing
