// CarSound: on a car, its engine from a recorded loop pitched by the engine speed and louder
// under load, a gear change at each shift, and loops that rise with what the wheels do:
// squeal when they slide, gravel when they run off the road, wind with speed. Cars away from
// the main camera fade out, so the computer cars are heard as they come close.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"

namespace pitlane {
struct AudioClip;
class AudioSource;
class WheelCollider;
}  // namespace pitlane

namespace pitlane::vehicles {

class CarSound : public Component {
  public:
    // Settings (filled by the car's looks); a missing clip is left silent.
    std::shared_ptr<AudioClip> engine_clip;
    std::shared_ptr<AudioClip> gear_clip;
    std::shared_ptr<AudioClip> squeal_clip;
    std::shared_ptr<AudioClip> gravel_clip;
    std::shared_ptr<AudioClip> wind_clip;
    float sample_rpm = 3200;  // the engine speed the loop was recorded at
    float volume = 0.55f;
    float hearing_m = 70;  // beyond this from the camera, silent
    // Ground whose object name holds one of these is off the road.
    std::vector<std::string> rough_ground{"Ground", "Grass", "Terrain", "Land", "Field"};
    std::string type_name() const override { return "CarSound"; }

    // What the loops would play at now (tests read them).
    float engine_pitch() const { return engine_pitch_; }
    float squeal_level() const { return squeal_; }
    float gravel_level() const { return gravel_; }

  protected:
    void on_create() override;
    void on_frame() override;
    void on_disable() override;

  private:
    AudioSource* loop(const std::shared_ptr<AudioClip>& clip);
    void set(AudioSource* s, float level, float pitch);
    std::vector<WheelCollider*> wheels_;  // children of the car: they go with it
    AudioSource* engine_ = nullptr;
    AudioSource* squeal_src_ = nullptr;
    AudioSource* gravel_src_ = nullptr;
    AudioSource* wind_ = nullptr;
    AudioSource* shots_ = nullptr;
    int gear_ = 0;
    float engine_pitch_ = 1;
    float squeal_ = 0;
    float gravel_ = 0;
};

}  // namespace pitlane::vehicles
