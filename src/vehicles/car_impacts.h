// CarImpacts: on a car, what a knock sounds and looks like. The physics world reports each
// impact of the car's body once, with its strength; this plays the knock (louder when harder,
// fading with distance from the camera, through the mixer, so an advert or the sound switch
// silences it) and, off a wall or barrier, throws sparks where the car struck it.
#pragma once

#include <memory>

#include "platform/engine/core/object.h"

namespace pitlane {
struct AudioClip;
class AudioSource;
}  // namespace pitlane

namespace pitlane::vehicles {

class CarImpacts : public Component {
  public:
    // Settings (filled by the car's looks).
    std::shared_ptr<AudioClip> knock_clip;  // none: silent knocks
    float hard_ms = 9;                      // an impact this strong is heard at full volume
    float hearing_m = 70;
    int sparks_per_hit = 40;  // at a hard hit, before the quality's share

    std::string type_name() const override { return "CarImpacts"; }

    // What this car heard so far (tests read them).
    int impacts() const { return impacts_; }
    int knocks_played() const { return knocks_; }
    int sparks_thrown() const { return sparks_; }
    float last_strength_ms() const { return last_strength_; }

  protected:
    void on_create() override;
    void on_physics_step() override;

  private:
    AudioSource* voice_ = nullptr;
    int64_t last_step_ = -1;  // the step whose impacts were read
    int impacts_ = 0, knocks_ = 0, sparks_ = 0;
    float last_strength_ = 0;
};

}  // namespace pitlane::vehicles
