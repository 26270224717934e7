#include "minigame/vx_utils.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane::minigame::Glintcube::vx_Utils {

float SmoothStep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float EaseLerpExtreme(float v) {
    const float m = v * SmoothStep01(v);
    return m * SmoothStep01(m);
}

float EaseLerp(float v) {
    const float s = SmoothStep01(v);
    return v * s * s;
}

TimedRoutine WaitForRealSeconds(float seconds) {
    co_await wait_real_seconds(seconds);
}

namespace {

Touch finger(int id, float x, float y, TouchPhase phase) {
    Touch t;
    t.finger_id = id;
    t.position = {x, y};
    t.phase = phase;
    return t;
}

TouchPhase held_phase(bool down, bool held, bool up) {
    if (down) return TouchPhase::Began;
    if (up) return TouchPhase::Ended;
    return held ? TouchPhase::Stationary : TouchPhase::Canceled;
}

}  // namespace

const std::vector<Touch>& GatherTouches(Engine& engine) {
    static std::vector<Touch> list;
    constexpr size_t kFingers = 10;
    // Fingers (and the mouse, as finger 100) that went down on a button belong to the UI until
    // they lift: a press on the pause button must not also slide the block.
    static std::vector<int> on_ui;
    auto owned_by_ui = [&](int id, TouchPhase phase, Vec2 at) {
        const auto it = std::find(on_ui.begin(), on_ui.end(), id);
        if (phase == TouchPhase::Began) {
            if (it != on_ui.end()) on_ui.erase(it);
            if (!ui_pointer_over(engine, at)) return false;
            on_ui.push_back(id);
            return true;
        }
        if (it == on_ui.end()) return false;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) on_ui.erase(it);
        return true;
    };
    list.clear();
    // Room for ten fingers, the mouse and the three keys: a frame adds no memory.
    list.reserve(kFingers + 4);
    const Input& in = engine.input();
    for (const Touch& t : in.touches()) {
        if (!owned_by_ui(t.finger_id, t.phase, t.position)) list.push_back(t);
    }
    const float w = static_cast<float>(in.screen_width());
    const float y = static_cast<float>(in.screen_height()) * 0.5f;
    if (in.mouse_button_down(0) || in.mouse_button(0) || in.mouse_button_up(0)) {
        const Vec2 m = in.mouse_position();
        const TouchPhase p =
            held_phase(in.mouse_button_down(0), in.mouse_button(0), in.mouse_button_up(0));
        if (!owned_by_ui(100, p, m)) list.push_back(finger(100, m.x, m.y, p));
    }
    struct KeyFinger {
        Key key, alt;
        float x;
    };
    const KeyFinger keys[] = {
        {Key::Left, Key::A, 0}, {Key::Right, Key::D, w - 1}, {Key::Up, Key::Space, w * 0.5f}};
    // A key let go between two frames (by a script, say) never shows as released in either; a
    // key held last frame and not now lifts its finger all the same.
    static int64_t last_frame = -1;
    static bool last_held[3] = {}, this_held[3] = {};  // at the first look of each frame
    const bool new_frame = engine.time().frame_count != last_frame;
    last_frame = engine.time().frame_count;
    int id = 101;
    for (size_t i = 0; i < 3; ++i) {
        const KeyFinger& k = keys[i];
        const bool down = in.key_down(k.key) || in.key_down(k.alt);
        const bool held = in.key(k.key) || in.key(k.alt);
        if (new_frame) {
            last_held[i] = this_held[i];
            this_held[i] = held;
        }
        const bool up = in.key_up(k.key) || in.key_up(k.alt) || (!held && last_held[i]);
        if (down || held || up) list.push_back(finger(id, k.x, y, held_phase(down, held, up)));
        ++id;
    }
    return list;
}

}  // namespace pitlane::minigame::Glintcube::vx_Utils
