/*
 * Drives the game frame by frame and owns what lives in it: objects, components, routines,
 * scheduled calls, templates, assets and scenes. A component passes through on_create, on_enable
 * and on_first_frame before the per-frame passes reach it. Removal has two stages: queue_destroy
 * invalidates handles at once, while the last hooks and the freeing wait for destroy_pending.
 * Scene changes are requests too, carried out near the end of a frame. The live, routine and
 * scheduled-call lists are walked by index up to a length fixed beforehand, so hooks may add to
 * them.
 */
#include "platform/engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"

namespace pitlane {

namespace {
// Timed waits resume once the clock is within this of their time, so that 120 frames of 1/60 s
// end a 2 s wait on the 120th frame despite rounding.
constexpr double kTimeEpsilon = 1e-6;
// An asynchronous load reports progress for this many frames before it switches.
constexpr int kAsyncLoadFrames = 3;

// One count for every engine of the process, so that a list kept for one engine's generation is
// never taken for another engine's.
uint64_t next_components_generation() {
    // Relaxed order is enough: the numbers only have to differ, and no other data is published
    // through them.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// One started routine and what it waits for. The raw `owner` serves for matching and fault
// reports, while `owner_ref` tells resume_routines that the component is gone. arm() fills in the
// wait fields after each suspension.
struct Engine::Routine {
    uint64_t id = 0;
    Component* owner = nullptr;
    Ref<Component> owner_ref;
    std::string name;
    TimedRoutine::Handle handle;
    WaitKind kind = WaitKind::None;
    // Due time on the game clock for ScaledSeconds and on the real clock for RealSeconds; other
    // kinds do not read it.
    double until = 0;
    // Frame in which the wait began. Apart from end-of-frame waits, a routine is not resumed in
    // that same frame, so even a wait of zero seconds costs one frame.
    int64_t armed_frame = 0;
    bool armed_in_end_of_frame = false;
    std::function<bool()> predicate;
    uint64_t awaited = 0;
    bool done = false;
    bool running = false;
    // Left by stop() when the routine is in the middle of running; resume() acts on it at the next
    // suspension.
    bool stop_requested = false;
};

// One scheduled call, single or repeating. Cancelling only sets the flag; compact() takes the
// entry out later.
struct Engine::Invoke {
    Component* owner = nullptr;
    Ref<Component> owner_ref;
    std::string name;
    double next = 0;
    // Game seconds between repeats; zero or less means the call runs once.
    double period = -1;
    std::function<void()> fn;
    bool cancelled = false;
};

// The seed is read from the member because the parameter has been moved from by then, so config_
// must stay declared before random_.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    prefs_ = config_.data_dir ? PrefsStore::open(*config_.data_dir) : PrefsStore::in_memory();
    physics_ = std::make_unique<PhysicsWorld>(*this);
}

// The order matters: on_disable and on_destroy hooks may still use physics and the services, so
// those are freed after destroy_pending. Remaining coroutine frames are destroyed by hand, since a
// coroutine handle does not own its frame.
Engine::~Engine() {
    // Everything goes, persistent objects included, with their on_disable / on_destroy.
    for (auto& o : objects_) {
        // Parentless objects are enough, because queue_destroy takes the whole subtree.
        if (o && !o->transform().parent()) queue_destroy(o.get());
    }
    destroy_pending();
    for (auto& r : routines_) {
        if (r->handle) r->handle.destroy();
    }
    routines_.clear();
    invokes_.clear();
    physics_.reset();
    service_order_.clear();
    services_.clear();
}

// ---------------------------------------------------------------------------------------------
// Frames

void Engine::frame(double real_dt) {
    in_frame_ = true;
    ++time_.frame_count;
    ++stats_.frames;
    time_.unscaled_delta_time = static_cast<float>(real_dt);
    time_.unscaled_time += real_dt;
    const double scale = time_.held ? 0.0 : double{time_.time_scale};
    // The cap applies before the scale: with a cap of 0.1 s, a 0.5 s hitch at half speed moves
    // game time by 0.05 s, while unscaled time takes the full 0.5 s.
    const double game_dt = std::min<double>(real_dt, time_.maximum_delta_time) * scale;
    time_.delta_time = static_cast<float>(game_dt);
    time_.time += game_dt;

    // 1. input
    input_.begin_frame();
    if (backend_) backend_->poll_input(*this);
    if (input_script_) input_script_(*this);
    input_.end_frame_input(static_cast<float>(real_dt));
    // By index: a service's frame work may make another service (the list grows under it).
    for (size_t i = 0; i < service_order_.size(); ++i) service_order_[i]->frame_begin(*this);

    // Ahead of physics, so that a component has had on_first_frame before its first
    // on_physics_step.
    run_first_frames();                                                                // 2
    run_physics();                                                                     // 3
    run_pass("on_frame", Component::kSkipFrame, [](Component* c) { c->on_frame(); });  // 4
    resume_routines(false);                                                            // 5
    run_invokes();
    // From here to the end of drawing, bodies stand between their last two steps.
    physics_->show_interpolated_poses(
        static_cast<float>(physics_accumulator_ / time_.fixed_delta_time));
    run_pass("on_late_frame", Component::kSkipLateFrame,
             [](Component* c) { c->on_late_frame(); });  // 6
    if (backend_) backend_->render(*this);               // 7
    run_pass("on_overlay", Component::kSkipOverlay, [](Component* c) { c->on_overlay(); });
    if (backend_) backend_->present(*this);
    // End-of-frame routines run after this, so they read the poses of the simulation and not the
    // blended ones used for drawing.
    physics_->restore_step_poses();
    resume_routines(true);  // 8
    destroy_pending();      // 9
    // A switch frees the old scene, so it comes after the frame's passes and routines have
    // finished with it.
    advance_scene_loads();  // 10
    for (size_t i = 0; i < service_order_.size(); ++i) service_order_[i]->frame_end(*this);
    // Entries change places here, which is possible only because the routine and scheduled-call
    // lists are no longer being walked.
    compact();
    sweep_live();
    in_frame_ = false;
}

// Gives false, with a log line, both without a backend and when the backend could not read its
// screen.
bool Engine::capture_screen(ScreenImage& out) {
    if (backend_ && backend_->read_screen(out)) return true;
    log_error("There is no screen to read: the game runs headless");
    return false;
}

void Engine::run_frames(int n, double real_dt) {
    for (int i = 0; i < n && !quit_requested(); ++i) frame(real_dt);
}

void Engine::run_first_frames() {
    merge_pending_live();
    // Components enabled by these hooks lie outside `n`. Later passes of this frame may merge them
    // in, but skip them while started_ is false, so they begin next frame.
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (!c || !c->first_frame_queued_) continue;
        c->first_frame_queued_ = false;
        if (c->destroy_queued_ || !c->live_ || c->started_) continue;
        // Set before the call, so a hook that throws still counts as run and is not tried again.
        c->started_ = true;
        safe_call(c, "on_first_frame", [c] { c->on_first_frame(); });
    }
}

// Joining waits in pending_live_ for the next merge, while leaving takes effect at once. An entry
// in live_ becomes null instead of being erased, because a pass may be walking the list and later
// entries would shift under it.
void Engine::set_live(Component* c, bool live) {
    c->live_ = live;
    if (live) {
        pending_live_.push_back(c);
        return;
    }
    // Leaving is rare (a switch, a destroy), so a scan of the live list is cheap enough.
    if (auto p = std::find(live_.begin(), live_.end(), c); p != live_.end()) {
        *p = nullptr;
        live_has_holes_ = true;
        return;
    }
    std::erase(pending_live_, c);
}

// Keeps live_ sorted by seq_, so passes call hooks in order of registration however late a
// component was switched on. With 1, 4, 6 live and 5, 2 waiting, the list becomes 1, 2, 4, 5, 6.
void Engine::merge_pending_live() {
    if (pending_live_.empty()) return;
    // Both work lists keep their memory from merge to merge: a race switches checkpoints on
    // and off all the time and must not allocate for it.
    std::vector<Component*>& incoming = merge_incoming_;
    incoming.clear();
    incoming.swap(pending_live_);
    // The two lists trade buffers every merge; both keep the larger one's room.
    pending_live_.reserve(incoming.capacity());
    // A component may have come and gone (or come twice) while it waited.
    std::erase_if(incoming, [](const Component* c) { return !c->live_; });
    auto by_seq = [](const Component* a, const Component* b) { return a->seq_ < b->seq_; };
    std::sort(incoming.begin(), incoming.end(), by_seq);
    incoming.erase(std::unique(incoming.begin(), incoming.end()), incoming.end());
    // The merge compares through the pointers, so null entries have to be gone first.
    sweep_live();
    std::vector<Component*>& merged = merge_buffer_;
    merged.clear();
    // Room for every component there is: the live list can never be longer, so once a scene
    // and its pools are built, coming alive never grows it.
    merged.reserve(std::max(live_.size() + incoming.size(), components_.size()));
    std::merge(live_.begin(), live_.end(), incoming.begin(), incoming.end(),
               std::back_inserter(merged), by_seq);
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    live_.swap(merged);
}

void Engine::sweep_live() {
    if (!live_has_holes_) return;
    std::erase(live_, nullptr);
    live_has_holes_ = false;
}

void Engine::run_physics() {
    const double step = time_.fixed_delta_time;
    // Game time is saved up and spent in whole steps. With a fixed step of 0.02 s, a 0.05 s frame
    // runs two steps and carries 0.01 s over, which frame() passes on as a blend of 0.5. The step
    // must be above zero, or the loop would not end.
    physics_accumulator_ += time_.delta_time;
    const float frame_dt = time_.delta_time;
    while (physics_accumulator_ + kTimeEpsilon >= step) {
        physics_accumulator_ -= step;
        const auto whole_t0 = std::chrono::steady_clock::now();
        time_.in_physics_step = true;
        // Hooks read the fixed step as delta_time during a step; the frame's own value is put back
        // after the loop.
        time_.delta_time = static_cast<float>(step);
        run_pass("on_physics_step", Component::kSkipPhysicsStep,
                 [](Component* c) { c->on_physics_step(); });
        const auto t0 = std::chrono::steady_clock::now();
        physics_->step(static_cast<float>(step));
        // Counts the physics world alone; physics_step_seconds below also includes the
        // on_physics_step hooks.
        stats_.physics_world_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++stats_.physics_steps;
        time_.in_physics_step = false;
        stats_.physics_step_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - whole_t0).count();
    }
    // The epsilon may let a step start a hair early: 0.0199999 saved up against a step of 0.02
    // leaves -0.0000001, which would give a blend below zero.
    if (physics_accumulator_ < 0) physics_accumulator_ = 0;
    time_.delta_time = frame_dt;
}

template <typename Hook>
void Engine::run_pass(const char* name, uint8_t skip_bit, Hook hook) {
    merge_pending_live();
    // Components that come alive during the pass wait for the next one.
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        // Checked at each entry, because an earlier hook of this same pass may have destroyed or
        // disabled the component.
        if (!c || (c->skip_hooks_ & skip_bit) || !c->started_ || c->destroy_queued_ || !c->live_) {
            continue;
        }
        safe_call(c, name, [&] { hook(c); });
    }
}

void Engine::report_fault(Component* c, const char* hook, const char* what) {
    log_error(c->type_name() + " on \"" + c->object().name() + "\" failed in " + hook + ": " +
              what);
}

// Kind 0 is enter, 1 is stay, and other values are taken as exit. A component that has not had
// on_create yet gets no contacts.
void Engine::call_trigger(Component* c, int kind, Collider& other) {
    // Contacts reach components on active objects even when the component itself is disabled,
    // so that a trigger can switch its own component back on.
    if (!c->alive() || !c->created_ || !c->object().active_in_hierarchy()) return;
    switch (kind) {
        case 0:
            safe_call(c, "on_trigger_enter", [&] { c->on_trigger_enter(other); });
            break;
        case 1:
            safe_call(c, "on_trigger_stay", [&] { c->on_trigger_stay(other); });
            break;
        default:
            safe_call(c, "on_trigger_exit", [&] { c->on_trigger_exit(other); });
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Objects and component lifecycle

SceneObject* Engine::create_object(std::string name, Transform* parent) {
    // The engine owns the object. Growing the list moves only the unique_ptr, so the returned
    // pointer holds until destroy_pending frees the object.
    objects_.push_back(std::make_unique<SceneObject>(this, std::move(name)));
    SceneObject* obj = objects_.back().get();
    if (parent) obj->transform().set_parent(parent, false);
    return obj;
}

void Engine::register_component(Component* c) {
    // This number fixes the component's place in the passes. The new generation below shows that
    // component lists kept from earlier are out of date.
    c->seq_ = next_seq_++;
    components_.push_back(c);
    components_generation_ = next_components_generation();
}

// Brings a component into line with the state of its object; a repeated call with nothing changed
// does nothing. on_create runs once, when the object is first active, even if the component itself
// is disabled. on_enable and on_disable then follow the changes.
void Engine::activate_component(Component* c) {
    if (!c->alive()) return;
    SceneObject& o = c->object();
    const bool object_active = !o.destroyed() && o.active_in_hierarchy();
    if (object_active && !c->created_) {
        if (batch_depth_ > 0) {
            batch_queue_.push_back(c);
            return;
        }
        c->created_ = true;
        safe_call(c, "on_create", [c] { c->on_create(); });
        if (!c->alive()) return;  // it removed itself
    }
    // Worked out again instead of reusing object_active, because on_create may have switched the
    // object or the component off.
    const bool want = c->created_ && c->enabled_ && !o.destroyed() && o.active_in_hierarchy();
    if (want && !c->live_) {
        // Goes before the hook, so that an on_enable that switches its component off again finds
        // it live and gets the matching on_disable.
        set_live(c, true);
        if (!c->started_) c->first_frame_queued_ = true;
        safe_call(c, "on_enable", [c] { c->on_enable(); });
    } else if (!want && c->live_) {
        set_live(c, false);
        safe_call(c, "on_disable", [c] { c->on_disable(); });
    }
}

void Engine::end_creation_batch() {
    // Only the outermost end starts the queue: at depth 2 the first call just counts down to 1. A
    // call with no open batch is ignored.
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    while (!batch_queue_.empty()) {
        std::vector<Component*> queue;
        // Taken out before the walk, because a hook may instantiate a template and so fill
        // batch_queue_ again.
        queue.swap(batch_queue_);
        // The queue holds raw pointers: a hook may have destroyed a later entry, which then
        // still exists (destruction waits for the end of the frame) but reads as not alive.
        for (Component* c : queue) activate_component(c);
    }
}

void Engine::keep_across_loads(SceneObject& obj) {
    // The mark goes on the root, since unload_scene looks at parentless objects only and spares or
    // destroys each with all its children.
    SceneObject& root = obj.transform().root()->object();
    root.mark_persistent();
}

// Marks the object and everything below it right away, so that searches and passes skip them from
// here on. Null or an object already marked is ignored.
void Engine::queue_destroy(SceneObject* obj) {
    if (!obj || obj->destroyed_) return;
    std::vector<SceneObject*> stack{obj};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        o->invalidate_handle();
        o->transform().invalidate_handle();
        for (auto& c : o->components_) {
            c->destroy_queued_ = true;
            c->invalidate_handle();
        }
        for (Transform* child : o->transform().children()) stack.push_back(&child->object());
    }
    // Only the top is listed; destroy_pending walks down the subtree again.
    destroy_objects_.push_back(obj);
}

void Engine::queue_destroy(Component* c) {
    if (!c || c->destroy_queued_) return;
    c->destroy_queued_ = true;
    c->invalidate_handle();
    destroy_components_.push_back(c);
}

// The last calls a component gets. Its routines and scheduled calls are stopped before the hooks
// run. on_disable goes only to a live component, and on_destroy only to one that has had
// on_create.
void Engine::finish_component(Component* c) {
    stop_routines(c, {}, true);
    cancel_invokes(c, {}, true);
    if (c->live_) {
        set_live(c, false);
        safe_call(c, "on_disable", [c] { c->on_disable(); });
    }
    if (c->created_) safe_call(c, "on_destroy", [c] { c->on_destroy(); });
    // The next merge reads through these pointers, so a component about to be freed must not stay
    // in the list.
    std::erase(pending_live_, c);
}

void Engine::destroy_pending() {
    // on_destroy hooks may destroy more; a few rounds settle any sensible chain.
    for (int round = 0; round < 16 && (!destroy_objects_.empty() || !destroy_components_.empty());
         ++round) {
        // Both lists are taken out before hooks run, so what a hook destroys lands in the emptied
        // lists and is handled in the next round. Anything left after 16 rounds waits for the next
        // call.
        std::vector<Component*> comps;
        comps.swap(destroy_components_);
        std::vector<SceneObject*> roots;
        roots.swap(destroy_objects_);

        std::unordered_set<const Component*> dying_components;
        std::unordered_set<const SceneObject*> dying_objects;
        for (Component* c : comps) {
            if (c->object().destroyed()) continue;  // goes with its object below
            finish_component(c);
            dying_components.insert(c);
        }
        std::vector<SceneObject*> subtree;
        for (SceneObject* root : roots) {
            std::vector<SceneObject*> stack{root};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                // An object is reached twice when it and its parent were both queued; skipping the
                // second visit keeps its hooks from running again.
                if (!dying_objects.insert(o).second) continue;
                subtree.push_back(o);
                for (Transform* child : o->transform().children()) {
                    stack.push_back(&child->object());
                }
            }
        }
        for (SceneObject* o : subtree) {
            for (auto& c : o->components_) {
                finish_component(c.get());
                dying_components.insert(c.get());
            }
        }
        // The raw pointers have to leave this list before the components are freed below.
        std::erase_if(components_, [&](Component* c) { return dying_components.count(c) > 0; });
        components_generation_ = next_components_generation();
        for (Component* c : comps) {
            // Components of dying objects are freed with those objects, so only the ones whose
            // object lives on are removed singly.
            if (dying_components.count(c) && !dying_objects.count(&c->object())) {
                c->object().remove_component(c);
            }
        }
        // Taken out of the list in one pass (a whole scene going would otherwise search the
        // list once per object), then freed children first, so that no parent outlives the
        // pointers its children keep to it.
        std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> taken;
        taken.reserve(subtree.size());
        for (auto& p : objects_) {
            if (p && dying_objects.count(p.get())) {
                const SceneObject* key = p.get();
                taken.emplace(key, std::move(p));
            }
        }
        std::erase_if(objects_, [](const auto& p) { return p == nullptr; });
        for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) taken.erase(*it);
    }
}

void Engine::compact() {
    // Survivors slide down in their old order: of four routines with the second done, three stay
    // and one goes to the spares. Until the first gap an entry is moved onto itself, which leaves
    // a unique_ptr unchanged.
    size_t kept = 0;
    for (auto& r : routines_) {
        if (r->done && !r->running) {
            spare_routines_.push_back(std::move(r));
        } else {
            routines_[kept++] = std::move(r);
        }
    }
    routines_.resize(kept);
    kept = 0;
    for (auto& inv : invokes_) {
        if (inv->cancelled) {
            inv->owner = nullptr;
            inv->owner_ref = nullptr;
            inv->fn = nullptr;  // lets go of what the call held
            spare_invokes_.push_back(std::move(inv));
        } else {
            invokes_[kept++] = std::move(inv);
        }
    }
    invokes_.resize(kept);
}

namespace {

constexpr size_t kRoutineNameRoom = 40;  // longer than the names routines are started under

// A record (of a routine or a scheduled call) from the spares with every field afresh, or a
// new one when none waits. The name keeps the memory it had.
template <typename Record>
std::unique_ptr<Record> take_spare(std::vector<std::unique_ptr<Record>>& spares) {
    if (spares.empty()) return std::make_unique<Record>();
    std::unique_ptr<Record> r = std::move(spares.back());
    spares.pop_back();
    std::string kept = std::move(r->name);
    *r = Record{};
    r->name = std::move(kept);
    return r;
}

}  // namespace

// Makes records ahead, so that up to `n` routines and `n` scheduled calls can take theirs from the
// spares. A negative count is taken as zero.
void Engine::reserve_routines(int n) {
    const auto want = static_cast<size_t>(std::max(n, 0));
    routines_.reserve(want);
    spare_routines_.reserve(want);
    while (spare_routines_.size() < want) {
        spare_routines_.push_back(std::make_unique<Routine>());
        spare_routines_.back()->name.reserve(kRoutineNameRoom);
    }
    invokes_.reserve(want);
    spare_invokes_.reserve(want);
    while (spare_invokes_.size() < want) spare_invokes_.push_back(std::make_unique<Invoke>());
    // Frames of one size are seldom alive more than a few at once.
    routine_frames::stock(std::min<size_t>(want, 8));
}

// Gives the first match in order of creation, or null. Inactive objects and those queued for
// destruction are passed over, as in the tag searches below.
SceneObject* Engine::find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o && !o->destroyed() && o->name() == name && o->active_in_hierarchy()) return o.get();
    }
    return nullptr;
}

SceneObject* Engine::find_with_tag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o && !o->destroyed() && o->tag() == tag && o->active_in_hierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (o && !o->destroyed() && o->tag() == tag && o->active_in_hierarchy()) {
            out.push_back(o.get());
        }
    }
    return out;
}

// Unlike the searches above, this includes inactive objects.
std::vector<SceneObject*> Engine::all_objects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (o && !o->destroyed()) out.push_back(o.get());
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Templates

void Engine::register_template(std::string name, TemplateFactory factory) {
    // A second template under the same name replaces the first.
    templates_[std::move(name)] = std::move(factory);
}

bool Engine::has_template(std::string_view name) const {
    return templates_.find(name) != templates_.end();
}

const Engine::StoredAsset* Engine::find_asset(std::string_view name, std::type_index type) const {
    auto it = assets_.find(name);
    if (it == assets_.end()) {
        const auto maker = asset_makers_.find(name);
        if (maker == asset_makers_.end()) return nullptr;
        // A maker that asks for its own name finds neither asset nor maker and gets null, instead
        // of calling itself without end.
        const AssetMaker make = std::move(maker->second);
        asset_makers_.erase(maker);  // taken out first: made once, whatever the maker asks for
        // The entry is kept even when the maker gave nothing; later requests then get null without
        // another attempt.
        it = assets_.insert_or_assign(std::string(name), StoredAsset{make.type, make.make()}).first;
    }
    if (it->second.type != type) {
        // Two keys of one name with different types: the later reader gets null, loudly.
        log_error("The asset \"" + std::string(name) +
                  "\" is of another type than the one asked for");
        return nullptr;
    }
    return it->second.value ? &it->second : nullptr;
}

void Engine::report_missing_asset(std::string_view name) const {
    log_error("No asset \"" + std::string(name) + "\"; using a stand-in");
}

SceneObject* Engine::instantiate(std::string_view name, const Vec3& pos, const Quat& rot,
                                 Transform* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        log_error("No template named \"" + std::string(name) + "\"");
        return nullptr;
    }
    // Holds on_create and on_enable back until the factory has finished the object. Inside an
    // outer batch, such as a scene builder's, they wait for that one to end, so the object may be
    // returned before its hooks have run.
    begin_creation_batch();
    SceneObject* obj = create_object(std::string(name) + "(Clone)", parent);
    obj->transform().set_position_and_rotation(pos, rot);
    it->second(*obj);
    end_creation_batch();
    return obj;
}

// ---------------------------------------------------------------------------------------------
// Scenes

int Engine::register_scene(std::string name, SceneBuilder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
    // The index is the scene's place in the list: the first one registered gets 0, the next 1.
    return static_cast<int>(scenes_.size()) - 1;
}

// Of two scenes with the same name the first is found; -1 means there is none.
int Engine::build_index(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool Engine::load_scene(std::string_view name) {
    const int index = build_index(name);
    if (index < 0) {
        log_error("Scene \"" + std::string(name) + "\" is not in the build list");
        return false;
    }
    return load_scene(index);
}

bool Engine::load_scene(int index) {
    if (index < 0 || index >= scene_count()) {
        log_error("Scene with build index " + std::to_string(index) + " is not in the build list");
        return false;
    }
    // Only notes the request, so the caller's objects live on until advance_scene_loads at the end
    // of the frame. A later request before then replaces this one.
    pending_scene_ = index;
    return true;
}

std::shared_ptr<SceneLoad> Engine::load_scene_async(std::string_view name) {
    const int index = build_index(name);
    if (index < 0) {
        log_error("Scene \"" + std::string(name) + "\" is not in the build list");
        return nullptr;
    }
    return load_scene_async(index);
}

std::shared_ptr<SceneLoad> Engine::load_scene_async(int index) {
    if (index < 0 || index >= scene_count()) {
        log_error("Scene with build index " + std::to_string(index) + " is not in the build list");
        return nullptr;
    }
    auto load = std::make_shared<SceneLoad>();
    load->build_index = index;
    // Shared with the caller, who can follow the progress and hold the switch back through
    // allow_scene_activation.
    async_loads_.push_back(load);
    return load;
}

void Engine::advance_scene_loads() {
    std::vector<std::shared_ptr<SceneLoad>> finishing;
    for (auto& load : async_loads_) {
        // With three frames the step is 0.3, so progress from zero goes 0.3, 0.6, 0.9, and the
        // switch comes in the third frame.
        const float step = 0.9f / kAsyncLoadFrames;
        load->progress = std::min(0.9f, load->progress + step);
        // The margin absorbs float rounding in those sums. A load that may not activate yet stays
        // at 0.9 and is looked at again next frame.
        if (load->progress >= 0.9f - 1e-4f && load->allow_scene_activation) {
            // Takes the place of a load_scene request still waiting; when several loads are ready
            // together, the last in the list decides.
            pending_scene_ = load->build_index;
            finishing.push_back(load);
        }
    }
    std::erase_if(async_loads_, [&](const auto& l) {
        return std::find(finishing.begin(), finishing.end(), l) != finishing.end();
    });
    if (pending_scene_ < 0) return;
    const int index = pending_scene_;
    // Cleared before loading, so that a builder or hook asking for another scene leaves a request
    // for the next frame.
    pending_scene_ = -1;
    load_scene_now(index);
    for (auto& load : finishing) {
        load->progress = 1.0f;
        load->is_done = true;
    }
}

void Engine::unload_scene() {
    for (auto& o : objects_) {
        if (o && !o->destroyed() && !o->transform().parent() && !o->persistent()) {
            queue_destroy(o.get());
        }
    }
    // Run here and not left for the next frame, so that the old scene's last hooks come before the
    // physics reset and before the new scene is built.
    destroy_pending();
    physics_->reset();
    for (EngineService* s : service_order_) s->scene_unloaded(*this);
}

void Engine::load_scene_now(int index) {
    if (index < 0 || index >= scene_count()) {
        log_error("Scene with build index " + std::to_string(index) + " is not in the build list");
        return;
    }
    unload_scene();
    // Set between unloading and building: on_destroy hooks of the old scene still read the old
    // name, and hooks of the new scene read the new one.
    active_scene_ = scenes_[static_cast<size_t>(index)].name;
    active_scene_index_ = index;
    // With hooks held back to the end, an on_create can find objects that the builder made after
    // its own.
    begin_creation_batch();
    scenes_[static_cast<size_t>(index)].builder(*this);
    end_creation_batch();
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineId Engine::start_routine(Component* owner, TimedRoutine routine, std::string_view name) {
    if (!routine.valid()) return {};
    if (!owner->alive() || !owner->object().active_in_hierarchy()) {
        log_error("Routine of " + owner->type_name() + " cannot start: object \"" +
                  owner->object().name() + "\" is inactive");
        return {};
    }
    std::unique_ptr<Routine> r = take_spare(spare_routines_);
    r->id = next_routine_id_++;
    r->owner = owner;
    r->owner_ref = owner;
    r->name.assign(name);
    r->handle = routine.release();
    // The record lives on the heap, so this reference stays good when the routine starts others
    // and routines_ grows.
    Routine& ref = *r;
    routines_.push_back(std::move(r));
    // Runs the routine up to its first wait before returning; one that never waits has already
    // ended when the caller gets its id.
    resume(ref);
    return {ref.id};
}

void Engine::arm(Routine& r) {
    // The coroutine leaves its wait in the promise, and this moves it into the record. Amounts
    // become due times: at game time 10, a wait of 2 scaled seconds is due at 12.
    RoutineWait& w = r.handle.promise().wait;
    r.kind = w.kind;
    r.armed_frame = time_.frame_count;
    r.armed_in_end_of_frame = in_end_of_frame_;
    r.predicate = std::move(w.predicate);
    switch (w.kind) {
        case WaitKind::ScaledSeconds:
            r.until = time_.time + w.amount;
            break;
        case WaitKind::RealSeconds:
            r.until = time_.unscaled_time + w.amount;
            break;
        case WaitKind::Routine:
            if (w.child) {
                auto child = TimedRoutine::Handle::from_address(w.child.address());
                w.child = {};
                // The child becomes a routine of its own under the same owner. It stands after its
                // parent in routines_ and is visited later in a pass, so when it runs to its end
                // there, the parent goes on in the next frame.
                r.awaited = start_routine(r.owner, TimedRoutine(child), {}).value;
            } else {
                r.awaited = w.awaited_id;
            }
            break;
        default:
            break;
    }
    w = {};
}

void Engine::resume(Routine& r) {
    // While this is set, stop() only leaves a request, because destroying a coroutine that is not
    // suspended is undefined behaviour.
    r.running = true;
    r.handle.resume();
    r.running = false;
    auto& promise = r.handle.promise();
    // An exception ends this routine only: it is logged, and the finished coroutine is cleaned up
    // below.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            report_fault(r.owner, "routine", e.what());
        } catch (...) {
            report_fault(r.owner, "routine", "unknown exception");
        }
    }
    if (r.handle.done() || r.stop_requested) {
        end_routine(r);
        return;
    }
    arm(r);
}

void Engine::resume_routines(bool end_of_frame_phase) {
    in_end_of_frame_ = end_of_frame_phase;
    // Routines started during this pass lie beyond `n`; start_routine has already run them to
    // their first wait.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Routine& r = *routines_[i];
        if (r.done || r.running) continue;
        if (!r.owner_ref) {
            end_routine(r);
            continue;
        }
        bool ready = false;
        if (end_of_frame_phase) {
            // A wait begun in on_frame of frame 7 ends at the close of frame 7; one begun in the
            // end-of-frame phase of frame 7 lasts until frame 8.
            ready = r.kind == WaitKind::EndOfFrame &&
                    (r.armed_frame < time_.frame_count || !r.armed_in_end_of_frame);
        } else if (r.kind != WaitKind::EndOfFrame && r.armed_frame < time_.frame_count) {
            switch (r.kind) {
                case WaitKind::ScaledSeconds:
                    ready = time_.time + kTimeEpsilon >= r.until;
                    break;
                case WaitKind::RealSeconds:
                    ready = time_.unscaled_time + kTimeEpsilon >= r.until;
                    break;
                case WaitKind::Until: {
                    Component* owner = r.owner;
                    // A missing predicate counts as fulfilled, and one that throws leaves `ready`
                    // false.
                    safe_call(owner, "routine", [&] { ready = !r.predicate || r.predicate(); });
                    break;
                }
                case WaitKind::Routine:
                    ready = !routine_running({r.awaited});
                    break;
                default:
                    ready = true;
                    break;
            }
        }
        if (ready) resume(r);
    }
    in_end_of_frame_ = false;
}

void Engine::end_routine(Routine& r) {
    // Needs a suspended coroutine. The record stays in routines_ until compact(), so indexes and
    // references held further up the call stack remain good.
    r.done = true;
    if (r.handle) r.handle.destroy();
    r.handle = {};
}

void Engine::stop(Routine& r) {
    // A routine that stops itself is torn down once it has suspended again.
    if (r.running) {
        r.stop_requested = true;
    } else {
        end_routine(r);
    }
}

// With `all` set the name is ignored.
void Engine::stop_routines(Component* owner, std::string_view name, bool all) {
    for (auto& r : routines_) {
        if (r->done || r->owner != owner) continue;
        if (!all && r->name != name) continue;
        stop(*r);
    }
}

void Engine::stop_routine(RoutineId id) {
    for (auto& r : routines_) {
        if (r->id == id.value && !r->done) stop(*r);
    }
}

bool Engine::routine_running(RoutineId id) const {
    for (const auto& r : routines_) {
        // A routine told to stop counts as over even while it runs its last stretch, and so does
        // an id that has left the list.
        if (r->id == id.value) return !r->done && !r->stop_requested;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Scheduled calls

void Engine::add_invoke(Component* owner, std::string name, double after, double period,
                        std::function<void()> fn) {
    std::unique_ptr<Invoke> inv = take_spare(spare_invokes_);
    inv->owner = owner;
    inv->owner_ref = owner;
    inv->name = std::move(name);
    // Counted in game time, so a paused game holds the call back. A negative delay is taken as
    // zero, and even then the call waits for run_invokes.
    inv->next = time_.time + std::max(0.0, after);
    inv->period = period;
    inv->fn = std::move(fn);
    invokes_.push_back(std::move(inv));
}

void Engine::run_invokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        Invoke& inv = *invokes_[i];
        if (inv.cancelled) continue;
        if (!inv.owner_ref) {
            inv.cancelled = true;
            continue;
        }
        if (time_.time + kTimeEpsilon < inv.next) continue;
        if (inv.period > 0) {
            // Counted from the due time, not from now, so lateness does not add up: a call due at
            // 1.0 with period 0.5 that runs at 1.02 is next due at 1.5. An entry runs at most once
            // a frame.
            inv.next += inv.period;
        } else {
            // Marked before the call, so is_invoking no longer counts it and the function may
            // schedule itself anew.
            inv.cancelled = true;
        }
        // Entries are only freed at the end of the frame, so the call may cancel itself.
        safe_call(inv.owner, "scheduled call", [&] { inv.fn(); });
    }
}

// Also works from inside a scheduled call: an entry cancelled there is skipped when its turn
// comes.
void Engine::cancel_invokes(Component* owner, std::string_view name, bool all) {
    for (auto& inv : invokes_) {
        if (inv->owner == owner && (all || inv->name == name)) inv->cancelled = true;
    }
}

bool Engine::is_invoking(const Component* owner, std::string_view name) const {
    for (const auto& inv : invokes_) {
        // An empty name matches whatever the owner has scheduled.
        if (inv->owner == owner && !inv->cancelled && (name.empty() || inv->name == name)) {
            return true;
        }
    }
    return false;
}

}  // namespace pitlane
