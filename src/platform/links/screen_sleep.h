// The device's screen-sleep setting, as the game asks for it: dim after the system's timeout,
// or never while a screen that wants the display awake (the radio) is up. The window backend
// reads it every frame and keeps the screen saver off while it says never.
#pragma once

namespace pitlane::links {

enum class SleepTimeout { SystemSetting, NeverSleep };

void set_sleep_timeout(SleepTimeout timeout);
SleepTimeout sleep_timeout();

}  // namespace pitlane::links
