// MobileFastShadow: a soft shadow for one followed object without shadow maps. An orthographic
// camera on this object draws the shadow casters into a small one-channel texture, and a
// projector on the same object lays that texture on the ground.
#pragma once

#include <memory>

#include "platform/engine/core/layers.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane {
class Camera;
class Projector;
class Material;
class RenderTexture;
class Texture;
}  // namespace pitlane

namespace pitlane::vehicles {

enum class AntiAliasing { None = 1, Samples2 = 2, Samples4 = 4, Samples8 = 8 };

class MobileFastShadow : public Component {
  public:
    static constexpr const char* kShader = "Morvell/Projector/ProjectorShadow";

    // Settings (filled by the scene)
    LayerMask LayerCaster = 0;
    LayerMask LayerIgnoreReceiver = 0;
    Vec2 Size{1024, 1024};
    ::pitlane::Color Color{0, 0, 0, 1};  // shadow colour
    std::shared_ptr<Texture> FalloffTex;
    float Intensity = 0.5f;
    Vec3 Direction{50, -30, -20};  // camera Euler degrees; z is also the offset along its forward
    float ProjectionSize = 10;

    // Wiring (references the scene sets)
    Ref<SceneObject> FollowTarget;

    // State (written by this component; read by tests)
    AntiAliasing RTAntiAliasing = AntiAliasing::None;
    Ref<Camera> shadowCam;
    Ref<SceneObject> shadowCamTrans;
    Ref<Projector> projector;
    std::shared_ptr<Material> shadowMat;
    std::shared_ptr<RenderTexture> shadowRT;

    std::string type_name() const override { return "MobileFastShadow"; }

  protected:
    void on_create() override;
    void on_late_frame() override;
};

}  // namespace pitlane::vehicles
