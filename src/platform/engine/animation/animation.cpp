/*
 * Runs the state machines of an Animator. Scene code first builds layers, states and transitions;
 * game code then writes parameters, and update() reads them once per frame. A layer moves on
 * either through play() or through a transition taken in update(), and both go through
 * switch_state(), which runs the exit calls, stores the new state and hands over to
 * enter_current(). State behaviours and sample functions may call back into the animator, so the
 * layer is looked at again after each such call on entry and each behaviour call in update(). Root
 * motion is summed over the layers and applied once, before the IK calls.
 */
#include "platform/engine/animation/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace pitlane {

// Layer 0 starts with no state (current is -1), and update() skips it until add_state() gives it
// one.
Animator::Animator() {
    layers_.push_back({"Base Layer", false, {}, {}, -1, 0, false});
}
Animator::~Animator() = default;

int Animator::string_to_hash(std::string_view name) {
    // FNV-1a: stable across runs and platforms, so hashes can be stored in tables.
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast to an unsigned byte matters: where char is signed, a byte above 127 would be
        // sign-extended and change the hash from one platform to the next.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    // Hashes of 2^31 and above come out negative, so the sign of a hash carries no meaning.
    return static_cast<int>(h);
}

// ---------------------------------------------------------------------------------------------
// Building

int Animator::add_layer(std::string name, bool ik_pass) {
    layers_.push_back({std::move(name), ik_pass, {}, {}, -1, 0, false});
    return static_cast<int>(layers_.size()) - 1;
}

void Animator::set_ik_pass(int layer, bool on) {
    if (Layer* l = layer_at(layer)) l->ik_pass = on;
}

// Adding a name the layer already has replaces that state's definition in place. Its index,
// attached behaviours and, if it is the current state, its progress stay as they were.
void Animator::add_state(AnimatorStateDef def, int layer) {
    Layer* l = layer_at(layer);
    if (!l) {
        log_error("Animator " + name() + ": no layer " + std::to_string(layer));
        return;
    }
    const int hash = string_to_hash(def.name);
    const int existing = find_state(*l, def.name);
    if (existing >= 0) {
        // The hash needs no update here, because the names are equal.
        l->states[static_cast<size_t>(existing)].def = std::move(def);
        return;
    }
    l->states.push_back({std::move(def), hash, {}});
    // The first state becomes current but is not entered yet; its enter calls wait for the next
    // update(), so behaviours attached after this line still get them.
    if (l->current < 0) {
        l->current = 0;
        l->normalized_time = 0;
        l->entered = false;
    }
}

void Animator::add_state(std::string state, float length, bool loop, int layer) {
    AnimatorStateDef def;
    def.name = std::move(state);
    def.length = length;
    def.loop = loop;
    add_state(std::move(def), layer);
}

void Animator::add_transition(AnimatorTransition t, int layer) {
    if (Layer* l = layer_at(layer)) l->transitions.push_back(std::move(t));
}

// Takes ownership of the behaviour in either case: with an unknown layer or state it is destroyed
// on return, which is why add_behaviour() then gives back null instead of the raw pointer.
bool Animator::attach_behaviour(std::string_view state, int layer,
                                std::unique_ptr<StateBehaviour> b) {
    Layer* l = layer_at(layer);
    const int s = l ? find_state(*l, state) : -1;
    if (s < 0) return false;
    l->states[static_cast<size_t>(s)].behaviours.push_back(std::move(b));
    return true;
}

// Redeclaring a parameter overwrites its type and value. The default fills all three
// representations: 2.5 is stored as 2.5, 2 and true.
void Animator::add_parameter(std::string pname, AnimatorParameterType type, float default_value) {
    Param& p = declare(pname, type);
    p.type = type;
    p.f = default_value;
    p.i = static_cast<int>(default_value);
    p.b = default_value != 0;
}

// ---------------------------------------------------------------------------------------------
// Parameters

Animator::Param* Animator::find_param(std::string_view pname) {
    for (Param& p : params_) {
        if (p.name == pname) return &p;
    }
    return nullptr;
}

const Animator::Param* Animator::find_param(std::string_view pname) const {
    for (const Param& p : params_) {
        if (p.name == pname) return &p;
    }
    return nullptr;
}

// Finds or creates a parameter. The type applies only to a new one; an existing parameter keeps
// its own, so set_int() on a Float parameter leaves it a Float. The reference points into params_
// and holds only until another parameter is added.
Animator::Param& Animator::declare(std::string_view pname, AnimatorParameterType type) {
    if (Param* p = find_param(pname)) return *p;
    params_.push_back({std::string(pname), type});
    return params_.back();
}

void Animator::set_bool(std::string_view n, bool v) {
    declare(n, AnimatorParameterType::Bool).b = v;
}

bool Animator::get_bool(std::string_view n) const {
    const Param* p = find_param(n);
    return p && p->b;
}

void Animator::set_int(std::string_view n, int v) {
    Param& p = declare(n, AnimatorParameterType::Int);
    // Both number fields are written, so the value reads back whichever type the parameter was
    // declared with.
    p.i = v;
    p.f = static_cast<float>(v);
}

int Animator::get_int(std::string_view n) const {
    const Param* p = find_param(n);
    return p ? p->i : 0;
}

void Animator::set_float(std::string_view n, float v) {
    Param& p = declare(n, AnimatorParameterType::Float);
    p.f = v;
    // The integer copy is cut towards zero: 2.7 gives 2 and -2.7 gives -2.
    p.i = static_cast<int>(v);
}

void Animator::set_float(std::string_view n, float v, float damp_time, float dt) {
    if (damp_time <= 0 || dt <= 0) {
        // Without damping the value jumps to the target, whatever dt is. With damping but no
        // elapsed time, as in a paused frame, it stays put.
        if (dt > 0 || damp_time <= 0) set_float(n, v);
        return;
    }
    const float cur = get_float(n);
    // The exponential makes the result independent of the frame rate: two steps of dt/2 land where
    // one step of dt does. From 0 towards 10 with dt equal to damp_time, the value becomes about
    // 6.32.
    set_float(n, cur + (v - cur) * (1 - std::exp(-dt / damp_time)));
}

float Animator::get_float(std::string_view n) const {
    const Param* p = find_param(n);
    if (!p) return 0;
    return p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
}

void Animator::set_trigger(std::string_view n) {
    declare(n, AnimatorParameterType::Trigger).b = true;
}

void Animator::reset_trigger(std::string_view n) {
    if (Param* p = find_param(n)) p->b = false;
}

bool Animator::get_trigger(std::string_view n) const {
    return get_bool(n);
}

bool Animator::has_parameter(std::string_view n) const {
    return find_param(n) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// States

Animator::Layer* Animator::layer_at(int layer) {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
    return &layers_[static_cast<size_t>(layer)];
}

const Animator::Layer* Animator::layer_at(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
    return &layers_[static_cast<size_t>(layer)];
}

int Animator::find_state(const Layer& l, std::string_view sname) const {
    for (size_t i = 0; i < l.states.size(); ++i) {
        if (l.states[i].def.name == sname) return static_cast<int>(i);
    }
    return -1;
}

std::string_view Animator::layer_name(int layer) const {
    const Layer* l = layer_at(layer);
    return l ? std::string_view(l->name) : std::string_view();
}

bool Animator::has_state(std::string_view state, int layer) const {
    const Layer* l = layer_at(layer);
    return l && find_state(*l, state) >= 0;
}

// Returns a copy, so callbacks keep valid data even if they change the state during the call. A
// layer without a state gives the default values.
AnimatorStateInfo Animator::info(const Layer& l) const {
    AnimatorStateInfo out;
    if (l.current < 0) return out;
    const State& s = l.states[static_cast<size_t>(l.current)];
    out.name = s.def.name;
    out.name_hash = s.hash;
    out.normalized_time = l.normalized_time;
    const float sp = std::abs(s.def.speed);
    // A 2 second state at speed 2 reports 1 second. Speed 0 would divide by zero, so the authored
    // length is reported instead. The animator's own speed is not included.
    out.length = sp > 0 ? s.def.length / sp : s.def.length;
    out.loop = s.def.loop;
    out.speed = s.def.speed;
    return out;
}

AnimatorStateInfo Animator::get_current_state_info(int layer) const {
    const Layer* l = layer_at(layer);
    return l ? info(*l) : AnimatorStateInfo{};
}

int Animator::current_clip_count(int layer) const {
    const Layer* l = layer_at(layer);
    if (!l || l->current < 0) return 0;
    return l->states[static_cast<size_t>(l->current)].def.clip_count;
}

int Animator::animation_clip_count() const {
    int n = 0;
    for (const Layer& l : layers_) {
        for (const State& s : l.states) n += s.def.clip_count;
    }
    return n;
}

// Requires a valid layer with a current state. The sample function runs before the behaviours, so
// they see the state's first pose already applied.
void Animator::enter_current(int layer) {
    Layer& l = layers_[static_cast<size_t>(layer)];
    l.entered = true;
    const AnimatorStateInfo si = info(l);
    // Behaviours may switch states from inside a call; a switch re-enters, so stop here then.
    const int state = l.current;
    if (const auto& sample = l.states[static_cast<size_t>(state)].def.sample) {
        sample(*this, l.normalized_time);
        if (layers_[static_cast<size_t>(layer)].current != state) return;
    }
    auto& behaviours = l.states[static_cast<size_t>(state)].behaviours;
    for (size_t i = 0; i < behaviours.size(); ++i) {
        behaviours[i]->on_state_enter(*this, si, layer);
        if (layers_[static_cast<size_t>(layer)].current != state) return;
    }
}

// The only way from one state to another; layer and state must be valid indices. Switching to the
// state already current still runs its exit and enter calls. A state that was never entered gets
// no exit call.
void Animator::switch_state(int layer, int state, float normalized_time) {
    Layer& l = layers_[static_cast<size_t>(layer)];
    if (l.current >= 0 && l.entered) {
        const AnimatorStateInfo si = info(l);
        const int old = l.current;
        // Cleared before the exit calls, so a play() made from inside one does not run the exits a
        // second time.
        l.entered = false;
        for (auto& b : l.states[static_cast<size_t>(old)].behaviours) {
            b->on_state_exit(*this, si, layer);
        }
    }
    Layer& l2 = layers_[static_cast<size_t>(layer)];
    l2.current = state;
    l2.normalized_time = normalized_time;
    enter_current(layer);
}

bool Animator::play(std::string_view state, int layer, float normalized_time) {
    Layer* l = layer_at(layer);
    const int s = l ? find_state(*l, state) : -1;
    if (s < 0) {
        log_error("Animator " + name() + ": no state " + std::string(state) + " on layer " +
                  std::to_string(layer));
        return false;
    }
    float t = normalized_time;
    // A negative time keeps the progress only when the state is already current; for another state
    // it means the start.
    if (t < 0) t = (s == l->current) ? l->normalized_time : 0;
    switch_state(layer, s, t);
    return true;
}

// An empty condition list holds at once, so such a transition waits only for its exit time, if it
// has one.
bool Animator::conditions_hold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Param* p = find_param(c.parameter);
        // An undeclared parameter fails every mode, IfNot included.
        if (!p) return false;
        const float v = p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = p->b;
                break;
            case ConditionMode::IfNot:
                ok = !p->b;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only for the transition that is taken. A trigger set while no transition can use it
// therefore stays set until one does or reset_trigger() clears it.
void Animator::consume_triggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        Param* p = find_param(c.parameter);
        if (p && p->type == AnimatorParameterType::Trigger) p->b = false;
    }
}

// For each layer: advance the time, sample, call the behaviours, then take at most one transition.
// Root motion and the IK pass follow after all layers, so IK receivers see the object at its new
// position.
void Animator::update(float dt) {
    delta_position_ = {0, 0, 0};
    Vec3 motion{0, 0, 0};
    float turn = 0;
    for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
        Layer& l = layers_[static_cast<size_t>(li)];
        if (l.current < 0) continue;
        if (!l.entered) {
            // A state set before the first update (the default one) is entered now.
            enter_current(li);
            continue;
        }
        State& s = l.states[static_cast<size_t>(l.current)];
        const float step = dt * speed * s.def.speed;
        // Time counts in cycles: a state of length 2 at speed 1 gains 0.25 from a step of 0.5
        // seconds. It is not wrapped for loops, and a state of length 0 stays where it is.
        if (s.def.length > 0) l.normalized_time += step / s.def.length;
        if (s.def.sample) s.def.sample(*this, l.normalized_time);
        // Root motion follows the animator's speed but not the state's own speed. It is collected
        // before the transitions, so the state being left still contributes its motion for this
        // frame.
        motion += s.def.root_velocity * (dt * speed);
        turn += s.def.root_angular_velocity * dt * speed;
        const AnimatorStateInfo si = info(l);
        const int state = l.current;
        for (size_t i = 0; i < s.behaviours.size(); ++i) {
            s.behaviours[i]->on_state_update(*this, si, li);
            if (layers_[static_cast<size_t>(li)].current != state) break;
        }
        Layer& lt = layers_[static_cast<size_t>(li)];
        // A behaviour has already switched the layer; the new state gets its own transitions from
        // the next update.
        if (lt.current != state) continue;
        const std::string& cur = lt.states[static_cast<size_t>(state)].def.name;
        for (const AnimatorTransition& t : lt.transitions) {
            if (!t.from.empty() && t.from != cur) continue;
            if (t.from.empty() && t.to == cur) continue;  // any-state into itself: skip
            // Whole cycles count here, so an exit time of 1 on a looping state is met from the end
            // of the first cycle on.
            if (t.has_exit_time && lt.normalized_time < t.exit_time) continue;
            if (!conditions_hold(t)) continue;
            const int to = find_state(lt, t.to);
            // A transition to a missing state is passed over before its triggers are consumed, so
            // a later transition can still use them.
            if (to < 0) continue;
            const AnimatorTransition taken = t;  // the list may change in the callbacks
            consume_triggers(taken);
            // Triggers are cleared before this call, so one set again by an exit or enter callback
            // survives for the next update. The new state starts at 0, and time past the exit
            // point is not carried over.
            switch_state(li, to, 0);
            break;
        }
    }
    if (apply_root_motion && (motion != Vec3{0, 0, 0} || turn != 0)) {
        Transform& tr = transform();
        // The summed motion is in the object's own axes, so it is turned into world space with the
        // rotation from before this frame's turn.
        delta_position_ = tr.rotation() * motion;
        tr.set_position(tr.position() + delta_position_);
        if (turn != 0) tr.rotate({0, turn, 0}, Space::World);
    }
    // With root motion off, or with no time elapsed, the velocity is zero; the check also avoids
    // dividing by a zero dt.
    velocity_ = dt > 0 ? delta_position_ / dt : Vec3{0, 0, 0};
    for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
        if (!layers_[static_cast<size_t>(li)].ik_pass) continue;
        for (const auto& c : object().components()) {
            if (!c->alive() || !c->is_active_and_enabled()) continue;
            if (auto* r = dynamic_cast<AnimatorIkReceiver*>(c.get())) {
                // Each receiver is called once for every layer with its IK pass on, and gets that
                // layer's index.
                engine().safe_call(c.get(), "on_animator_ik", [&] { r->on_animator_ik(li); });
            }
        }
    }
}

void Animator::on_frame() {
    update(time().delta_time);
}

// ---------------------------------------------------------------------------------------------
// IK goals

void Animator::set_ik_position(AvatarIKGoal g, const Vec3& p) {
    ik_[static_cast<int>(g)].position = p;
}
void Animator::set_ik_rotation(AvatarIKGoal g, const Quat& q) {
    ik_[static_cast<int>(g)].rotation = q;
}
void Animator::set_ik_position_weight(AvatarIKGoal g, float w) {
    // Weights are held to 0..1; positions and rotations are stored as given.
    ik_[static_cast<int>(g)].position_weight = clamp01(w);
}
void Animator::set_ik_rotation_weight(AvatarIKGoal g, float w) {
    ik_[static_cast<int>(g)].rotation_weight = clamp01(w);
}
Vec3 Animator::get_ik_position(AvatarIKGoal g) const {
    return ik_[static_cast<int>(g)].position;
}
Quat Animator::get_ik_rotation(AvatarIKGoal g) const {
    return ik_[static_cast<int>(g)].rotation;
}
float Animator::get_ik_position_weight(AvatarIKGoal g) const {
    return ik_[static_cast<int>(g)].position_weight;
}
float Animator::get_ik_rotation_weight(AvatarIKGoal g) const {
    return ik_[static_cast<int>(g)].rotation_weight;
}

}  // namespace pitlane
