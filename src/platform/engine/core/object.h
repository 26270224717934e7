// Scene objects and components.
//
// A SceneObject has a name, a tag, a layer, an active flag, a Transform and components. The
// engine owns every object; components are owned by their object. Life of a component:
//   on_create       once, when its object is (or first becomes) active in the hierarchy
//   on_enable       each time it becomes enabled on an active object
//   on_first_frame  once, at the start of the first frame it is enabled in
//   on_frame / on_late_frame / on_physics_step / trigger hooks / on_overlay
//   on_disable      each time it stops being enabled or its object leaves the active hierarchy
//   on_destroy      once, at the end of the frame it was destroyed in
// Deactivating an object stops its components' routines; disabling one component does not.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/core/ref.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/tags.h"
#include "platform/engine/core/transform.h"

namespace pitlane {

class Engine;
class Component;
class Collider;
struct Time;
class Input;
class PrefsStore;

class SceneObject : public Referable {
  public:
    SceneObject(Engine* engine, std::string name);
    ~SceneObject() override;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    // Adds a component. `configure`, when given, fills its settings before on_create runs.
    template <typename T, typename... Args>
    T* add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->enter_table(*handle_table());
        attach(std::move(c));
        return raw;
    }
    template <typename T, typename F>
    T* add_configured(F&& configure) {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        raw->enter_table(*handle_table());  // so that `configure` may already point Refs at it
        configure(*raw);
        attach(std::move(c));
        return raw;
    }

    // First live component of type T (or derived) on this object.
    template <typename T>
    T* get() const;
    template <typename T>
    std::vector<T*> get_all() const;
    // This object first, then its children depth first.
    template <typename T>
    T* get_in_children(bool include_inactive = false);
    template <typename T>
    std::vector<T*> get_all_in_children(bool include_inactive = false);
    // This object first, then its parents.
    template <typename T>
    T* get_in_parent();
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Marks the object and its children for destruction at the end of the frame; from now on
    // every Ref to them reads as empty.
    void destroy();
    bool destroyed() const { return destroyed_; }
    // Survives scene loads.
    bool persistent() const { return persistent_; }

    // Engine internals.
    void hierarchy_changed(bool was_active);
    void mark_persistent() { persistent_ = true; }
    void remove_component(Component* c);

  private:
    friend class Engine;
    void attach(std::unique_ptr<Component> c);
    void propagate_activation(bool now_active);
    template <typename T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive);

    Engine* engine_;
    std::string name_;
    std::string tag_{builtin_tags::kUntagged};
    int layer_ = 0;
    bool active_self_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

struct TriggerContact;

class Component : public Referable {
  public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Engine& engine() const { return object_->engine(); }
    const std::string& name() const { return object_->name(); }
    bool compare_tag(std::string_view t) const { return object_->compare_tag(t); }

    // Convenience views of the engine's services.
    const Time& time() const;
    Input& input() const;
    PrefsStore& prefs() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool is_active_and_enabled() const { return live_; }
    bool created() const { return created_; }
    bool started() const { return started_; }

    // The type's name as the log shows it.
    virtual std::string type_name() const;

    // Routines: start runs the routine at once up to its first wait. Routines of a component on
    // an inactive object cannot start (one error line, nothing runs).
    RoutineId start_routine(TimedRoutine routine, std::string_view name = {});
    void stop_routine(std::string_view name);
    void stop_routine(RoutineId id);
    void stop_all_routines();
    bool routine_running(RoutineId id) const;

    // Scheduled calls on scaled time.
    void invoke(std::string name, double after_s, std::function<void()> fn);
    void invoke_repeating(std::string name, double after_s, double period_s,
                          std::function<void()> fn);
    void cancel_invoke();
    void cancel_invoke(std::string_view name);
    bool is_invoking(std::string_view name) const;

    // Removes this component at the end of the frame (not its object).
    void destroy();

  protected:
    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_first_frame() {}
    // The per-frame hooks note when the empty base version ran, so that the engine stops
    // calling a hook the component does not have. An override never calls these.
    virtual void on_frame() { skip_hooks_ |= kSkipFrame; }
    virtual void on_late_frame() { skip_hooks_ |= kSkipLateFrame; }
    virtual void on_physics_step() { skip_hooks_ |= kSkipPhysicsStep; }
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_overlay() { skip_hooks_ |= kSkipOverlay; }
    virtual void on_disable() {}
    virtual void on_destroy() {}

  private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;   // the component's own switch
    bool live_ = false;     // enabled and on an active object: hooks run
    bool created_ = false;  // on_create has run
    bool started_ = false;  // on_first_frame has run
    bool first_frame_queued_ = false;
    bool destroy_queued_ = false;
    uint64_t seq_ = 0;  // creation order, for the engine's passes
    static constexpr uint8_t kSkipFrame = 1, kSkipLateFrame = 2, kSkipPhysicsStep = 4,
                             kSkipOverlay = 8;
    uint8_t skip_hooks_ = 0;  // per-frame hooks this component does not override
};

// Finds the first object with `name` among `root` and its descendants, active or not.
SceneObject* find_descendant(SceneObject& root, std::string_view name);

template <typename T>
T* SceneObject::get() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::get_all() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    }
    return out;
}

template <typename T>
T* SceneObject::get_in_children(bool include_inactive) {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (T* t = get<T>()) return t;
    for (Transform* child : transform_.children()) {
        if (T* t = child->object().get_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::get_all_in_children(bool include_inactive) {
    std::vector<T*> out;
    collect_in_children(out, include_inactive);
    return out;
}

template <typename T>
void SceneObject::collect_in_children(std::vector<T*>& out, bool include_inactive) {
    if (!include_inactive && !active_in_hierarchy()) return;
    for (T* t : get_all<T>()) out.push_back(t);
    for (Transform* child : transform_.children()) {
        child->object().collect_in_children(out, include_inactive);
    }
}

template <typename T>
T* SceneObject::get_in_parent() {
    for (Transform* t = &transform_; t; t = t->parent()) {
        if (T* c = t->object().get<T>()) return c;
    }
    return nullptr;
}

}  // namespace pitlane
