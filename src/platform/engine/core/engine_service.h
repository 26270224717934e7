// Something the engine keeps for the whole run and tells about frames and scene changes
// (audio mixer, UI state, render settings, the vehicle registry...). Made on first use through
// Engine::service<T>(), which passes the engine to its constructor.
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
