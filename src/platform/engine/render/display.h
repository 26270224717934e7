// Display: the window sizes the screen offers and the way to switch to one. The window backend
// fills both when it opens; a headless run offers a fixed list and "switches" by changing the
// screen size the game reads, so that scripts and tests see what a player would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine_service.h"

namespace pitlane {

class Engine;

struct DisplaySize {
    int width = 0;   // pixels
    int height = 0;  // pixels
    bool operator==(const DisplaySize&) const = default;
};

std::string to_string(const DisplaySize& s);  // "1280x720"

class Display : public EngineService {
  public:
    explicit Display(Engine& e);

    // Smallest first, no repeats.
    std::vector<DisplaySize> sizes;
    // The window backend's resize; true when the window took the size. None headless.
    std::function<bool(const DisplaySize&)> resize;

    // Puts `size` among the offered sizes, in its place, unless it is there already: a window
    // opened at a size of its own (1024x768 on a screen that lists none such) offers it too.
    void include(const DisplaySize& size);
    // Switches to `size`; false, with one log line, when it is not offered or was refused.
    bool apply(const DisplaySize& size);
    DisplaySize current() const;
    // The index in `sizes` nearest the current size (by area).
    int current_index() const;

  private:
    Engine& engine_;
};

}  // namespace pitlane
