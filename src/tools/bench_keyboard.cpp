// pitlane bench keyboard: levels 1 to 5 raced by a stand-in for a person on a keyboard, in the
// car the career has bought for each (the winning career of `bench career`, whose autopilot
// races every level at skill 1.0 to earn the prizes). The stand-in sees what is on the screen
// (the road ahead of its car, its own car and speed), decides every `decide_every_s` from what
// it saw `reaction_s` before, and holds the arrow keys fully down or lets them go. It aims at
// the road's centre about `aim_ahead_s` ahead and reads the bends it can see to pick its speed.
// Prints per level the wins and places over the seeds, the wall contacts and the finish time
// against the winner's.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/commands.h"
#include "app/launch_options.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/physics/physics.h"
#include "race/race_line.h"
#include "race/race_progress.h"
#include "scenes/content/race_tracks.h"
#include "scenes/scenes.h"
#include "state/saved_keys.h"
#include "tools/career_run.h"

namespace pitlane::app {
using pitlane::race::RaceLine;
using pitlane::race::RaceProgress;

namespace {

using namespace career;

// The stand-in's settings (the README lists them).
struct KeyboardHabits {
    float decide_every_s = 0.15f;  // a new decision this often
    float reaction_s = 0.2f;       // each decision acts on what was seen this long before
    float aim_ahead_s = 1.0f;      // steers for the road's centre this far ahead
    float aim_at_least_m = 8;
    float aim_at_most_m = 1e9f;       // a far aim cuts a tight bend over the inside barrier
    float steer_deadband_deg = 2.5f;  // a heading error under this leaves the keys alone
    float sight_m = 90;               // how far up the road it reads the bends
    float corner_accel = 9.5f;        // the sideways m/s² it takes bends at
    float braking_decel = 7;          // the m/s² it plans its braking with
    float brake_margin_ms = 1.0f;     // it brakes when this much over what the next bend allows
};

// What the player saw at one frame.
struct Seen {
    double time = 0;
    Vec3 pos{0, 0, 0};
    Vec3 forward{0, 0, 1};
    float speed = 0;  // along its heading
};

class KeyboardPlayer {
  public:
    KeyboardPlayer(const KeyboardHabits& h, float phase) : h_(h), next_decision_(phase) {}

    // Writes every key it presses or lets go as script steps (`frames N`, `key K down|up`).
    void record_to(std::string* script) { script_ = script; }

    void frame(Engine& e) {
        ++frames_;
        VehicleController* car = current_player_car(e);
        RaceLine* line = line_.get();
        if (!line) line_ = line = e.find_object_of_type<RaceLine>();
        if (!car || !line || line->centre.size() < 3) return;
        const double now = e.time().time;
        const Transform& t = car->transform();
        seen_.push_back({now, t.position(), t.forward(), car->forward_speed_ms()});
        while (seen_.size() > 2 && seen_[1].time <= now - h_.reaction_s) seen_.pop_front();
        count_walls(e, *car);
        if (now < next_decision_) return;
        next_decision_ = now + h_.decide_every_s;
        decide(e, *line, seen_.front());
    }

    int wall_contacts = 0;

  private:
    void count_walls(Engine& e, VehicleController& car) {
        SceneObject* body = nullptr;
        for (Transform* c : car.transform().children()) {
            if (c->object().name() == "Body") body = &c->object();
        }
        const BoxCollider* box = body ? body->get<BoxCollider>() : nullptr;
        if (!box) return;
        const Transform& bt = body->transform();
        const Vec3 centre = bt.position() + bt.rotation() * box->center;
        const bool touching = e.physics().check_box(centre, box->size * 0.5f + Vec3(0.12f),
                                                    bt.rotation(), layer_bit(kWallLayer));
        // One contact until the car has been clear of the wall for half a second.
        if (touching) {
            if (clear_for_ > 0.5) ++wall_contacts;
            clear_for_ = 0;
        } else {
            clear_for_ += e.time().delta_time;
        }
    }

    // The nearest sample of the line near the last one (the whole line the first time).
    size_t nearest(const std::vector<Vec3>& c, const Vec3& p) {
        const size_t n = c.size();
        size_t best = index_;
        float best_d = 1e30f;
        const bool first = !located_;
        const long from = first ? 0 : static_cast<long>(index_) - 10;
        const long to = first ? static_cast<long>(n) : static_cast<long>(index_) + 30;
        for (long k = from; k < to; ++k) {
            const size_t i = static_cast<size_t>(
                ((k % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n));
            const float d = glm::distance(Vec2(c[i].x, c[i].z), Vec2(p.x, p.z));
            if (d < best_d) best_d = d, best = i;
        }
        located_ = true;
        index_ = best;
        return best;
    }

    void decide(Engine& e, const RaceLine& line, const Seen& s) {
        const std::vector<Vec3>& c = line.centre;
        const size_t n = c.size();
        auto at = [&](size_t i) { return line.closed ? c[i % n] : c[std::min(i, n - 1)]; };
        const size_t here = nearest(c, s.pos);
        const float speed = std::max(0.0f, s.speed);

        // Steering: for the centre of the road about a second ahead.
        const float aim_m = std::clamp(speed * h_.aim_ahead_s, h_.aim_at_least_m,
                                       std::max(h_.aim_at_least_m, h_.aim_at_most_m));
        size_t i = here;
        float walked = 0;
        while (walked < aim_m && i < here + n) {
            walked += glm::distance(at(i), at(i + 1));
            ++i;
        }
        Vec3 to_aim = at(i) - s.pos;
        to_aim.y = 0;
        Vec3 fwd = s.forward;
        fwd.y = 0;
        float err_deg = 0;
        if (glm::length(to_aim) > 1e-3f && glm::length(fwd) > 1e-3f) {
            to_aim = glm::normalize(to_aim);
            fwd = glm::normalize(fwd);
            // Positive: the aim is to the right (the car's right is forward × up).
            const float cross = fwd.z * to_aim.x - fwd.x * to_aim.z;
            err_deg = glm::degrees(std::atan2(cross, glm::dot(fwd, to_aim)));
        }
        const bool right = err_deg > h_.steer_deadband_deg;
        const bool left = err_deg < -h_.steer_deadband_deg;

        // Speed: what the bends in sight allow, braking in time for the tightest.
        float allowed = 1e9f;
        walked = 0;
        for (size_t k = here + 1; walked < h_.sight_m && k + 1 < here + n; ++k) {
            if (!line.closed && k + 1 >= n) break;
            const Vec3 a = at(k - 1), b = at(k), d = at(k + 1);
            walked += glm::distance(a, b);
            const Vec3 u = b - a, v = d - b;
            const float lu = glm::length(u), lv = glm::length(v);
            if (lu < 1e-3f || lv < 1e-3f) continue;
            const float turn = std::acos(std::clamp(glm::dot(u, v) / (lu * lv), -1.0f, 1.0f));
            const float radius = turn > 1e-4f ? 0.5f * (lu + lv) / turn : 1e6f;
            const float bend = std::sqrt(h_.corner_accel * radius);
            allowed = std::min(allowed, std::sqrt(bend * bend + 2 * h_.braking_decel * walked));
        }
        const bool brake = speed > allowed + h_.brake_margin_ms;
        const bool throttle = !brake && speed < allowed;
        Input& in = e.input();
        set_key(in, Key::Right, right);
        set_key(in, Key::Left, left);
        set_key(in, Key::Up, throttle);
        set_key(in, Key::Down, brake);
    }

    void set_key(Input& in, Key k, bool down) {
        if (down == in.key(k)) return;
        if (down) {
            in.press_key(k);
        } else {
            in.release_key(k);
        }
        if (!script_) return;
        if (frames_ > recorded_frames_) {
            *script_ += "frames " + std::to_string(frames_ - recorded_frames_) + "\n";
            recorded_frames_ = frames_;
        }
        const char* name = k == Key::Up     ? "Up"
                           : k == Key::Down ? "Down"
                           : k == Key::Left ? "Left"
                                            : "Right";
        *script_ += std::string("key ") + name + (down ? " down\n" : " up\n");
    }

    KeyboardHabits h_;
    double next_decision_;
    std::deque<Seen> seen_;
    Ref<RaceLine> line_;
    size_t index_ = 0;
    bool located_ = false;
    double clear_for_ = 1e9;
    std::string* script_ = nullptr;
    long frames_ = 0;           // frames seen since the level was loaded
    long recorded_frames_ = 0;  // of them, written to the script
};

struct LevelTally {
    int races = 0;
    int places[3] = {0, 0, 0};
    int walls = 0;
    int most_walls = 0;
    double behind_s = 0;  // summed finish time against the winner's
};

// The player's finish against the winner's: 0 when it won; otherwise how long before the
// player the first computer car reached the player's finishing point along the race.
double behind_winner(const std::vector<std::array<double, 3>>& trace, double player_at, double dt) {
    for (size_t f = 0; f < trace.size(); ++f) {
        if (trace[f][1] >= player_at || trace[f][2] >= player_at) {
            return static_cast<double>(trace.size() - f) * dt;
        }
    }
    return 0;
}

int bench_keyboard(const std::vector<std::string>& args) {
    int seeds = 20;
    int levels = 5;
    const char* usage =
        "pitlane bench keyboard [--seeds N] [--levels N] [--corner-accel A] [--braking D] "
        "[--aim S] [--aim-max M] [--deadband DEG] [--sight M] [--reaction S] [--every S] "
        "[--write-script FILE]\n";
    if (args.size() % 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    KeyboardHabits habits;
    std::string record;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const auto v = format::parse_int(args[i + 1]);
        const auto f = format::parse_double(args[i + 1]);
        if (args[i] == "--write-script") {
            record = args[i + 1];
        } else if (args[i] == "--corner-accel" && f && *f > 0) {
            habits.corner_accel = static_cast<float>(*f);
        } else if (args[i] == "--braking" && f && *f > 0) {
            habits.braking_decel = static_cast<float>(*f);
        } else if (args[i] == "--aim" && f && *f > 0) {
            habits.aim_ahead_s = static_cast<float>(*f);
        } else if (args[i] == "--aim-max" && f && *f > 0) {
            habits.aim_at_most_m = static_cast<float>(*f);
        } else if (args[i] == "--sight" && f && *f > 0) {
            habits.sight_m = static_cast<float>(*f);
        } else if (args[i] == "--reaction" && f && *f >= 0) {
            habits.reaction_s = static_cast<float>(*f);
        } else if (args[i] == "--every" && f && *f > 0) {
            habits.decide_every_s = static_cast<float>(*f);
        } else if (args[i] == "--deadband" && f && *f >= 0) {
            habits.steer_deadband_deg = static_cast<float>(*f);
        } else if (args[i] == "--seeds" && v && *v >= 1) {
            seeds = static_cast<int>(*v);
        } else if (args[i] == "--levels" && v && *v >= 1 &&
                   *v <= static_cast<int>(scenes::race_tracks().size())) {
            levels = static_cast<int>(*v);
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    if (!record.empty()) {
        // Level 1 as a fresh data folder has it (the first car, no upgrades), taken down as a
        // script for `pitlane --scene Race --script FILE`.
        std::string script;
        KeyboardPlayer player(habits, 0);
        player.record_to(&script);
        const RaceOutcome r = race(engine, 0, 1, {}, [&](Engine& e) { player.frame(e); });
        std::printf("keyboard: level 1 on a fresh save: %s in %.1f s, %d wall contacts\n",
                    place_word(r.place), r.seconds, player.wall_contacts);
        std::FILE* out = std::fopen(record.c_str(), "w");
        if (!out) return 1;
        std::fputs(script.c_str(), out);
        std::fclose(out);
        return r.place == 1 ? 0 : 1;
    }
    apply_launch_options(engine, {.autopilot_skill = 1.0f});
    engine.prefs().set_string(keys::kPlayerNickname, "Keyboard");  // no first-start panel
    first_start(engine);
    constexpr double kDt = 1.0 / 60.0;
    std::printf(
        "keyboard: level, car, wins/2nd/3rd of N seeds, wall contacts (mean, most), "
        "mean finish against the winner\n");
    bool ok = true;
    for (int level = 0; level < levels; ++level) {
        const Shopping s = plan_shopping(engine.prefs(), level);
        if (!shop_in_garage(engine, s)) return 1;
        LevelTally tally;
        for (int seed = 0; seed < seeds; ++seed) {
            on_a_copy(engine.prefs(), [&] {
                engine.service<AutopilotService>().enabled = false;
                Random phase(static_cast<uint64_t>(seed) * 7919u + 17u);
                KeyboardPlayer player(habits, phase.range(0.0f, habits.decide_every_s));
                std::vector<std::array<double, 3>> trace;
                RaceProgress* progress = nullptr;
                const RaceOutcome r =
                    race(engine, level, 5000u + static_cast<unsigned>(seed * 31 + level), {},
                         [&](Engine& e) {
                             player.frame(e);
                             if (!progress) progress = e.find_object_of_type<RaceProgress>();
                             if (progress && !progress->player_finished()) {
                                 trace.push_back({progress->progress(0), progress->progress(1),
                                                  progress->progress(2)});
                             }
                         });
                for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right}) {
                    if (engine.input().key(k)) engine.input().release_key(k);
                }
                engine.service<AutopilotService>().enabled = true;
                ++tally.races;
                ++tally.places[r.place - 1];
                tally.walls += player.wall_contacts;
                tally.most_walls = std::max(tally.most_walls, player.wall_contacts);
                if (r.place > 1 && !trace.empty()) {
                    tally.behind_s += behind_winner(trace, trace.back()[0], kDt);
                }
                return 0;
            });
        }
        std::printf("keyboard: level %d, %s: %d/%d/%d of %d, walls %.1f (most %d), %+.1f s\n",
                    level + 1, car_text(engine.prefs(), s.car).c_str(), tally.places[0],
                    tally.places[1], tally.places[2], tally.races,
                    static_cast<double>(tally.walls) / tally.races, tally.most_walls,
                    tally.behind_s / tally.races);
        std::fflush(stdout);
        if (level == 0 && (2 * tally.places[0] < tally.races || tally.places[2] > 0)) ok = false;
        // The career goes on as the winning career does: the autopilot wins the level.
        const RaceOutcome won = [&] {
            engine.service<AutopilotService>().skill = 1.0f;
            return race(engine, level, 1000u + static_cast<unsigned>(level));
        }();
        if (won.place != 1) {
            std::fprintf(stderr, "keyboard: the career's autopilot did not win level %d\n",
                         level + 1);
            return 1;
        }
    }
    return ok ? 0 : 1;
}

}  // namespace

PITLANE_COMMAND("bench keyboard",
                "levels 1 to 5 in the career's cars, raced by a stand-in for a keyboard player "
                "([--seeds N] [--levels N]); fails when level 1 is won in under half the seeds "
                "or ever finished third",
                bench_keyboard);

}  // namespace pitlane::app
