// vx_InvertCamera: a camera that draws its view mirrored top to bottom (with its faces' winding
// flipped, so the mirrored geometry is not culled away).
#pragma once

#include "platform/engine/render/render.h"

namespace pitlane::minigame {

class vx_InvertCamera : public Component {
  public:
    // State (written by this component; read by tests)
    Ref<Camera> m_Camera;

    std::string type_name() const override { return "vx_InvertCamera"; }

  protected:
    void on_create() override;
    // The projection is set before the renderer reads it, every frame.
    void on_late_frame() override;
};

}  // namespace pitlane::minigame
