// SceneLoadSlot: the one scene load the ad manager's loading screen follows. Storing a new load
// over one that has not finished cancels the old one, so two quick presses (retry, then exit)
// end in the scene asked for last and never switch twice.
#pragma once

#include <memory>

#include "platform/engine/core/engine.h"

namespace pitlane::ads {

class SceneLoadSlot {
  public:
    SceneLoadSlot& operator=(std::shared_ptr<SceneLoad> next) {
        if (load_ && load_ != next && !load_->is_done) load_->allow_scene_activation = false;
        load_ = std::move(next);
        return *this;
    }
    SceneLoad* get() const { return load_.get(); }
    SceneLoad* operator->() const { return load_.get(); }
    explicit operator bool() const { return static_cast<bool>(load_); }
    const std::shared_ptr<SceneLoad>& handle() const { return load_; }

  private:
    std::shared_ptr<SceneLoad> load_;
};

}  // namespace pitlane::ads
