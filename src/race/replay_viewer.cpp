/*
 * Plays a recorded race back from one fractional position, counted in frames, from which the cars,
 * camera and texts are all derived. on_create sorts the text changes into one list per slot,
 * on_frame reads the keys and moves the position, and on_late_frame shows the result. The replay
 * must be set before on_create runs, or those lists stay empty.
 */
#include "race/replay_viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/render.h"
#include "state/names.h"

namespace pitlane::race {

namespace {

// A post hands over to the next one only when that one is clearly nearer, so that the picture
// does not flick between two posts the car runs midway between.
constexpr float kHandOver = 0.85f;
constexpr float kChaseBack_m = 7.5f, kChaseUp_m = 2.8f;

std::string speed_text(float s) {
    char text[16];
    // Below 1 two decimals are kept, so 0.25 gives "0.25×" rather than "0×", while 2 gives "2×".
    // The escaped bytes are the × sign in UTF-8.
    std::snprintf(text, sizeof text, s < 1 ? "%.2f\xC3\x97" : "%.0f\xC3\x97",
                  static_cast<double>(s));
    return text;
}

}  // namespace

void ReplayViewer::on_create() {
    // A result menu leaves the game's clock stopped; nothing here runs on it, but the scene
    // after this one should find it running.
    engine().set_time_scale(1);
    if (!replay) return;
    // Frames are walked in rising order, so each slot's list is sorted by frame, as the binary
    // search in text_at needs.
    for (size_t f = 0; f < replay->frames.size(); ++f) {
        for (const auto& [slot, text] : replay->frames[f].texts) {
            changes_[static_cast<size_t>(slot)].emplace_back(static_cast<int>(f), text);
        }
    }
}

int ReplayViewer::last_frame() const {
    if (!replay || replay->frames.empty()) return 0;
    return replay->finished() ? replay->finish_frame : static_cast<int>(replay->frames.size()) - 1;
}

void ReplayViewer::faster() {
    speed_index_ = std::min(speed_index_ + 1, kReplaySpeeds.size() - 1);
}

void ReplayViewer::slower() {
    // The index is unsigned, so lowering it at 0 would wrap to a huge value.
    if (speed_index_ > 0) --speed_index_;
}

void ReplayViewer::step(int frames) {
    paused_ = true;
    // Dropping the fraction first moves the shown frame by whole steps: from 12.7, step(1) gives
    // 13 and step(-1) gives 11.
    position_ = std::clamp(std::floor(position_) + frames, 0.0, static_cast<double>(last_frame()));
}

void ReplayViewer::restart() {
    position_ = 0;
    paused_ = false;
}

std::string ReplayViewer::text_at(ReplayText slot, int frame) const {
    const auto& list = changes_[static_cast<size_t>(slot)];
    // Finds the first change after `frame`; the one before it still shows. With changes at 0, 40
    // and 90, frame 40 finds 90 and returns the text set at 40.
    auto it =
        std::upper_bound(list.begin(), list.end(), frame,
                         [](int f, const std::pair<int, std::string>& c) { return f < c.first; });
    return it == list.begin() ? std::string() : std::prev(it)->second;
}

void ReplayViewer::keys() {
    const Input& in = input();
    if (in.key_down(Key::Space) || in.key_down(Key::P)) toggle_pause();
    if (in.key_down(Key::Up)) faster();
    if (in.key_down(Key::Down)) slower();
    if (in.key_down(Key::Right)) step(1);
    if (in.key_down(Key::Left)) step(-1);
    if (in.key_down(Key::R)) restart();
    if (in.key_down(Key::C)) toggle_chase();
    if (in.key_down(Key::Escape)) engine().load_scene(names::kGarageScene);
}

void ReplayViewer::on_frame() {
    if (!replay || replay->frames.empty()) return;
    keys();
    if (!paused_) {
        // Real time drives the playback: a paused game clock must not stop the viewer.
        const size_t at = static_cast<size_t>(position_);
        // The frame's recorded length turns seconds into frames: at 2×, 0.01 s over a 0.02 s frame
        // advances by 1. The lower bound prevents a division by zero.
        const double frame_s = std::max(1e-4, replay->frames[at].real_dt);
        position_ += speed() * time().unscaled_delta_time / frame_s;
        if (position_ >= last_frame()) {
            position_ = last_frame();
            paused_ = true;
        }
    }
}

void ReplayViewer::place_cars() {
    const int a = frame();
    // On the last frame b equals a, so the blend never reads past the end.
    const int b = std::min(a + 1, last_frame());
    const float k = static_cast<float>(position_ - a);
    for (size_t c = 0; c < cars.size(); ++c) {
        SceneObject* car = cars[c].get();
        if (!car) continue;
        const ReplayPose& p = replay->frames[static_cast<size_t>(a)].cars[c];
        const ReplayPose& q = replay->frames[static_cast<size_t>(b)].cars[c];
        car->transform().set_position_and_rotation(glm::mix(p.position, q.position, k),
                                                   glm::slerp(p.rotation, q.rotation, k));
    }
}

void ReplayViewer::place_camera() {
    Transform* cam = camera.get();
    SceneObject* player = cars[0].get();
    if (!cam || !player) return;
    const Vec3 car = player->transform().position();
    const Vec3 target = car + Vec3(0, 0.8f, 0);
    Camera* lens = cam->object().get<Camera>();
    if (chase_ || tv_cameras.empty()) {
        Vec3 back = player->transform().forward();
        back.y = 0;
        // A car pointing straight up or down has no level heading to normalize, so world +Z stands
        // in.
        back = glm::length(back) > 1e-3f ? glm::normalize(back) : Vec3(0, 0, 1);
        const Vec3 at = car - back * kChaseBack_m + Vec3(0, kChaseUp_m, 0);
        cam->set_position_and_rotation(at, look_rotation(target - at));
        if (lens) lens->field_of_view = 60;
        return;
    }
    size_t nearest =
        static_cast<size_t>(std::clamp(tv_, 0, static_cast<int>(tv_cameras.size()) - 1));
    // The bar starts at the current post and drops with each hand-over: from 100 m, a post at 80 m
    // wins (under 85), but a later one at 70 m does not (68 needed).
    float best = glm::distance(tv_cameras[nearest], car);
    for (size_t i = 0; i < tv_cameras.size(); ++i) {
        const float d = glm::distance(tv_cameras[i], car);
        if (d < best * kHandOver) {
            best = d;
            nearest = i;
        }
    }
    tv_ = static_cast<int>(nearest);
    const Vec3 at = tv_cameras[nearest];
    cam->set_position_and_rotation(at, look_rotation(target - at));
    // Zoomed so that the car stays about the same size on screen however far it is.
    if (lens) {
        // The clamp leaves the zoom working between about 12 m (60 degrees) and 80 m (10 degrees).
        const float d = std::max(1.0f, glm::distance(at, target));
        lens->field_of_view = std::clamp(2 * glm::degrees(std::atan(7.0f / d)), 10.0f, 60.0f);
    }
}

void ReplayViewer::show_texts() {
    for (size_t i = 0; i < texts.size(); ++i) {
        Text* t = texts[i].get();
        if (!t) continue;
        const std::string now = text_at(static_cast<ReplayText>(i), frame());
        t->set_text(now);
    }
    if (Text* s = status.get()) {
        std::string line = paused_ ? word_paused : word_replay;
        line += "  " + speed_text(speed()) + "  ";
        line += chase_ || tv_cameras.empty() ? word_chase : word_tv + " " + std::to_string(tv_ + 1);
        line += "  " + word_frame + " " + std::to_string(frame());
        s->set_text(line);
    }
}

void ReplayViewer::on_late_frame() {
    if (!replay || replay->frames.empty()) return;
    // The order matters: the camera follows the player's car as just placed, and the status line
    // names the post just chosen.
    place_cars();
    place_camera();
    show_texts();
}

}  // namespace pitlane::race
