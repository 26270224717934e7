/*
 * Carries activation through the object tree and passes component requests on to the engine. An
 * object counts as active only while it and its ancestors are switched on, so a change at one node
 * walks down the subtree and has the engine re-evaluate each live component it reaches. Routines,
 * timed calls and destruction are queued or run by the engine; the methods here add the calling
 * component as owner where the engine needs it.
 */
#include "platform/engine/core/object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/core/engine.h"

namespace pitlane {

SceneObject::SceneObject(Engine* engine, std::string name)
    : Referable(engine->handle_table()),
      engine_(engine),
      name_(std::move(name)),
      transform_(this, engine->handle_table()) {}

// Members go in reverse order of declaration, so the components are destroyed while the transform
// and name still exist.
SceneObject::~SceneObject() = default;

bool SceneObject::active_in_hierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->object().active_self_) return false;
    }
    return true;
}

// Under an inactive parent only the flag changes: the hierarchy state is false before and after,
// so nothing propagates until the parent comes back on.
void SceneObject::set_active(bool active) {
    if (active_self_ == active || destroyed_) return;
    const bool was = active_in_hierarchy();
    active_self_ = active;
    if (was != active_in_hierarchy()) propagate_activation(!was);
}

// The caller must read `was_active` before it changes the parent, since only the new state can be
// worked out here.
void SceneObject::hierarchy_changed(bool was_active) {
    const bool now = active_in_hierarchy();
    if (was_active != now) propagate_activation(now);
}

void SceneObject::propagate_activation(bool now_active) {
    // By index, without copies (switching checkpoints on and off must not allocate): a hook
    // may add components or children, which then come after the ones there were; nothing is
    // removed before the end of the frame.
    const size_t component_count = components_.size();
    for (size_t i = 0; i < component_count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->alive()) continue;
        // Only the object's deactivation stops routines; set_enabled(false) does not come through
        // here, so they survive it.
        if (!now_active) engine_->stop_routines(c, {}, true);
        // The same call serves both directions and carries no flag: the engine has to derive the
        // new state itself.
        engine_->activate_component(c);
    }
    const auto& children = transform_.children();
    const size_t child_count = children.size();
    for (size_t i = 0; i < child_count && i < children.size(); ++i) {
        SceneObject& o = children[i]->object();
        // A child switched off by its own flag was inactive before and stays so, hence its whole
        // subtree is skipped.
        if (o.active_self_ && !o.destroyed_) o.propagate_activation(now_active);
    }
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->enter_table(*handle_table());
    // Must precede the engine calls, because engine() and transform() on a component dereference
    // this pointer.
    raw->object_ = this;
    components_.push_back(std::move(c));
    engine_->register_component(raw);
    engine_->activate_component(raw);
}

void SceneObject::destroy() {
    engine_->queue_destroy(this);
}

// Erasing the owning pointer deletes the component, so `c` dangles afterwards. An unknown pointer
// changes nothing.
void SceneObject::remove_component(Component* c) {
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [&](const auto& p) { return p.get() == c; }),
                      components_.end());
}

const Time& Component::time() const {
    return engine().time();
}
Input& Component::input() const {
    return engine().input();
}
PrefsStore& Component::prefs() const {
    return engine().prefs();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A component that is no longer alive just records the flag, and no hook follows.
    if (alive()) engine().activate_component(this);
}

std::string Component::type_name() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The returned buffer comes from malloc, so it is copied into `out` and then freed; on failure
    // it is null, which free accepts, and the mangled name is used. For example "pitlane::Door"
    // ends as "Door".
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // The log names the class the way the game does, without our namespaces.
    if (const size_t colon = out.rfind("::"); colon != std::string::npos)
        out = out.substr(colon + 2);
    return out;
}

RoutineId Component::start_routine(TimedRoutine routine, std::string_view name) {
    return engine().start_routine(this, std::move(routine), name);
}
void Component::stop_routine(std::string_view name) {
    engine().stop_routines(this, name, false);
}
void Component::stop_routine(RoutineId id) {
    engine().stop_routine(id);
}
void Component::stop_all_routines() {
    // The final `true` asks for every routine of this component, whereas stopping by name passes
    // `false`.
    engine().stop_routines(this, {}, true);
}
bool Component::routine_running(RoutineId id) const {
    return engine().routine_running(id);
}

void Component::invoke(std::string name, double after_s, std::function<void()> fn) {
    // The negative period marks a call that does not repeat; invoke_repeating passes a real period
    // in its place.
    engine().add_invoke(this, std::move(name), after_s, -1.0, std::move(fn));
}
void Component::invoke_repeating(std::string name, double after_s, double period_s,
                                 std::function<void()> fn) {
    engine().add_invoke(this, std::move(name), after_s, period_s, std::move(fn));
}
void Component::cancel_invoke() {
    engine().cancel_invokes(this, {}, true);
}
void Component::cancel_invoke(std::string_view name) {
    engine().cancel_invokes(this, name, false);
}
bool Component::is_invoking(std::string_view name) const {
    return engine().is_invoking(this, name);
}

void Component::destroy() {
    engine().queue_destroy(this);
}

// With duplicate names the first in depth-first order wins: a match deep under the first child
// comes before the second child itself.
SceneObject* find_descendant(SceneObject& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (Transform* child : root.transform().children()) {
        if (SceneObject* hit = find_descendant(child->object(), name)) return hit;
    }
    return nullptr;
}

}  // namespace pitlane
