// ShadowShaderReplacement: makes the camera on its object draw everything with one shader,
// chosen by the "RenderType" tag (the shadow camera draws casters as plain silhouettes).
#pragma once

#include <string>

#include "platform/engine/core/object.h"

namespace pitlane {
class Camera;
}  // namespace pitlane

namespace pitlane::vehicles {

class ShadowShaderReplacement : public Component {
  public:
    // Settings (filled by the scene)
    std::string replacementShader;

    // State (written by this component; read by tests)
    Ref<Camera> mCam;

    std::string type_name() const override { return "ShadowShaderReplacement"; }

  protected:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace pitlane::vehicles
