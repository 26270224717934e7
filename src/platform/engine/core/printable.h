// printable() (log.h) for text that is read back as well as read: a backslash is written out as
// two, so that "\n" typed as text and an escaped newline never look the same (`prefs dump`).
#pragma once

#include <string>
#include <string_view>

namespace pitlane {

std::string printable_for_dump(std::string_view text);

}  // namespace pitlane
