// CameraController: touch orbit camera around a target. One finger turns it, two fingers
// pinch to zoom between DistanceMin and DistanceMax; touches over the UI are left alone.
#pragma once

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class CameraController : public Component {
  public:
    static constexpr float kPinchStep = 0.5f;
    // A finger's movement in pixels to the pointer axes, as the mouse gives them.
    static constexpr float kPointerAxisPerPixel = 0.1f;

    // Settings (filled by the scene)
    float DistanceMin = 1;
    float DistanceMax = 10;
    float ZoomIntensity = 10;
    float distance = 13;
    float xSpeed = 200;
    float ySpeed = 100;
    bool IsAutoLimit = true;
    float yMinLimit = -10;
    float yMaxLimit = 60;

    // Wiring (references the scene sets)
    Ref<SceneObject> target;

    // State (written by this component; read by tests)
    float x = 0;  // yaw, degrees
    float y = 0;  // pitch, degrees
    Vec2 oldPosition1{0, 0};
    Vec2 oldPosition2{0, 0};

    std::string type_name() const override { return "CameraController"; }

    static bool isEnlarge(Vec2 oP1, Vec2 oP2, Vec2 nP1, Vec2 nP2);
    static float ClampAngle(float angle, float min, float max);

  protected:
    void on_first_frame() override;
    void on_frame() override;
    void on_late_frame() override;
};

}  // namespace pitlane::vehicles
