// The vehicle package's single-instance base for screen components (the wheel-tuning screen
// derives from it): the first live copy in the engine is the instance, a later copy removes
// itself when created, and the instance reads as empty once its object is destroyed.
#pragma once

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/single_instance.h"

namespace pitlane {

template <typename T>
class VehicleSingleton : public Component {
  public:
    // The live instance, or nullptr.
    static T* Instance() { return instance_.get(); }

  protected:
    void on_create() override {
        if (keep_single_instance(instance_, static_cast<T&>(*this))) on_instance_create();
    }
    // What a derived component does on creation, run only on the instance that stays.
    virtual void on_instance_create() {}

  private:
    static inline Ref<T> instance_;
};

}  // namespace pitlane
