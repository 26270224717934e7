/*
 * Reads both axes on each physics step and builds a world-space move from the main camera's
 * heading. The camera and the character are looked up once, on the first frame.
 */
#include "vehicles/third_person_user_control.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"
#include "vehicles/third_person_character.h"

namespace pitlane::vehicles {

void ThirdPersonUserControl::on_first_frame() {
    if (Camera* cam = Camera::main(engine())) {
        m_CamTrans = &cam->object();
    } else {
        log_error(kNoCamera);
    }
    m_Character = object().get<ThirdPersonCharacter>();
}

void ThirdPersonUserControl::on_physics_step() {
    const Input& in = input();
    const float h = in.axis("Horizontal");  // a controller's left stick comes in here too
    const float v = in.axis("Vertical");
    if (SceneObject* cam = m_CamTrans.get()) {
        const Transform& ct = cam->transform();
        // Dropping the height keeps the camera's pitch from slowing the walk. A camera looking
        // straight down has no heading left, so forward becomes zero instead of a division by
        // zero.
        const Vec3 f{ct.forward().x, 0, ct.forward().z};
        const float len = glm::length(f);
        m_CamForward = len > 1e-6f ? f / len : Vec3(0, 0, 0);
        moveVec3 = v * m_CamForward + h * ct.right();
    }
    // Called without input too, so that the damped "Forward" can run down.
    m_Character->Move(moveVec3);
}

}  // namespace pitlane::vehicles
