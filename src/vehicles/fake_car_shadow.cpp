#include "vehicles/fake_car_shadow.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::vehicles {

void FakeCarShadow::on_frame() {
    const Transform& c = car->transform();
    const Vec3 p = c.position();
    Transform& s = shadow->transform();
    // Over a gap deeper than maxDistance the shadow stays where it was last.
    if (const auto hit = engine().physics().raycast(p, -vec_up, maxDistance, roadLayer)) {
        s.set_position({p.x, hit->point.y + offset, p.z});
    }
    const Vec3 e = c.euler_angles();
    s.set_rotation(euler_to_quat({e.x + 90, e.y, 0}));
}

}  // namespace pitlane::vehicles
