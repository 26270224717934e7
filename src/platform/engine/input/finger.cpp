/*
 * Turns a finger's tracked state into one Touch per frame and then updates that state for the next
 * call.
 */
#include "platform/engine/input/finger.h"

namespace pitlane {

Touch Finger::publish(double dt) {
    since_event += dt;
    Touch t;
    t.finger_id = id;
    t.position = position;
    t.delta_position = began ? Vec2{0, 0} : position - reported;
    t.delta_time = static_cast<float>(since_event);
    // Began wins over ending, so a tap lifted before its first publish reports Began now and Ended
    // on the next call.
    if (began) {
        t.phase = TouchPhase::Began;
        began = false;
        since_event = 0;
    } else if (ending) {
        t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        since_event = 0;
        id = -1;
    } else if (t.delta_position != Vec2{0, 0}) {
        t.phase = TouchPhase::Moved;
        since_event = 0;
    } else {
        // since_event is not reset here, so delta_time keeps growing while the finger rests.
        t.phase = TouchPhase::Stationary;
    }
    reported = position;
    return t;
}

}  // namespace pitlane
