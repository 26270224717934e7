// "A later copy removes itself": components of which one copy runs at a time (the money display,
// the race HUD, the vehicle scene manager, the ad and game managers, menus...) keep a static
// `instance` and call these from their hooks:
//
//   void on_create() override {
//       if (!keep_single_instance(instance, *this)) return;  // a copy: it is going away
//       ...
//   }
//   void on_destroy() override { release_single_instance(instance, *this); }
//
// The first copy created becomes the instance. A copy created while the instance lives in the
// same engine destroys itself at once (it reads as empty from then on). The instance reads as
// empty once its object is destroyed, so the next copy created takes over. An instance left by
// another engine in the process (a test that keeps an engine alive beside another) is not this
// engine's business: the new copy takes over rather than give way to it.
#pragma once

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

// True when `self` is (now) the instance; false when it destroyed itself as a later copy.
template <typename T>
bool keep_single_instance(Ref<T>& instance, T& self) {
    if (T* current = instance.get();
        current && current != &self && &current->engine() == &self.engine()) {
        self.destroy();
        return false;
    }
    instance = &self;
    return true;
}

// Empties `instance` when it is `self`.
template <typename T>
void release_single_instance(Ref<T>& instance, const T& self) {
    if (instance.get() == &self) instance.reset();
}

}  // namespace pitlane
