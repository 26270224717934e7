// The credits: one row per packaged file the game loads (its source package, author and
// licence, as the package's copyright file gives them), read by the CREDITS screen and checked
// against what the art pack decoded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pitlane::scenes {

struct ArtCredit {
    std::string file;     // in the package's data
    std::string package;  // the Debian package that installs it
    std::string author;
    std::string licence;
};

const std::vector<ArtCredit>& art_credits();
// The row of `file`, or null.
const ArtCredit* art_credit(std::string_view file);

// The code's own licence line, shown on the CREDITS screen (the LICENSE file has the text).
inline constexpr const char* kCodeLicence = "Pitlane code: GPL-2.0-or-later";

}  // namespace pitlane::scenes
