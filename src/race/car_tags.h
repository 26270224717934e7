// Which car a collider belongs to. A car's colliders sit on its body parts; the car is tagged
// on the object that carries its rigid body, so a collider counts with that tag as well as its
// own.
#pragma once

#include <string_view>

#include "platform/engine/physics/physics.h"

namespace pitlane::race {

inline bool car_tag_is(const Collider& c, std::string_view tag) {
    if (c.object().compare_tag(tag)) return true;
    const Rigidbody* body = c.attached_rigidbody();
    return body && body->object().compare_tag(tag);
}

}  // namespace pitlane::race
