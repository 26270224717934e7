/*
 * Holds the window sizes on offer and switches between them. The list starts with three fixed
 * sizes, include() adds others in order of area, and apply() takes only listed ones. The current
 * size is not stored here but read from the engine's input, which is also where apply() writes it
 * when no resize callback is set.
 */
#include "platform/engine/render/display.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace pitlane {

std::string to_string(const DisplaySize& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

Display::Display(Engine& e) : engine_(e) {
    sizes = {{1280, 720}, {1600, 900}, {1920, 1080}};
}

DisplaySize Display::current() const {
    return {engine_.input().screen_width(), engine_.input().screen_height()};
}

// Gives -1 for an empty list; on a tie the earlier size stays. At 1280x800 the area is 1024000, so
// 1280x720 (off by 102400) beats 1600x900 (off by 416000).
int Display::current_index() const {
    if (sizes.empty()) return -1;
    const DisplaySize now = current();
    const long area = static_cast<long>(now.width) * now.height;
    int best = 0;
    for (int i = 1; i < static_cast<int>(sizes.size()); ++i) {
        const auto gap = [&](int k) {
            return std::labs(static_cast<long>(sizes[k].width) * sizes[k].height - area);
        };
        if (gap(i) < gap(best)) best = i;
    }
    return best;
}

// Inserts before the first larger area; of two equal areas the narrower comes first.
void Display::include(const DisplaySize& size) {
    if (size.width <= 0 || size.height <= 0) return;
    if (std::find(sizes.begin(), sizes.end(), size) != sizes.end()) return;
    const auto area = [](const DisplaySize& s) { return static_cast<long>(s.width) * s.height; };
    const auto at = std::find_if(sizes.begin(), sizes.end(), [&](const DisplaySize& s) {
        return area(s) != area(size) ? area(s) > area(size) : s.width > size.width;
    });
    sizes.insert(at, size);
}

bool Display::apply(const DisplaySize& size) {
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
        log_info("Screen resolution " + to_string(size) + " is not offered by this display");
        return false;
    }
    if (resize) {
        if (!resize(size)) {
            log_info("The window did not take the size " + to_string(size));
            return false;
        }
    } else {
        engine_.input().set_screen_size(size.width, size.height);
    }
    log_info("Screen resolution: " + to_string(size));
    return true;
}

}  // namespace pitlane
