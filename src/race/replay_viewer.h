// ReplayViewer: plays a kept race back from its poses, as television shows a race: cameras by
// the track cut from one to the next as the player's car passes them, or the chase camera
// behind it (C). Space or P pauses, Up and Down set the speed (0.25× to 4×), Right and Left
// step one frame (and pause), R starts again, Escape goes back to the garage. The HUD texts
// show what the race's HUD showed at that frame. Poses come from the file, so every frame, a
// step back too, is exactly the frame that was raced.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"
#include "race/replay_file.h"

namespace pitlane::race {

inline constexpr std::array<float, 5> kReplaySpeeds{0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

class ReplayViewer : public Component {
  public:
    // Settings (filled by the scene)
    std::shared_ptr<const Replay> replay;
    std::vector<Vec3> tv_cameras;  // the posts by the track, in race order
    // The status line's words, in the player's language.
    std::string word_replay = "REPLAY", word_paused = "PAUSED", word_chase = "CHASE CAMERA",
                word_tv = "TV", word_frame = "frame";

    // Wiring (references the scene sets)
    std::array<Ref<SceneObject>, 3> cars;  // player, computer car 1, computer car 2
    Ref<Transform> camera;
    std::array<Ref<Text>, static_cast<size_t>(ReplayText::Count)> texts;
    Ref<Text> status;  // "REPLAY 1×  TV 3"

    // State (read by tests and scripts)
    int frame() const { return static_cast<int>(position_); }
    bool paused() const { return paused_; }
    float speed() const { return kReplaySpeeds[speed_index_]; }
    bool chase() const { return chase_; }
    int tv_camera() const { return tv_; }  // the post in use; -1 on the chase camera

    // The operations the keys call.
    void toggle_pause() { paused_ = !paused_; }
    void faster();
    void slower();
    void step(int frames);  // pauses
    void restart();
    void toggle_chase() { chase_ = !chase_; }

    // The text `slot` showed at `frame`.
    std::string text_at(ReplayText slot, int frame) const;

    std::string type_name() const override { return "ReplayViewer"; }

  protected:
    void on_create() override;
    void on_frame() override;
    void on_late_frame() override;

  private:
    int last_frame() const;
    void keys();
    void place_cars();
    void place_camera();
    void show_texts();

    double position_ = 0;  // frames, fractional between two
    bool paused_ = false;
    size_t speed_index_ = 2;
    bool chase_ = false;
    int tv_ = 0;
    // Per text: the frames it changed in and what it became.
    std::array<std::vector<std::pair<int, std::string>>, static_cast<size_t>(ReplayText::Count)>
        changes_;
};

}  // namespace pitlane::race
