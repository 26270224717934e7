// vx_Shaker: shakes the camera by a preset: a random offset and a jittered rotation whose
// intensity falls by a fixed amount every frame, then back exactly to where it was.
#pragma once

#include <string>
#include <vector>

#include "minigame/singleton.h"
#include "platform/engine/core/math.h"

namespace pitlane::minigame {

class vx_Shaker : public Singleton<vx_Shaker> {
  public:
    static constexpr const char* kClassName = "vx_Shaker";
    struct Info {
        std::string Name = "Shake Name";
        float ShakeDecay = 0.002f;     // intensity lost per frame
        float ShakeIntensity = 0.02f;  // starting intensity
        float ShakeAmount = 0.2f;      // rotation jitter factor
        float Delay = 0;               // seconds of game time before it starts
    };
    // Settings (filled by the scene)
    std::vector<Info> ShakesPresents;  // 0 point (Free), 1 game over, 3 after slow motion, 4 point

    // Wiring (references the scene sets)
    Ref<Transform> ShakeObject;

    // State (written by this component; read by tests)
    Vec3 originPosition{0, 0, 0};
    Quat originRotation{1, 0, 0, 0};
    float shakeIntensity = 0;

    void Do() { Do(0); }
    void Do(int index);
    void Do(const Info& info);
    TimedRoutine Shake(Info info);

    std::string type_name() const override { return kClassName; }

  protected:
    void on_first_frame() override;
};

}  // namespace pitlane::minigame
