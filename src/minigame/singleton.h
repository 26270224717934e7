// Singleton: the single-instance base of the mini-game's managers. The stored instance is used
// while it lives; otherwise the scene is searched: one copy becomes the instance, several are a
// scene fault (one error line, every copy's object destroyed, no instance), none makes a fresh
// object named after the class that carries one.
//
// Components reach it through T::Instance(engine): the lookup needs the engine that holds the
// scene. A component that was copied into a scene where an instance already lives is found by
// the search and handled as above.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

template <typename T>
class Singleton : public Component {
  public:
    static T* mInstance(Engine& engine) {
        if (T* t = _mInstance.get()) return t;
        std::vector<T*> found = engine.find_objects_of_type<T>();
        if (found.size() == 1) {
            _mInstance = found[0];
            return found[0];
        }
        if (found.size() > 1) {
            log_error(std::string("You have more than one ") + T::kClassName +
                      " in the scene. You only need 1, it's a singleton!");
            for (T* t : found) t->object().destroy();
            return _mInstance.get();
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

  private:
    static inline Ref<T> _mInstance;
};

}  // namespace pitlane
