#include "platform/car_physics/put_back.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/physics/physics.h"

namespace pitlane {

namespace {
// The ground rays' hits, reused (the frame is one thread): a put-back mid-race asks the heap for
// nothing.
std::vector<RaycastHit>& ground_hits() {
    static std::vector<RaycastHit> hits = [] {
        std::vector<RaycastHit> v;
        v.reserve(16);
        return v;
    }();
    return hits;
}
const bool ground_hits_ready = (ground_hits(), true);
}  // namespace

bool put_back_spot_is_clear(PhysicsWorld& world, const Vec3& at, const Vec3& dir,
                            const Rigidbody* own, float& ground_y) {
    // Level ground under both axles...
    float heights[2];
    for (int i = 0; i < 2; ++i) {
        const Vec3 from = at + dir * (i == 0 ? 1.6f : -1.6f) + Vec3(0, 3, 0);
        bool found = false;
        std::vector<RaycastHit>& hits = ground_hits();
        world.raycast_all(from, -vec_up, 8, hits);
        for (const RaycastHit& hit : hits) {
            if (hit.rigidbody == own) continue;
            if (hit.normal.y < 0.85f) return false;
            heights[i] = hit.point.y;
            found = true;
            break;
        }
        if (!found) return false;
    }
    if (std::abs(heights[0] - heights[1]) > 0.3f) return false;
    ground_y = std::max(heights[0], heights[1]);
    // ...and nothing where the car will stand: no wall, no other car.
    const Vec3 centre(at.x, ground_y + 1.2f, at.z);
    for (Collider* c : world.overlap_box(centre, Vec3(1.1f, 0.7f, 2.5f), look_rotation(dir))) {
        if (c->attached_rigidbody() != own) return false;
    }
    return true;
}

void put_car_down(Rigidbody& body, const Vec3& at, const Vec3& dir, float ground_y) {
    body.set_position({at.x, ground_y + 0.1f, at.z});
    body.set_rotation(look_rotation(dir));
    body.set_velocity({0, 0, 0});
    body.set_angular_velocity({0, 0, 0});
}

}  // namespace pitlane
