// A kept race: what a finished race needs to be driven again and to be watched. The file is a
// small binary of our own (see the README's "Replays"): a magic word, the format and physics
// versions, a JSON header (level, car, seed, finish) and one record per frame from the race
// scene's first frame to the finish (the frame's time, the player's pedals at every physics
// step, the three cars' poses as drawn and the HUD texts that changed), closed by a checksum.
// Frames carry the poses so that the ghost and the viewer stand exactly where the race was
// without simulating anything; the pedals let `pitlane replay` drive the race again and check
// that it comes out the same.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"

namespace pitlane::race {

// Raised whenever a change to the cars, the tracks or the engine's stepping would drive a kept
// run's pedals to another finish: files of another physics version are refused.
inline constexpr uint32_t kReplayPhysicsVersion = 1;
inline constexpr uint32_t kReplayFormatVersion = 1;
inline constexpr const char* kReplayExtension = ".pitreplay";

struct ReplayPedals {
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
    bool operator==(const ReplayPedals&) const = default;
};

struct ReplayPose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// The HUD texts a frame may change, in this order in the file.
enum class ReplayText : uint8_t { Clock, Position, Rank, Speed, Lap, Count };

struct ReplayFrame {
    double real_dt = 1.0 / 60.0;       // the frame's real seconds, as the game loop passed them
    float scaled_dt = 0;               // its game seconds (0 while paused or under an advert)
    float race_s = -1;                 // game seconds since the countdown ended; -1 before it
    bool put_back_asked = false;       // the put-back key or button was down
    std::vector<ReplayPedals> steps;   // the player's pedals at each physics step of the frame
    std::array<ReplayPose, 3> cars{};  // player, computer car 1, computer car 2
    std::vector<std::pair<ReplayText, std::string>> texts;  // texts that changed this frame
};

struct ReplayCar {
    int index = 0;
    std::string name;           // the catalogue's name
    std::string template_name;  // the car's model
    int engine = 0, speed = 0, brake = 0;
    int rim = 0, spoiler = 0, neon = 0;
    std::array<float, 4> paint{1, 1, 1, 1};
    std::array<float, 4> camber_deg{};  // wheel tuning as fitted, FL FR RL RR
    std::array<float, 4> offset_m{};
};

struct Replay {
    std::string game_version;
    uint32_t physics_version = kReplayPhysicsVersion;
    int level = 0;
    uint64_t seed = 0;
    std::optional<float> autopilot;  // the skill, when the autopilot drove
    ReplayCar car;
    // The saved keys as the race started (numbers and texts as the save holds them), so that a
    // replay builds the same car on the same level.
    std::vector<std::tuple<std::string, int, std::string>>
        keys;                        // key, kind (0 int 1 float 2 text), value
    double physics_accumulator = 0;  // the engine's unstepped time as the race's first frame began
    int finish_frame = -1;  // index of the frame the player crossed the line in; -1: not finished
    double finish_s = 0;    // race seconds at that frame
    int place = 0;          // 1..3; 0 when the clock ran out
    std::vector<double> splits_s;  // race seconds at each checkpoint taken
    int64_t recorded_unix = 0;
    std::vector<ReplayFrame> frames;

    bool finished() const { return finish_frame >= 0; }
};

std::vector<uint8_t> encode_replay(const Replay& r);
// Empty with `why` set when the bytes are not a whole replay of this physics version.
std::optional<Replay> decode_replay(const std::vector<uint8_t>& bytes, std::string& why,
                                    bool header_only = false);

// Writes through a temporary file in the same folder and a rename, so that a kill leaves the
// old file or the new one, never half of one.
bool write_replay(const std::filesystem::path& file, const Replay& r, std::string& why);
std::optional<Replay> read_replay(const std::filesystem::path& file, std::string& why,
                                  bool header_only = false);

// "-0.42" / "+1.10": `delta_s` against the ghost, to the hundredth.
std::string split_text(double delta_s);

}  // namespace pitlane::race
