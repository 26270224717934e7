// The engine: owns every scene object, runs the frame in its fixed order, and holds the
// services components reach (time, input, saved state, scenes, templates, assets, physics,
// random numbers). One Engine per run; tests make a fresh one per case.
//
// The frame, in order:
//   1. input for the frame is taken from the backend (real devices) and the script
//   2. components enabled since the last frame get on_first_frame
//   3. physics: whole 0.02 s steps of accumulated scaled time; each step runs on_physics_step,
//      steps the world and delivers trigger contacts
//   4. on_frame
//   5. routines whose wait is over resume; scheduled calls that are due run
//   6. on_late_frame
//   7. render, then the overlay pass (on_overlay), then present
//   8. routines waiting for the end of the frame resume
//   9. destroyed objects and components go away (on_disable, on_destroy)
//  10. a scene load that is due switches scenes
// Within a pass components run in creation order.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/asset_key.h"
#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/time.h"
#include "platform/engine/input/input.h"

namespace pitlane {

class PrefsStore;
class PhysicsWorld;
class Engine;

// The picture on the screen, read back: rows from the top, 4 bytes (RGBA) a pixel.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Window, devices and drawing; the headless run uses none.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual void poll_input(Engine&) {}
    virtual void render(Engine&) {}
    virtual void present(Engine&) {}
    virtual bool quit_requested() const { return false; }
    // The last presented frame; false when there is no screen to read.
    virtual bool read_screen(ScreenImage&) { return false; }
};

// Where the frame's time goes, summed since start-up (or the last reset); the benchmarks read it.
struct FrameStats {
    double physics_world_seconds = 0;  // inside the physics world's steps only
    double physics_step_seconds = 0;   // whole physics steps: the components' hooks and the world
    int64_t physics_steps = 0;
    int64_t frames = 0;
};

struct EngineConfig {
    std::optional<std::filesystem::path> data_dir;  // none: saved state in memory only
    uint64_t seed = 5489u;
    bool headless = true;
};

// Progress of an asynchronous scene load: rises from 0 to 1 over a few frames, then the scene
// switches at the end of that frame.
struct SceneLoad {
    int build_index = -1;
    float progress = 0;
    bool is_done = false;
    bool allow_scene_activation = true;
};

using SceneBuilder = std::function<void(Engine&)>;
using TemplateFactory = std::function<void(SceneObject& root)>;

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- frames ----
    // Runs one whole frame of `real_dt` seconds (headless: exactly 1/60).
    void frame(double real_dt = 1.0 / 60.0);
    void run_frames(int n, double real_dt = 1.0 / 60.0);
    void set_backend(Backend* b) { backend_ = b; }
    Backend* backend() const { return backend_; }
    // Runs after the backend's input each frame: tests and automation inject input here.
    void set_input_script(std::function<void(Engine&)> s) { input_script_ = std::move(s); }
    void quit() { quit_ = true; }
    bool quit_requested() const { return quit_ || (backend_ && backend_->quit_requested()); }
    bool headless() const { return config_.headless; }
    void set_headless(bool h) { config_.headless = h; }
    // Reads the screen (the last presented frame); false, with one error line, when headless.
    bool capture_screen(ScreenImage& out);
    const EngineConfig& config() const { return config_; }

    // ---- services ----
    const Time& time() const { return time_; }
    void set_time_scale(float s) { time_.time_scale = s < 0 ? 0 : s; }
    void hold_time(bool held) { time_.held = held; }
    void set_target_frame_rate(int fps) { time_.target_frame_rate = fps; }
    Input& input() { return input_; }
    PrefsStore& prefs() { return *prefs_; }
    Random& random() { return random_; }
    PhysicsWorld& physics() { return *physics_; }
    // Where this engine's objects and components keep their handles (see ref.h).
    HandleTable& handle_table() { return *handles_.table; }

    // Makes a service now, at its place in the frame: services run their frame hooks in the
    // order they were made. The game's start-up makes every one of them in one written list
    // (app/launch_options.cpp); one already made is returned as it is.
    template <typename T>
    T& add_service() {
        auto it = services_.find(typeid(T));
        if (it == services_.end()) {
            it = services_.emplace(typeid(T), std::make_unique<T>(*this)).first;
            service_order_.push_back(it->second.get());
        }
        return static_cast<T&>(*it->second);
    }
    // The service; an engine that skipped the start-up list (a test's bare engine) gets it
    // made here, after every service made before it.
    template <typename T>
    T& service() {
        auto it = services_.find(typeid(T));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        return add_service<T>();
    }

    // ---- objects ----
    SceneObject* create_object(std::string name, Transform* parent = nullptr);
    // Creation batch: components added inside it get on_create only when it closes, after
    // their settings were filled. Scene builders and templates run inside one.
    void begin_creation_batch() { ++batch_depth_; }
    void end_creation_batch();
    // Objects that live across scene loads (with their children).
    void keep_across_loads(SceneObject& obj);

    SceneObject* find(std::string_view name) const;
    SceneObject* find_with_tag(std::string_view tag) const;
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
    template <typename T>
    T* find_object_of_type() const {
        return find_object_of_type<T>([](const T*) { return true; });
    }
    // The first active one that `pred` accepts; builds no list.
    template <typename T, typename Pred>
    T* find_object_of_type(Pred&& pred) const {
        const TypedList<T>& list = of_type<T>();
        for (size_t i = 0; i < list.items.size(); ++i) {
            const Component* c = list.owners[i];
            if (!c->alive() || !c->object().active_in_hierarchy()) continue;
            if (pred(list.items[i])) return list.items[i];
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> find_objects_of_type() const {
        std::vector<T*> out;
        const TypedList<T>& list = of_type<T>();
        for (size_t i = 0; i < list.items.size(); ++i) {
            const Component* c = list.owners[i];
            if (c->alive() && c->object().active_in_hierarchy()) out.push_back(list.items[i]);
        }
        return out;
    }
    // Every component of type T (or derived) there is, in creation order, alive or not, on
    // active objects or not: the caller looks. Kept from one change of the component list to
    // the next, so a lookup every frame walks only its own type.
    template <typename T>
    const std::vector<T*>& components_of_type() const {
        return of_type<T>().items;
    }
    // Every live object in creation order, active or not.
    std::vector<SceneObject*> all_objects() const;
    // Live components in creation order (entries may be null until compacted).
    const std::vector<Component*>& all_components() const { return components_; }
    // Changes whenever all_components() gains or loses one, and is never the same for two
    // lists (of this engine or another): a list picked out of it stands while this does.
    uint64_t components_generation() const { return components_generation_; }

    // ---- templates and assets ----
    void register_template(std::string name, TemplateFactory factory);
    bool has_template(std::string_view name) const;
    // Builds a copy named "<template>(Clone)" at the pose (under `parent` when given).
    SceneObject* instantiate(std::string_view name, const Vec3& pos = {0, 0, 0},
                             const Quat& rot = {1, 0, 0, 0}, Transform* parent = nullptr);
    // Assets are looked up by typed keys (AssetKey<T>, declared once beside the asset's type):
    // the type comes with the key, so asking for the wrong type does not compile.
    template <typename T>
    void set_asset(AssetKey<T> key, std::shared_ptr<T> asset) {
        const auto maker = asset_makers_.find(key.name);
        if (maker != asset_makers_.end()) asset_makers_.erase(maker);
        assets_.insert_or_assign(std::string(key.name), StoredAsset{typeid(T), std::move(asset)});
    }
    // An asset made the first time it is asked for: a costly one (a synthesised sound) that
    // most runs never use costs nothing at start-up. An asset already there keeps its place.
    template <typename T>
    void set_asset_maker(AssetKey<T> key, std::function<std::shared_ptr<T>()> make) {
        if (assets_.find(key.name) != assets_.end()) return;
        auto made = [make = std::move(make)] { return std::shared_ptr<void>(make()); };
        asset_makers_.insert_or_assign(std::string(key.name),
                                       AssetMaker{typeid(T), std::move(made)});
    }
    // There, or to be made on first use.
    template <typename T>
    bool has_asset(AssetKey<T> key) const {
        return assets_.find(key.name) != assets_.end() ||
               asset_makers_.find(key.name) != asset_makers_.end();
    }
    // Null when nobody set it (an asset a launch option may leave out). One under the same name
    // with another type is a programming fault: one error line, and null.
    template <typename T>
    std::shared_ptr<T> asset(AssetKey<T> key) const {
        const StoredAsset* stored = find_asset(key.name, typeid(T));
        if (!stored) return nullptr;
        return std::static_pointer_cast<T>(stored->value);
    }
    // The asset, or `fallback` with one error line naming the missing key: for assets a scene
    // cannot do without, so that a missing one shows in the log instead of a quiet stand-in.
    template <typename T>
    std::shared_ptr<T> asset_or(AssetKey<T> key, std::shared_ptr<T> fallback) const {
        if (auto found = asset(key)) return found;
        report_missing_asset(key.name);
        return fallback;
    }

    // ---- scenes ----
    // Adds a scene to the build list; its build position is its index.
    int register_scene(std::string name, SceneBuilder builder);
    int build_index(std::string_view name) const;  // -1 when not in the build list
    int scene_count() const { return static_cast<int>(scenes_.size()); }
    const std::string& scene_name(int index) const { return scenes_.at(index).name; }
    // Switches at the end of this frame. False (with one error line) for an unknown scene.
    bool load_scene(std::string_view name);
    bool load_scene(int build_index);
    std::shared_ptr<SceneLoad> load_scene_async(std::string_view name);
    std::shared_ptr<SceneLoad> load_scene_async(int build_index);
    // Builds a scene right now (start-up, tests); the old one is unloaded first.
    void load_scene_now(int build_index);
    const std::string& active_scene_name() const { return active_scene_; }
    int active_scene_index() const { return active_scene_index_; }

    // ---- internals used by objects and components ----
    void register_component(Component* c);
    void activate_component(Component* c);  // bring its lifecycle up to date
    void queue_destroy(SceneObject* obj);
    void queue_destroy(Component* c);
    RoutineId start_routine(Component* owner, TimedRoutine routine, std::string_view name);
    // Makes room for `n` routines and scheduled calls at once, with coroutine frames of every
    // size class in stock, so that a scene that starts many of them together (a crash with its
    // shake, slow motion and camera fall) allocates nothing for it mid-game.
    void reserve_routines(int n);
    void stop_routines(Component* owner, std::string_view name, bool all);
    void stop_routine(RoutineId id);
    bool routine_running(RoutineId id) const;
    void add_invoke(Component* owner, std::string name, double after, double period,
                    std::function<void()> fn);
    void cancel_invokes(Component* owner, std::string_view name, bool all);
    bool is_invoking(const Component* owner, std::string_view name) const;
    // Runs one hook with fault isolation: a throw becomes one error line and the frame goes on.
    template <typename F>
    void safe_call(Component* c, const char* hook, F&& f);
    // Physics calls this to deliver contacts (it needs fault isolation too).
    void call_trigger(Component* c, int kind, Collider& other);
    bool in_frame() const { return in_frame_; }
    const FrameStats& stats() const { return stats_; }
    void reset_stats() { stats_ = {}; }

  private:
    struct Routine;
    struct Invoke;
    struct Scene {
        std::string name;
        SceneBuilder builder;
    };

    void run_first_frames();
    void set_live(Component* c, bool live);
    void merge_pending_live();
    void sweep_live();
    void run_physics();
    template <typename Hook>
    void run_pass(const char* name, uint8_t skip_bit, Hook hook);
    void resume_routines(bool end_of_frame_phase);
    void resume(Routine& r);
    void stop(Routine& r);
    void end_routine(Routine& r);
    void arm(Routine& r);
    void run_invokes();
    void destroy_pending();
    void destroy_now(SceneObject* obj);
    void finish_component(Component* c);
    void compact();
    void advance_scene_loads();
    void unload_scene();
    void report_fault(Component* c, const char* hook, const char* what);

    // Declared first, so that it goes last: every object releases its slot before it.
    struct OwnedHandleTable {
        HandleTable* table = HandleTable::create();
        OwnedHandleTable() = default;
        OwnedHandleTable(const OwnedHandleTable&) = delete;
        OwnedHandleTable& operator=(const OwnedHandleTable&) = delete;
        ~OwnedHandleTable() { table->release_user(); }
    };
    OwnedHandleTable handles_;
    EngineConfig config_;
    Time time_;
    Input input_;
    Random random_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<EngineService*> service_order_;
    Backend* backend_ = nullptr;
    std::function<void(Engine&)> input_script_;
    bool quit_ = false;
    bool in_frame_ = false;
    bool in_end_of_frame_ = false;
    double physics_accumulator_ = 0;
    FrameStats stats_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    uint64_t components_generation_ = 0;  // rises whenever components_ gains or loses one
    // The components of one type, picked out of components_ at some generation.
    struct TypedListBase {
        virtual ~TypedListBase() = default;
        uint64_t generation = ~0ull;
    };
    template <typename T>
    struct TypedList : TypedListBase {
        std::vector<T*> items;
        std::vector<const Component*> owners;  // the same components, as components
    };
    mutable std::unordered_map<std::type_index, std::unique_ptr<TypedListBase>> typed_;
    template <typename T>
    const TypedList<T>& of_type() const;
    // The passes walk only the live components (enabled, on active objects), in creation order.
    // Components that come alive wait in `pending_live_` until the next pass begins, so that no
    // pass sees its list shift under it; ones that leave are nulled in place and swept at the
    // end of the frame.
    std::vector<Component*> live_;
    std::vector<Component*> pending_live_;
    std::vector<Component*> merge_incoming_, merge_buffer_;  // merge_pending_live's work lists
    bool live_has_holes_ = false;
    uint64_t next_seq_ = 1;
    std::vector<Component*> batch_queue_;
    int batch_depth_ = 0;
    std::vector<SceneObject*> destroy_objects_;
    std::vector<Component*> destroy_components_;
    bool needs_compact_ = false;

    std::vector<std::unique_ptr<Routine>> routines_;
    // Records of ended routines, handed out again: starting one allocates nothing once the
    // game has run as many at once as it ever does.
    std::vector<std::unique_ptr<Routine>> spare_routines_;
    uint64_t next_routine_id_ = 1;
    std::vector<std::unique_ptr<Invoke>> invokes_;
    std::vector<std::unique_ptr<Invoke>> spare_invokes_;  // ended calls, handed out again

    std::vector<Scene> scenes_;
    std::string active_scene_;
    int active_scene_index_ = -1;
    int pending_scene_ = -1;
    std::vector<std::shared_ptr<SceneLoad>> async_loads_;

    std::map<std::string, TemplateFactory, std::less<>> templates_;
    struct StoredAsset {
        std::type_index type;
        std::shared_ptr<void> value;
    };
    struct AssetMaker {
        std::type_index type;
        std::function<std::shared_ptr<void>()> make;
    };
    using Assets = std::map<std::string, StoredAsset, std::less<>>;
    // Made now when a maker is due; null when absent or of another type (that one logged).
    const StoredAsset* find_asset(std::string_view name, std::type_index type) const;
    void report_missing_asset(std::string_view name) const;
    // Made on first use, hence mutable: asking for an asset does not change what it is.
    mutable Assets assets_;
    mutable std::map<std::string, AssetMaker, std::less<>> asset_makers_;
};

template <typename T>
const Engine::TypedList<T>& Engine::of_type() const {
    std::unique_ptr<TypedListBase>& slot = typed_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<TypedList<T>>();
    auto& list = static_cast<TypedList<T>&>(*slot);
    if (list.generation != components_generation_) {
        list.items.clear();
        list.owners.clear();
        for (Component* c : components_) {
            if (auto* t = c ? dynamic_cast<T*>(c) : nullptr) {
                list.items.push_back(t);
                list.owners.push_back(c);
            }
        }
        list.generation = components_generation_;
    }
    return list;
}

template <typename F>
void Engine::safe_call(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        report_fault(c, hook, e.what());
    } catch (...) {
        report_fault(c, hook, "unknown exception");
    }
}

}  // namespace pitlane
