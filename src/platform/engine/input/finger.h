// One finger on the touch screen as a device backend tracks it between frames, and the Touch it
// reports each frame: Began once, then Moved or Stationary, then Ended or Canceled once. The SDL
// backend and scripted play both report fingers through it, so game code cannot tell them apart.
#pragma once

#include "platform/engine/core/math.h"
#include "platform/engine/input/input.h"

namespace pitlane {

struct Finger {
    int id = 0;
    Vec2 position{0, 0};
    Vec2 reported{0, 0};  // position at the last published frame
    double since_event = 0;
    bool began = true;    // not yet published
    bool ending = false;  // lifted, Ended still to publish
    bool canceled = false;

    // This frame's Touch, `dt` seconds after the last one. A finger that reports Ended or
    // Canceled gets id -1: it is gone after this frame.
    Touch publish(double dt);
};

}  // namespace pitlane
