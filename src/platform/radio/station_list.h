// The station list: a text file in the data folder, one station a line as "name | url"; blank
// lines and lines starting with '#' are skipped. A line that is not of that form, or whose URL
// is not http or https, is left out with one log line. A missing file is written with the
// default stations, so the player can edit it.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/radio/radio.h"

namespace pitlane::radio {

// A few public stations, in both formats.
const std::vector<RadioStation>& default_stations();

// Whether `url` is an http or https URL with a host.
bool acceptable_url(std::string_view url);

// `source` names the text in log lines.
std::vector<RadioStation> parse_station_list(std::string_view text, std::string_view source);

// Reads `path`; when it does not exist, writes the defaults there and returns them. A list
// with no usable line gives the defaults too (one log line).
std::vector<RadioStation> load_station_list(const std::filesystem::path& path);

}  // namespace pitlane::radio
