// vx_ObstacleDynamic: parts of an obstacle that move, turn or scale back and forth between
// their pose when set up and a far pose, pausing at each end.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"

namespace pitlane::minigame {

// One back-and-forth motion of a part (position, Euler angles or scale, by record type).
struct vx_MotionRecord {
    bool Enable = false;
    Vec3 To{0, 0, 0};  // the far pose
    float Lerp = 12;
    float Delay = 12;  // seconds of pause at each end
    Ref<Transform> m_Xform;
    bool isForward = true;
    Vec3 defaultPosition{0, 0, 0};  // the pose when set up
    Vec3 CurrentPosition{0, 0, 0};  // the present goal
    float rate = 0;                 // game time at which the next leg may start
};

struct vx_PositionDynamic : vx_MotionRecord {
    void Init(Transform& part);
    void OnUpdate(const struct Time& time);
};

struct vx_RotationDynamic : vx_MotionRecord {
    bool AutoRotate = false;  // turn by To × Lerp degrees every frame instead
    void Init(Transform& part);
    void OnUpdate(const struct Time& time);
};

struct vx_ScaleDynamic : vx_MotionRecord {
    void Init(Transform& part);
    void OnUpdate(const struct Time& time);
};

struct vx_DynamicInfo {
    Ref<Transform> PartXform;
    vx_PositionDynamic Position;
    vx_RotationDynamic Rotation;
    vx_ScaleDynamic Scale;
};

class vx_ObstacleDynamic : public Component {
  public:
    // Settings (filled by the scene)
    std::vector<vx_DynamicInfo> Objects;

    // State (written by this component; read by tests)
    int IndexToTake = 0;  // editing aid

    TimedRoutine OnUpdate();
    void GetTo();

    std::string type_name() const override { return "vx_ObstacleDynamic"; }

  protected:
    void on_enable() override;
};

}  // namespace pitlane::minigame
