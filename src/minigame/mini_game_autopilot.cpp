/*
 * Steers the block through the tunnel by pressing the player's own keys. While a run is on, each
 * frame with control gathers the nearby parts and pick-ups, scores spots on the current face and
 * its two neighbours, and slides towards the cheapest; a flip is tried only when none can be
 * reached. Positions are handled as a face and a coordinate u along it, so one search serves all
 * four faces. The tests read the lists gathered earlier in the same frame, so gathering must come
 * first. Between runs it releases the keys and waits to start again.
 */
#include "minigame/mini_game_autopilot.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "minigame/vx_changer_manager.h"
#include "minigame/vx_game_manager.h"
#include "minigame/vx_item_pick_up.h"
#include "minigame/vx_obstacle_collision.h"
#include "minigame/vx_obstacle_dynamic.h"
#include "minigame/vx_player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/button.h"

namespace pitlane::minigame {

namespace {

// Along-face coordinate: a push to the right makes it grow on every face.
float u_of(LevelSides side, const Vec3& p) {
    // Must stay the inverse of position_of: on Up, u = 2 lies at x = -2, and -x gives 2 again.
    switch (side) {
        case LevelSides::Down:
            return p.x;
        case LevelSides::Up:
            return -p.x;
        case LevelSides::Left:
            return -p.y;
        case LevelSides::Right:
            return p.y;
    }
    return p.x;
}

LevelSides opposite(LevelSides s) {
    switch (s) {
        case LevelSides::Down:
            return LevelSides::Up;
        case LevelSides::Up:
            return LevelSides::Down;
        case LevelSides::Left:
            return LevelSides::Right;
        case LevelSides::Right:
            return LevelSides::Left;
    }
    return s;
}

}  // namespace

Vec3 MiniGameAutopilot::position_of(const Spot& s) const {
    const float z = player_ ? player_->transform().position().z : 0.0f;
    switch (s.side) {
        case LevelSides::Down:
            return {s.u, -plane, z};
        case LevelSides::Up:
            return {-s.u, plane, z};
        case LevelSides::Left:
            return {-plane, -s.u, z};
        case LevelSides::Right:
            return {plane, s.u, z};
    }
    return {0, 0, z};
}

bool MiniGameAutopilot::blocked(const Vec3& p, float ahead) const {
    const float z = player_->transform().position().z;
    // Half the block plus 0.3 of clearance: 0.7 for a block of 0.8.
    const float margin = block * 0.5f + 0.3f;
    for (const Box& b : threats_) {
        if (b.z_min > z + ahead) continue;
        if (b.sweep > 0) {
            // A spinning part is judged as a circle round its origin, since its present angle says
            // little about where it will be when it arrives.
            if (glm::length(Vec2{p.x - b.origin.x, p.y - b.origin.y}) < b.sweep + margin)
                return true;
            continue;
        }
        // The block's centre, at the part's depth, in the part's own space: turned parts are
        // judged by their real shape, not by their bounds.
        const Vec3 local = Vec3(b.to_local * Vec4(p.x, p.y, b.origin.z, 1));
        // Scaled back to world size so that the margin is in the same unit: a local half of 0.5 at
        // scale 2 blocks up to 1.0 + 0.7 = 1.7 from the centre.
        const Vec3 d = glm::abs(local - b.center) * b.scale;
        const Vec3 half = b.half * b.scale;
        if (d.x < half.x + margin && d.y < half.y + margin) return true;
    }
    return false;
}

bool MiniGameAutopilot::path_free(const Vec3& a, const Vec3& b, float ahead) const {
    const int steps = 6;
    // Samples at sixths of the way, the end included but not the start, so a block already too
    // close to a part can still find a way out. A way of 3.6 is tested every 0.6.
    for (int i = 1; i <= steps; ++i) {
        if (blocked(a + (b - a) * (static_cast<float>(i) / steps), ahead)) return false;
    }
    return true;
}

void MiniGameAutopilot::find_parts() {
    parts_.clear();
    items_.clear();
    for (Component* c : engine().all_components()) {
        if (!c || !c->alive()) continue;
        if (dynamic_cast<vx_ObstacleCollision*>(c)) parts_.emplace_back(c);
        if (dynamic_cast<vx_ItemPickUp*>(c)) items_.emplace_back(c);
    }
    // The frame's work lists can never hold more than this; sized once, they never grow.
    threats_.reserve(parts_.size());
    goodies_.reserve(items_.size());
}

void MiniGameAutopilot::collect_threats() {
    threats_.clear();
    goodies_.clear();
    const float z = player_->transform().position().z;
    // Overlap with the stretch from 1 behind the player to look_ahead in front: at z = 10 and
    // look_ahead 22, from 9 to 32. A part beside the block still counts until it is well past.
    auto near = [&](const Bounds& b) { return b.max.z >= z - 1 && b.min.z <= z + look_ahead; };
    for (const Ref<Component>& ref : parts_) {
        Component* c = ref.get();
        if (!c || !c->is_active_and_enabled()) continue;
        const BoxCollider* box = c->object().get<BoxCollider>();
        if (!box) continue;
        const Bounds bounds = box->bounds();
        if (!near(bounds)) continue;
        float sweep = 0;
        Transform* parent = c->transform().parent();
        if (auto* dyn = parent ? parent->object().get<vx_ObstacleDynamic>() : nullptr) {
            for (const vx_DynamicInfo& info : dyn->Objects) {
                if (info.PartXform.get() == &c->transform() && info.Rotation.Enable &&
                    info.Rotation.AutoRotate) {
                    const Vec3 s = c->transform().lossy_scale() * box->size * 0.5f;
                    // The sum of the half sides is never less than the half diagonal, so the
                    // corners stay inside the circle: halves 3 and 4 give 7, where the diagonal
                    // needs 5.
                    sweep = std::max(s.x, s.y) + std::min(s.x, s.y);
                }
            }
        }
        const Transform& t = c->transform();
        threats_.push_back({glm::inverse(t.world_matrix()), t.lossy_scale(), t.position(),
                            box->center, box->size * 0.5f, bounds.min.z - z, sweep});
    }
    for (const Ref<Component>& ref : items_) {
        Component* c = ref.get();
        if (!c || !c->is_active_and_enabled()) continue;
        const BoxCollider* box = c->object().get<BoxCollider>();
        if (!box) continue;
        const Bounds bounds = box->bounds();
        // Pick-ups must lie wholly ahead; one already level with the block cannot draw it
        // sideways.
        if (near(bounds) && bounds.min.z > z) goodies_.push_back(bounds.center());
    }
}

void MiniGameAutopilot::release_all() {
    for (Key k : {Key::Left, Key::Right, Key::Up}) {
        if (input().key(k)) input().release_key(k);
    }
}

void MiniGameAutopilot::steer(float target_u, float u_now) {
    const float dead = 0.15f;
    // Inside the dead band both keys are up, which stops the block from jittering round its
    // target: from u = 1.0, a target of 1.1 releases both and 1.2 holds Right. Keys are touched
    // only when their state has to change.
    const bool left = target_u < u_now - dead;
    const bool right = target_u > u_now + dead;
    if (left != input().key(Key::Left))
        left ? input().press_key(Key::Left) : input().release_key(Key::Left);
    if (right != input().key(Key::Right))
        right ? input().press_key(Key::Right) : input().release_key(Key::Right);
}

void MiniGameAutopilot::on_frame() {
    if (!gm_) gm_ = vx_GameManager::Instance(engine());
    if (!player_) player_ = vx_PlayerController::Instance(engine());
    if (!changer_) changer_ = vx_ChangerManager::Instance(engine());
    if (!gm_ || !player_ || !changer_) return;
    const float now = static_cast<float>(time().unscaled_time);
    if (gm_->isGameOver || gm_->isPause) {
        release_all();
        // A pause keeps the part lists, as the same run goes on; a finished run has them looked up
        // again.
        if (gm_->isPause) return;
        parts_found_ = false;
        if (idle_since_ < 0) idle_since_ = now;
        // The first run starts after one second even when restart_after is 0, which only rules out
        // later ones.
        const float wait = runs_started == 0 ? 1.0f : restart_after;
        if ((runs_started == 0 || restart_after > 0) && now - idle_since_ > wait) {
            // Restarting the clock spaces the attempts: if this start does not take, the next one
            // waits the full time again.
            idle_since_ = -1;
            ++runs_started;
            if (play_button && play_button->is_interactable()) {
                play_button->press();
            } else {
                gm_->StartGame();
            }
        }
        return;
    }
    idle_since_ = -1;
    // Looked up at the start of every run, whoever pressed PLAY (the autopilot or a player).
    if (!parts_found_) {
        find_parts();
        parts_found_ = true;
    }
    if (!player_->CanControll) return;
    // Ends the flip press of an earlier frame, so that a flip is a tap and the key can be pressed
    // afresh.
    if (input().key(Key::Up)) input().release_key(Key::Up);

    collect_threats();
    const LevelSides side = changer_->Side();
    const Vec3 p = player_->transform().position();
    const float u_now = u_of(side, p);
    const float speed = static_cast<float>(std::max(1, gm_->ScrollSpeed()));
    // Metres the parts come on while the block flips.
    const float flight = 3.0f * speed + 1.5f;

    // This face first, then the neighbours through the corners; the opposite face last.
    float best = 1e9f, push = u_now;
    float cost = 0, u = 0;
    // The comparison is strict, so on equal cost the earlier choice wins and the block stays on
    // its face. With no spot found, best keeps 1e9 and the test below fails.
    if (best_spot(side, 0, cost, u) && cost < best) best = cost, push = u;
    if (best_spot(side, +1, cost, u) && cost < best) best = cost, push = u;
    if (best_spot(side, -1, cost, u) && cost < best) best = cost, push = u;
    if (best < 1e8f) {
        steer(push, u_now);
        return;
    }
    // Nothing to reach by sliding: flip across when the landing and the way there are clear.
    const Vec3 across = position_of({opposite(side), -u_now});
    // Sliding stops before the flip. If the landing or the way is blocked, the block waits with no
    // key held and the search runs again next frame.
    release_all();
    if (!blocked(across, flight + 4) && path_free(p, across, flight)) input().press_key(Key::Up);
}

bool MiniGameAutopilot::best_spot(LevelSides face, int turn, float& cost, float& push_u) {
    const LevelSides side = changer_->Side();
    const Vec3 p = player_->transform().position();
    const float u_now = u_of(side, p);
    const float speed = static_cast<float>(std::max(1, gm_->ScrollSpeed()));
    const float per_metre = 1.5f * speed;  // metres the parts come on while the block slides one
    // Pushing right from a face ends on the next face clockwise, entering at its low end.
    static constexpr LevelSides right_of[] = {LevelSides::Down, LevelSides::Up, LevelSides::Left,
                                              LevelSides::Right};  // by LevelSides value
    static constexpr LevelSides left_of[] = {LevelSides::Up, LevelSides::Down, LevelSides::Right,
                                             LevelSides::Left};
    if (turn != 0) {
        face = turn > 0 ? right_of[static_cast<int>(side)] : left_of[static_cast<int>(side)];
    }
    const Vec3 corner = position_of({side, turn > 0 ? plane : -plane});
    const float to_corner = turn == 0 ? 0 : std::abs((turn > 0 ? plane : -plane) - u_now);
    // Both neighbour routes pass through a corner, so a blocked corner rules out the whole face.
    if (turn != 0 && !path_free(p, corner, 1.5f + per_metre * to_corner)) return false;
    const float entry = turn > 0 ? -plane : plane;
    bool found = false;
    const int steps = 18;
    for (int i = 0; i <= steps; ++i) {
        // Nineteen candidates from edge to edge, 0.4 apart when plane is 3.6.
        const float u = -plane + 2 * plane * static_cast<float>(i) / steps;
        const Vec3 spot = position_of({face, u});
        if (blocked(spot, look_ahead)) continue;
        // From u = 1 on Down, turning right to u = -2 costs 2.6 to the corner, 0.6 for the turn
        // and 1.6 beyond: 4.8. The longer the way, the farther ahead it must be clear.
        const float way = turn == 0 ? std::abs(u - u_now) : to_corner + 0.6f + std::abs(u - entry);
        const Vec3 from = turn == 0 ? p : corner;
        if (!path_free(from, spot, 1.5f + per_metre * way)) continue;
        float c = way;
        for (const Vec3& g : goodies_) {
            // A pick-up close to the spot takes 3 off its cost, so a spot 4 away with one beats an
            // empty spot 2 away.
            if (glm::length(Vec2{g.x - spot.x, g.y - spot.y}) < 1.2f) c -= 3;
        }
        if (!found || c < cost) {
            found = true;
            cost = c;
            // On another face the block first has to reach the corner, pushing that way.
            push_u = turn == 0 ? u : (turn > 0 ? plane + 1 : -plane - 1);
        }
    }
    return found;
}

}  // namespace pitlane::minigame
