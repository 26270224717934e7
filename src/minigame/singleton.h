// Singleton: the single-instance base of the mini-game's managers, on the engine's helper: the
// first copy made is the instance, a later copy says so in one error line and removes itself
// (the running one, with its score, stays). T::Instance(engine) also finds an instance that has
// not been created yet (a component made in the same scene batch), and makes one, on an object
// named after the class, when the scene has none.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/single_instance.h"

namespace pitlane::minigame {

template <typename T>
class Singleton : public Component {
  public:
    static T* mInstance(Engine& engine) {
        if (T* t = _mInstance.get(); t && &t->engine() == &engine) return t;
        std::vector<T*> found = engine.find_objects_of_type<T>();
        if (found.size() > 1) {
            duplicate_line();
            for (size_t i = 1; i < found.size(); ++i) found[i]->object().destroy();
        }
        if (!found.empty()) {
            _mInstance = found[0];
            return found[0];
        }
        SceneObject* obj = engine.create_object(T::kClassName);
        T* made = obj->add<T>();
        _mInstance = made;
        return made;
    }
    static void set_mInstance(Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) {
            _mInstance = t;
        } else {
            _mInstance.reset();
        }
    }
    static T* Instance(Engine& engine) { return mInstance(engine); }

  protected:
    void on_create() final {
        T& self = static_cast<T&>(*this);
        if (T* current = _mInstance.get();
            current && current != &self && &current->engine() == &engine()) {
            duplicate_line();
        }
        if (!keep_single_instance(_mInstance, self)) return;
        on_instance_create();
    }
    void on_destroy() final {
        const bool was_instance = _mInstance.get() == static_cast<const T*>(this);
        release_single_instance(_mInstance, static_cast<const T&>(*this));
        if (was_instance) on_instance_destroy();
    }
    // What a derived component does when created and destroyed, on the instance that stays.
    virtual void on_instance_create() {}
    virtual void on_instance_destroy() {}

  private:
    static void duplicate_line() {
        log_error(std::string("You have more than one ") + T::kClassName +
                  " in the scene. You only need 1, it's a singleton!");
    }
    static inline Ref<T> _mInstance;
};

}  // namespace pitlane::minigame
