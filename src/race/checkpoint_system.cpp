#include "race/checkpoint_system.h"

#include <algorithm>
#include <array>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "race/car_tags.h"
#include "race/race_hud.h"
#include "race/race_progress.h"
#include "state/names.h"

namespace pitlane::race {

namespace {
constexpr std::array<const char*, 3> kPlayerLabels{"1/3", "2/3", "3/3"};
constexpr std::array<const char*, 3> kPlaceLabels{"1st", "2nd", "3rd"};
}  // namespace

void CheckpointSystem::on_first_frame() {
    // Only the first checkpoint of the chain is showing when the race starts.
    if (NextCheckPoint) NextCheckPoint->set_active(false);
}

void CheckpointSystem::on_trigger_enter(Collider& other) {
    if (!car_tag_is(other, names::kPlayerTag)) return;
    NextCheckPoint->set_active(true);
    object().set_active(false);
}

void CheckpointSystem::on_frame() {
    if (!PlayerCar) {
        if (VehicleController* car = current_player_car(engine())) PlayerCar = &car->transform();
        return;
    }
    if (progress && progress->player_finished()) return;  // the places stand as judged
    const Vec3 here = transform().position();
    // A car a gate or a lap behind ranks behind whatever its distance (see RaceProgress).
    const auto key = ranking_keys(progress.get(), {glm::distance(here, PlayerCar->position()),
                                                   glm::distance(here, aiCar01->position()),
                                                   glm::distance(here, aiCar02->position())});
    const float player = key[0], ai1 = key[1], ai2 = key[2];
    DistanceArrays[0] = player;
    DistanceArrays[1] = ai1;
    DistanceArrays[2] = ai2;
    std::sort(DistanceArrays.begin(), DistanceArrays.begin() + 3);
    First = DistanceArrays[0];
    Second = DistanceArrays[1];
    Three = DistanceArrays[2];

    // Ties favour the player, then the first computer car; a car may get two labels.
    const std::array<float, 3> places{First, Second, Three};
    for (size_t p = 0; p < places.size(); ++p) {
        if (player == places[p]) {
            CarplayerText->set_text(kPlayerLabels[p]);
            RaceHud::instance->FinalPosition_Finish->set_text(kPlaceLabels[p]);
        } else if (ai1 == places[p]) {
            Car01Text->text = kPlaceLabels[p];
        } else if (ai2 == places[p]) {
            Car02Text->text = kPlaceLabels[p];
        }
    }
    // The level being raced, as the race's start and its result menus write it; the count of
    // unlocked levels would read "Level : 5" on a replay of level 1.
    RaceHud::instance->LevelNameGamePlay->set_text(RaceHud::level_caption(prefs()));
}

}  // namespace pitlane::race
