// Listener lists for UI events (a button's click, a slider's value, a field's text).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace pitlane {

using ListenerId = uint64_t;

// Listeners run in the order they were added. A listener may add or remove listeners (itself
// included) while the event runs; the change applies from the next invoke.
template <typename... Args>
class UiEvent {
  public:
    using Fn = std::function<void(Args...)>;

    ListenerId add_listener(Fn fn) {
        listeners_.push_back({++next_id_, std::move(fn)});
        return next_id_;
    }
    bool remove_listener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }
    void remove_all_listeners() { listeners_.clear(); }
    int listener_count() const { return static_cast<int>(listeners_.size()); }
    void invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& l : copy) {
            if (l.fn) l.fn(args...);
        }
    }

  private:
    struct Listener {
        ListenerId id;
        Fn fn;
    };
    std::vector<Listener> listeners_;
    ListenerId next_id_ = 0;
};

}  // namespace pitlane
