/*
 * Turns the text of a station file into the stations the radio can play, and falls back to a
 * built-in list when the file is absent or yields nothing usable. Loading reads the file into
 * memory and hands the text to the parser, which cuts it into trimmed lines and passes each URL
 * through the same check that the player's session runs before connecting. A bad line costs only
 * itself: it is logged with its number and parsing goes on.
 */
#include "platform/radio/station_list.h"

#include <fstream>
#include <sstream>

#include "platform/engine/core/log.h"
#include "platform/radio/icy.h"

namespace pitlane::radio {

namespace {

// The result is a view into the caller's text, so it must not outlive that text. Trimming '\r'
// lets files with CRLF line ends parse like the others.
std::string_view trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool lower_prefix(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

const std::vector<RadioStation>& default_stations() {
    static const std::vector<RadioStation> list = {
        {"SomaFM Groove Salad", "https://ice1.somafm.com/groovesalad-128-mp3"},
        {"SomaFM Drone Zone", "https://ice1.somafm.com/dronezone-128-mp3"},
        {"Radio Paradise", "https://stream.radioparadise.com/mp3-128"},
        {"Radio Paradise (Ogg)", "https://stream.radioparadise.com/ogg-192"},
    };
    return list;
}

bool acceptable_url(std::string_view url) {
    std::string_view rest;
    if (lower_prefix(url, "http://")) {
        rest = url.substr(7);
    } else if (lower_prefix(url, "https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == ':') return false;
    // Spaces and control characters are refused anywhere in the URL; the cast keeps bytes above
    // 0x7f from counting as negative and failing too.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
    return true;
}

std::vector<RadioStation> parse_station_list(std::string_view text, std::string_view source) {
    std::vector<RadioStation> out;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so the number in the log matches the
        // file.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const std::string where = std::string(source) + " line " + std::to_string(number);
        // The first bar splits the line, so a name cannot contain one, while later bars stay in
        // the URL.
        const size_t bar = line.find('|');
        if (bar == std::string_view::npos) {
            log_info("Radio station list " + where + " ignored: not \"name | url\"");
            continue;
        }
        const std::string_view name = trim(line.substr(0, bar));
        const std::string_view url = trim(line.substr(bar + 1));
        if (name.empty()) {
            log_info("Radio station list " + where + " ignored: no name");
        } else if (!acceptable_url(url)) {
            log_info("Radio station list " + where +
                     " ignored: only http and https URLs play: " + printable(url.substr(0, 200)));
        } else {
            // The name is shown on the radio screen and written to the log as the file has it,
            // so a control character or a byte that is not UTF-8 in it is marked instead.
            out.push_back({clean_utf8(name), std::string(url)});
        }
    }
    return out;
}

std::vector<RadioStation> load_station_list(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::ofstream out(path);
        out << "# Radio stations: one a line, \"name | url\" (http or https).\n";
        for (const RadioStation& s : default_stations()) out << s.name << " | " << s.url << "\n";
        if (!out) log_info("Radio station list could not be written: " + printable(path.string()));
        return default_stations();
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A list is a few lines; a huge file is not one.
    constexpr std::streamsize kMaxBytes = 1 << 20;
    std::string buf(static_cast<size_t>(kMaxBytes), '\0');
    in.read(buf.data(), kMaxBytes);
    // Cut to what was read; a file that cannot be opened gives zero bytes and so ends in the
    // defaults below.
    buf.resize(static_cast<size_t>(in.gcount()));
    auto list = parse_station_list(buf, path.filename().string());
    if (list.empty()) {
        log_info("Radio station list has no station; playing the default stations");
        return default_stations();
    }
    return list;
}

}  // namespace pitlane::radio
