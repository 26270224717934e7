#include "race/position_manager.h"

#include <algorithm>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "race/car_tags.h"
#include "race/race_progress.h"
#include "state/names.h"

namespace pitlane::race {

namespace {
constexpr const char* kSuffix[] = {"st", "nd", "rd"};

// The first index whose value equals `d`, so that equal distances share the better place;
// -1 when there is none (a distance that is not a number).
template <typename Sorted>
int place_index(const Sorted& sorted, float d) {
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] == d) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

void PositionManager::on_physics_step() {
    if (!Player) {
        if (VehicleController* car = current_player_car(engine())) Player = &car->transform();
        return;
    }
    // The player's finish is judged: the HUD keeps the places the result was given by.
    if (progress && progress->player_finished()) return;
    const Vec3 here = transform().position();
    PlayerPosition = glm::distance(here, Player->position());
    aiPlayerPosition1 = glm::distance(here, AI[0]->transform().position());
    aiPlayerPosition2 = glm::distance(here, AI[1]->transform().position());
    car_position[0] = PlayerPosition;
    car_position[1] = aiPlayerPosition1;
    car_position[2] = aiPlayerPosition2;
    std::sort(car_position.begin(), car_position.end());
    // Places go by these keys: the distances, with a car that is a gate (or a lap) behind
    // another put behind it whatever its distance.
    const auto key =
        ranking_keys(progress.get(), {PlayerPosition, aiPlayerPosition1, aiPlayerPosition2});
    auto ranked = key;
    std::sort(ranked.begin(), ranked.end());

    if (const int i = place_index(ranked, key[0]); i >= 0 && i <= 2) {
        currentpos = i + 1;
        Player_posText->set_text(std::to_string(car_position.size()) + "/" +
                                 std::to_string(currentpos) + kSuffix[i]);
    }
    if (const int i = place_index(ranked, key[1]); i >= 0 && i <= 2) {
        aicurrentpos1 = i + 1;
        ai_1_posText->set_text(std::to_string(aicurrentpos1) + kSuffix[i]);
    }
    if (const int i = place_index(ranked, key[2]); i >= 0 && i <= 2) {
        aicurrentpos2 = i + 1;
        ai_2_posText->set_text(std::to_string(aicurrentpos2) + kSuffix[i]);
    }
}

void PositionManager::on_trigger_enter(Collider& other) {
    if (!car_tag_is(other, names::kPlayerTag) && !car_tag_is(other, names::kAiCarTag)) return;
    NextCheckPoint->set_active(true);
    object().set_active(false);
}

}  // namespace pitlane::race
