/*
 * Builds a record of one race in memory and hands it to the store at the finish. Saved keys are
 * taken on the first frame and the car's set-up on the first late frame. Physics steps add their
 * pedals to a frame under construction, which the late frame completes with times, poses and texts
 * and then appends. When a kept race is driven again, its pedals are written to the car first and
 * recorded like the others, but the new record is not saved.
 */
#include "race/race_replay.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/render.h"
#include "race/checkpoint_finish.h"
#include "race/level_manager.h"
#include "race/replay_store.h"
#include "state/saved_keys.h"

namespace pitlane::race {

namespace {

// A race of an hour is more than any level's clock allows: the frames are held to it.
constexpr size_t kMostFrames = 60 * 60 * 60;

// Nine significant digits are enough for a 32-bit float to read back as exactly the same value.
std::string exact_float(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

ReplayPose pose_of(const Transform* t) {
    if (!t) return {};
    return {t->position(), t->rotation()};
}

}  // namespace

void RaceReplay::on_create() {
    instance = this;
    drive_ = engine().asset(kReplayToDrive);
    // Driving a kept race needs recording switched on as well, because the number of frames
    // recorded so far selects the kept frame to read.
    record_ = drive_ || engine().config().data_dir || engine().has_asset(kRecordRaces);
    // Room for three minutes at 60 frames a second, 10800 frames; a longer race makes the vector
    // grow.
    if (record_) rec_.frames.reserve(60 * 180);
}

void RaceReplay::on_destroy() {
    // Another RaceReplay may have taken `instance` since, and its reference must survive this
    // one's end.
    if (instance.get() == this) instance = nullptr;
}

void RaceReplay::on_first_frame() {
    // Before this frame's physics: the remainder of unstepped time the race starts with.
    rec_.physics_accumulator = engine().physics_accumulator();
    take_keys();
}

void RaceReplay::take_keys() {
    const PrefsStore& p = prefs();
    rec_.level = p.get_int(keys::kLevelId);
    if (auto launch = engine().asset(kReplayLaunch)) {
        rec_.game_version = launch->game_version;
        rec_.seed = launch->seed;
        rec_.autopilot = launch->autopilot;
    } else {
        rec_.seed = engine().config().seed;
    }
    // Values are kept as text beside a number for their type: 0 for an integer, 1 for a float, 2
    // for a string. A further type in the store would make the last std::get throw.
    for (const auto& [key, value] : p.entries()) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            rec_.keys.emplace_back(key, 0, std::to_string(*i));
        } else if (const auto* f = std::get_if<float>(&value)) {
            rec_.keys.emplace_back(key, 1, exact_float(*f));
        } else {
            rec_.keys.emplace_back(key, 2, std::get<std::string>(value));
        }
    }
}

void RaceReplay::take_car() {
    // After the car's first frame: its paint and tuning are the saved ones by then.
    const PrefsStore& p = prefs();
    ReplayCar& car = rec_.car;
    car.index = p.get_int(keys::kSelectedPlayerCarIndex, 0);
    car.engine = p.get_int(keys::engine(car.index));
    car.speed = p.get_int(keys::speed(car.index));
    car.brake = p.get_int(keys::brake(car.index));
    car.rim = p.get_int(keys::item_id(car.index, "Wheel"));
    car.spoiler = p.get_int(keys::item_id(car.index, "Spoiler"));
    car.neon = p.get_int(keys::item_id(car.index, "Neon"));
    if (VehicleController* vc = current_player_car(engine())) {
        std::string model = vc->object().name();
        // An instance named "Coupe(Clone)" is recorded as "Coupe"; a name without the suffix is
        // kept whole.
        if (const size_t clone = model.find("(Clone)"); clone != std::string::npos)
            model.resize(clone);
        car.template_name = model;
        car.name = model;
        for (size_t w = 0; w < 4; ++w) {
            car.camber_deg[w] = vc->wheels[w].camber_deg;
            car.offset_m[w] = vc->wheels[w].offset_m;
        }
        if (Transform* shell = vc->transform().find("Body/Shell")) {
            if (auto* r = shell->object().get<MeshRenderer>(); r && r->material()) {
                const Color c = r->material()->color();
                car.paint = {c.r, c.g, c.b, c.a};
            }
        }
    }
}

void RaceReplay::on_physics_step() {
    if (!record_ || done_) return;
    VehicleController* car = current_player_car(engine());
    if (!car) return;
    // The frame under construction is not in the list yet, so the list's size is its index. The
    // third step of the first frame therefore reads frames[0].steps[2].
    const size_t frame = rec_.frames.size();
    if (drive_) {
        // The kept race's pedals for this step, in place of whatever drives the car now.
        const size_t step = frame_.steps.size();
        if (frame < drive_->frames.size() && step < drive_->frames[frame].steps.size()) {
            const ReplayPedals& p = drive_->frames[frame].steps[step];
            car->throttle_input = p.throttle;
            car->brake_input = p.brake;
            car->steer_input = p.steer;
            car->handbrake_input = p.handbrake;
        } else if (steps_apart_ < 0) {
            // Holds the first frame in which the kept race had no matching step; later mismatches
            // leave it alone. The car then keeps the inputs it already has.
            steps_apart_ = static_cast<int>(frame);
        }
    }
    frame_.steps.push_back(
        {car->throttle_input, car->brake_input, car->steer_input, car->handbrake_input});
}

// Expects `level_` to be set. The children of "Checkpoints" are collected once, in order, and at
// most one split is added per call.
void RaceReplay::note_checkpoints() {
    if (checkpoints_.empty()) {
        Transform* chain = level_->transform().find("Checkpoints");
        if (!chain) return;
        for (Transform* child : chain->children()) checkpoints_.emplace_back(&child->object());
    }
    if (next_checkpoint_ >= checkpoints_.size()) return;
    SceneObject* next = checkpoints_[next_checkpoint_].get();
    if (!next) return;
    if (next->active_self()) {
        // A checkpoint must be seen active before its hiding counts; otherwise one still waiting
        // for its turn would be taken for passed.
        checkpoint_seen_ = true;
    } else if (checkpoint_seen_) {
        // Taken: the chain hides a checkpoint as the player's car passes it.
        rec_.splits_s.push_back(race_s_);
        ++next_checkpoint_;
        checkpoint_seen_ = false;
    }
}

void RaceReplay::on_late_frame() {
    if (!record_ || done_) return;
    if (!level_) level_ = engine().find_object_of_type<LevelManager>();
    // An empty list means no frame has been completed, so this runs once.
    if (rec_.frames.empty()) take_car();
    const float scaled = time().delta_time;
    const float real = time().unscaled_delta_time;
    // Fixed frames are 1/60 s exactly; the float the engine keeps would drift from them.
    frame_.real_dt = std::abs(real - static_cast<float>(1.0 / 60.0)) < 1e-7f
                         ? 1.0 / 60.0
                         : static_cast<double>(real);
    frame_.scaled_dt = scaled;
    frame_.put_back_asked = input().key_down(Key::R) || input().gamepad().button(GamepadButton::Y);
    if (level_ && level_->startcount) {
        if (!started_) {
            started_ = true;
            // The first frame with `startcount` set is time zero; its own delta is not added.
            // Frames before it carry -1 as their race time.
            race_s_ = 0;
        } else {
            race_s_ += scaled;
        }
    }
    frame_.race_s = started_ ? static_cast<float>(race_s_) : -1.0f;
    if (level_ && started_) note_checkpoints();
    VehicleController* player = current_player_car(engine());
    frame_.cars[0] = pose_of(player ? &player->transform() : nullptr);
    if (level_) {
        Transform* ai1 = level_->transform().find("ComputerCar1");
        Transform* ai2 = level_->transform().find("ComputerCar2");
        frame_.cars[1] = pose_of(ai1);
        frame_.cars[2] = pose_of(ai2);
    }
    // A text is stored only when it differs from the last one, so a caption standing for 100
    // frames costs one entry. The first frame stores each text, even an empty one, to give
    // playback a starting point. A hidden text counts as empty.
    for (size_t i = 0; i < texts.size(); ++i) {
        const Text* t = texts[i].get();
        const std::string now = t && t->object().active_in_hierarchy() ? t->text : std::string();
        if (rec_.frames.empty() || now != last_texts_[i]) {
            frame_.texts.emplace_back(static_cast<ReplayText>(i), now);
            last_texts_[i] = now;
        }
    }
    rec_.frames.push_back(std::move(frame_));
    // A moved-from frame has no dependable contents, and the next frame's step count must start
    // from zero.
    frame_ = ReplayFrame{};
    // Checked after the append because finish() takes the last frame's index as the finish frame:
    // 600 frames give 599. It also dereferences `Checkpointfinish`, hence the second condition.
    if (level_ && level_->isFinished && level_->Checkpointfinish) {
        finish();
    } else if (rec_.frames.size() >= kMostFrames || (level_ && !level_->enabled())) {
        done_ = true;  // out of time: not a finished race, nothing is kept
    }
}

void RaceReplay::finish() {
    done_ = true;
    const CheckpointFinish& f = *level_->Checkpointfinish;
    // The first flag set decides, in this order; 0 means that none of them was.
    rec_.place = f.firstWin ? 1 : f.twoWin ? 2 : f.losegame ? 3 : 0;
    rec_.finish_frame = static_cast<int>(rec_.frames.size()) - 1;
    rec_.finish_s = race_s_;
    rec_.recorded_unix = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    if (drive_ || !engine().config().data_dir) return;  // a replay driven again is not kept
    std::string why;
    const ReplayStore store(*engine().config().data_dir);
    if (auto file = store.save(rec_, why)) {
        // Without its number: a session played again from its recording logs the same lines.
        saved_ = *file;
        log_info("Race replay kept");
    } else {
        log_error("The replay could not be kept: " + why);
    }
}

}  // namespace pitlane::race
