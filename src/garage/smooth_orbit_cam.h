// SmoothOrbitCam: the garage camera rig. It orbits a target at a distance with yaw and pitch
// driven by angular velocities that drags add to and that decay every step, so the view glides
// and settles. Wheel or pinch zooms, the child camera pans. In menu focus the rig eases to the
// showroom framing; in customize focus the player orbits freely. It also orbits slowly on its
// own, pulls in when something blocks the view and stops pitching lower near the ground.
// Everything runs once per physics step.
#pragma once

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/render.h"

namespace pitlane {
class UiService;
}  // namespace pitlane

namespace pitlane::garage {

class SmoothOrbitCam : public Component {
  public:
    enum class InputType { AUTOMATIC = 0, MOUSE = 1, TOUCH = 2 };
    // The engine's key code of the primary mouse button: in touch mode it selects one-finger
    // panning.
    static constexpr int kPrimaryMouseKeyCode = 323;

    // Settings (filled by the scene)
    bool useable = true;
    bool EnableOrbiting = false;
    int orbitKey = 0;  // mouse mode: the mouse button held to orbit
    float xSpeed = 10, ySpeed = 10;
    float distance = 5;
    float distanceMin = 3, distanceMax = 15;
    bool limitToXAxis = false, limitToYAxis = false;
    float yMinLimit = -4, yMaxLimit = 80;
    float xMinLimit = 0, xMaxLimit = 360;
    float smoothTime = 2;
    bool enableZooming = true;
    float zoomSpeed = 1;
    bool enablePanning = false;
    int panKey = 1;  // mouse mode: the mouse button held to pan
    float panSpeed = 1;
    bool LimitPan = false;
    Vec2 PanLimitsLeftRight{-1, 1}, PanLimitsUpDown{-1, 1};
    float orbitingSpeed = 1;
    bool NoObjectsBetween = false;
    bool EnableGroundHovering = true;
    float GroundHoverDistance = 5;
    bool UiBlocksInteraction = false;
    InputType InputSelection = InputType::AUTOMATIC;

    // Wiring (references the scene sets)
    Ref<SceneObject> target;  // the point orbited; without it only the focus easing runs

    // State (written by this component; read by tests)
    bool isgarage = true;  // true: menu focus; false: customize focus
    float lerpDistance = 5;
    float storedLimit = -4;
    float rotationYAxis = 0, rotationXAxis = 0;
    Quat rotation{1, 0, 0, 0};
    float velocityX = 0, velocityY = 0;
    Ref<SceneObject> targetPanCam;
    float xOffset = 0, yOffset = 0, zOffset = 0;
    bool enableAutomaticOrbiting = true;
    bool uiBlocking = false;
    bool useTouch = true;
    Vec3 tempPanPosition{0, 0, 0};
    float velocityPanX = 0, velocityPanY = 0;
    bool doOrbit = false;
    UiService* eventSystem = nullptr;
    Vec3 angles{0, 0, 0};
    Ref<Camera> garageCamera;

    void CheckInput() { useTouch = InputSelection != InputType::MOUSE; }
    void selectCustomizeFocus() { isgarage = false; }
    void selectmenuFocus() { isgarage = true; }
    void AutoPauseEnbaled() { enableAutomaticOrbiting = !enableAutomaticOrbiting; }
    void CalcPan();
    void CalcPanMobile(float veloDeltaX, float veloDeltaY);
    void Mobil_Update();

    std::string type_name() const override { return "SmoothOrbitCam"; }

  protected:
    void on_first_frame() override;
    void on_physics_step() override;
    void on_frame() override;

  private:
    bool blocked() const { return UiBlocksInteraction && uiBlocking; }
    // Touch input is what the window's mouse drives too, so the wheel zooms there as well. It
    // is a per-frame axis: gathered every frame and spent by the next step, so that a frame
    // without a step loses none and one with two steps counts it once.
    float pendingWheel = 0;
};

}  // namespace pitlane::garage
