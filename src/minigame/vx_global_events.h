// The mini-game's seven events. Making one raises it on the global bus, except OnStartPlay,
// which its raiser dispatches itself.
#pragma once

#include "minigame/level_sides.h"
#include "minigame/vx_event.h"

namespace pitlane::minigame::Glintcube::vx_GlobalEvents {

struct OnStartPlay {};

struct OnFailGame {
    OnFailGame() { vx_Event::Global().DispatchEvent(*this); }
};

struct OnPoint {
    int Point = 0;  // the score after the change
    explicit OnPoint(int point) : Point(point) { vx_Event::Global().DispatchEvent(*this); }
};

struct OnChangeSide {
    LevelSides Side = LevelSides::Down;
    bool byFlip = false;  // a flip to the opposite face, not a corner or a side trigger
    OnChangeSide(LevelSides side, bool flip) : Side(side), byFlip(flip) {
        vx_Event::Global().DispatchEvent(*this);
    }
};

struct OnSlowMotion {
    float Duration = 0;  // real seconds
    explicit OnSlowMotion(float duration) : Duration(duration) {
        vx_Event::Global().DispatchEvent(*this);
    }
};

struct OnNewHighScore {
    bool OnFinish = true;
    explicit OnNewHighScore(bool finish) : OnFinish(finish) {
        vx_Event::Global().DispatchEvent(*this);
    }
};

struct OnPause {
    bool Pause = false;  // the new pause state
    explicit OnPause(bool pause) : Pause(pause) { vx_Event::Global().DispatchEvent(*this); }
};

}  // namespace pitlane::minigame::Glintcube::vx_GlobalEvents
