// Something the engine keeps for the whole run and tells about frames and scene changes
// (audio mixer, UI state, render settings, the vehicle registry...). The game makes every one at
// start-up, in one written list (app::start_services), with Engine::add_service<T>(), which
// passes the engine to its constructor; their hooks run in that order. An engine without the
// list (a test's) gets one made by Engine::service<T>() when it is first asked for.
#pragma once

namespace pitlane {

class Engine;

class EngineService {
  public:
    virtual ~EngineService() = default;
    virtual void frame_begin(Engine&) {}
    virtual void frame_end(Engine&) {}
    virtual void scene_unloaded(Engine&) {}
};

}  // namespace pitlane
