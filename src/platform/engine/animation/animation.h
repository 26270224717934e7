// Animation as data. An Animator holds parameters (bool, int, float, trigger), layers of named
// states with their lengths and clip counts, and transitions between states on parameter
// conditions. Each frame it advances the current state of every layer by the scaled frame time,
// takes the first transition whose conditions hold, tells the state behaviours, moves its
// object by the state's root motion when that is switched on, and runs the IK pass of the
// components on its object. There are no skeletons: what a state looks like is the renderer's
// business (a figure's pose, a panel sliding in); what the game relies on is which state is
// current, how far it is, and the calls it gets on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    int name_hash = 0;
    // Cycles played: the whole part counts loops, so a non-looping state past its end reads 1 or
    // more.
    float normalized_time = 0;
    float length = 0;  // seconds of one cycle at the state's speed
    bool loop = false;
    float speed = 1;
    bool is_name(std::string_view n) const { return name == n; }
};

// Code attached to a state. The animator calls on_state_enter in the frame the state starts,
// on_state_update in every later frame it stays in the state, and on_state_exit when it leaves.
class StateBehaviour {
  public:
    virtual ~StateBehaviour() = default;
    virtual void on_state_enter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void on_state_update(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void on_state_exit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // "" : from any state
    std::string to;
    std::vector<AnimatorCondition> conditions = {};  // all must hold; triggers are consumed
    bool has_exit_time = false;  // also wait until the state has played to exit_time
    float exit_time = 1;         // normalised
};

struct AnimatorStateDef {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    int clip_count = 1;               // animation clips the state blends (what the game waits on)
    Vec3 root_velocity{0, 0, 0};      // root motion, the object's own axes, metres per second
    float root_angular_velocity = 0;  // root motion, degrees per second about up
    // What the state animates, as code: called with the normalised time whenever the state is
    // entered or advanced (a flash fading an image, a panel sliding in). Optional.
    std::function<void(Animator&, float)> sample = {};
};

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

// Components on the animator's object that take part in its inverse-kinematics pass.
class AnimatorIkReceiver {
  public:
    virtual ~AnimatorIkReceiver() = default;
    virtual void on_animator_ik(int layer) = 0;
};

class Animator : public Component {
  public:
    Animator();
    ~Animator() override;

    bool apply_root_motion = false;
    float speed = 1;

    std::string type_name() const override { return "Animator"; }

    // ---- building (scene content) ----
    // Layer 0 ("Base Layer") exists from the start. Returns the new layer's index.
    int add_layer(std::string name, bool ik_pass = false);
    void set_ik_pass(int layer, bool on);
    // The first state of a layer is where it starts.
    void add_state(AnimatorStateDef def, int layer = 0);
    void add_state(std::string name, float length, bool loop = false, int layer = 0);
    void add_transition(AnimatorTransition t, int layer = 0);
    // Attaches a behaviour to a state; the animator owns it. Null when there is no such state.
    template <typename T, typename... Args>
    T* add_behaviour(std::string_view state, int layer = 0, Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        return attach_behaviour(state, layer, std::move(b)) ? raw : nullptr;
    }
    void add_parameter(std::string name, AnimatorParameterType type, float default_value = 0);

    // ---- parameters ----
    // Setting a parameter that was never declared declares it with that kind; reading one
    // reads 0 / false.
    void set_bool(std::string_view name, bool v);
    bool get_bool(std::string_view name) const;
    void set_int(std::string_view name, int v);
    int get_int(std::string_view name) const;
    void set_float(std::string_view name, float v);
    // Moves towards `v` as a first-order lag with time constant `damp_time` over `dt` seconds.
    void set_float(std::string_view name, float v, float damp_time, float dt);
    float get_float(std::string_view name) const;
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool get_trigger(std::string_view name) const;
    bool has_parameter(std::string_view name) const;
    int parameter_count() const { return static_cast<int>(params_.size()); }

    // ---- states ----
    // Switches the layer to `state` at once, at `normalized_time` (negative: keep the present
    // time when it is the same state, else start). Exit and enter behaviours run now.
    // False with one error line for an unknown state.
    bool play(std::string_view state, int layer = 0, float normalized_time = 0);
    AnimatorStateInfo get_current_state_info(int layer = 0) const;
    int current_clip_count(int layer = 0) const;
    bool has_state(std::string_view state, int layer = 0) const;
    int layer_count() const { return static_cast<int>(layers_.size()); }
    std::string_view layer_name(int layer) const;
    // Every state's clips, counted over all layers.
    int animation_clip_count() const;
    static int string_to_hash(std::string_view name);

    // ---- root motion ----
    // The movement the current states asked for in the last update (world space).
    Vec3 delta_position() const { return delta_position_; }
    Vec3 velocity() const { return velocity_; }

    // ---- inverse kinematics: read by the renderer's pose, written in on_animator_ik ----
    void set_ik_position(AvatarIKGoal goal, const Vec3& p);
    void set_ik_rotation(AvatarIKGoal goal, const Quat& q);
    void set_ik_position_weight(AvatarIKGoal goal, float w);
    void set_ik_rotation_weight(AvatarIKGoal goal, float w);
    Vec3 get_ik_position(AvatarIKGoal goal) const;
    Quat get_ik_rotation(AvatarIKGoal goal) const;
    float get_ik_position_weight(AvatarIKGoal goal) const;
    float get_ik_rotation_weight(AvatarIKGoal goal) const;

    // Advances by dt seconds of game time (on_frame does this with the scaled frame time).
    void update(float dt);

  protected:
    void on_frame() override;

  private:
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct State {
        AnimatorStateDef def;
        int hash = 0;
        std::vector<std::unique_ptr<StateBehaviour>> behaviours;
    };
    struct Layer {
        std::string name;
        bool ik_pass = false;
        std::vector<State> states;
        std::vector<AnimatorTransition> transitions;
        int current = -1;
        float normalized_time = 0;
        bool entered = false;  // enter was called; update runs from the next frame
    };
    struct IkGoal {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float position_weight = 0, rotation_weight = 0;
    };

    bool attach_behaviour(std::string_view state, int layer, std::unique_ptr<StateBehaviour> b);
    Param* find_param(std::string_view name);
    const Param* find_param(std::string_view name) const;
    Param& declare(std::string_view name, AnimatorParameterType type);
    Layer* layer_at(int layer);
    const Layer* layer_at(int layer) const;
    int find_state(const Layer& l, std::string_view name) const;
    AnimatorStateInfo info(const Layer& l) const;
    bool conditions_hold(const AnimatorTransition& t) const;
    void consume_triggers(const AnimatorTransition& t);
    void switch_state(int layer, int state, float normalized_time);
    void enter_current(int layer);

    std::vector<Param> params_;
    std::vector<Layer> layers_;
    IkGoal ik_[4];
    Vec3 delta_position_{0, 0, 0};
    Vec3 velocity_{0, 0, 0};
};

}  // namespace pitlane
