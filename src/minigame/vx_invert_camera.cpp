/*
 * Mirrors a camera's picture top to bottom by rebuilding its projection late in the frame,
 * starting from the default matrix so that flips cannot accumulate.
 */
#include "minigame/vx_invert_camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace pitlane::minigame {

void vx_InvertCamera::on_create() {
    m_Camera = object().get<Camera>();
}

void vx_InvertCamera::on_late_frame() {
    if (!m_Camera) return;
    m_Camera->reset_projection_matrix();
    m_Camera->set_projection_matrix(m_Camera->default_projection_matrix() *
                                    glm::scale(Mat4(1), Vec3{1, -1, 1}));
    m_Camera->invert_culling = true;
}

}  // namespace pitlane::minigame
