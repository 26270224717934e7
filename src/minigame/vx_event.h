// The mini-game's event bus: components add handlers per event type and every raised event goes
// to the handlers of its exact type, in the order they were added, at once (a handler may raise
// another event; that one is delivered nested). A handler is a member function of a component;
// adding the same member of the same component again is a no-op, and a component that was
// destroyed without removing its handlers is skipped rather than called.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/core/ref.h"

namespace pitlane::minigame::Glintcube {

class vx_Event {
  public:
    // The one bus of the mini-game, made on first use, living for the whole process.
    static vx_Event& Global();

    template <typename T, typename Owner>
    void AddListener(Owner* owner, void (Owner::*method)(const T&)) {
        container<T>(true)->AddCallbackMethod(owner, method);
    }
    template <typename T, typename Owner>
    void RemoveListener(Owner* owner, void (Owner::*method)(const T&)) {
        if (auto* c = container<T>(false)) c->RemoveCallbackMethod(owner, method);
    }
    // Delivers `message` to the handlers of its type; a type nobody listens to is dropped.
    template <typename T>
    void DispatchEvent(const T& message) {
        auto it = eventContainer.find(typeid(T));
        if (it != eventContainer.end()) it->second->CastEvent(&message);
    }
    void Clear() { eventContainer.clear(); }
    // Handlers of T now registered (tests and diagnostics).
    template <typename T>
    int ListenerCount() {
        auto* c = container<T>(false);
        return c ? c->Count() : 0;
    }

    struct IEventContainer {
        virtual ~IEventContainer() = default;
        virtual void CastEvent(const void* message) = 0;
    };

    template <typename T>
    class EventContainer : public IEventContainer {
      public:
        template <typename Owner>
        void AddCallbackMethod(Owner* owner, void (Owner::*method)(const T&)) {
            std::string id = GetCallbackMethodId(owner, method);
            if (_dictionary.count(id)) return;
            _dictionary.emplace(id, Sender.size());
            Sender.push_back({std::move(id), Ref<Referable>(owner),
                              std::make_shared<const Handler>(
                                  [owner, method](const T& m) { (owner->*method)(m); })});
        }
        template <typename Owner>
        void RemoveCallbackMethod(Owner* owner, void (Owner::*method)(const T&)) {
            const std::string id = GetCallbackMethodId(owner, method);
            if (!_dictionary.erase(id)) return;
            for (auto& h : Sender) {
                if (h.id == id) h.fn = nullptr;  // swept once no dispatch walks the list
            }
            sweep();
        }
        // The declaring class, the member (by its address; C++ keeps no method names) and the
        // bound object, as one text.
        template <typename Owner>
        static std::string GetCallbackMethodId(Owner* owner, void (Owner::*method)(const T&)) {
            unsigned char bytes[sizeof(method)];
            std::memcpy(bytes, &method, sizeof(method));
            std::string id = typeid(Owner).name();
            static const char* hex = "0123456789abcdef";
            id += ':';
            for (unsigned char b : bytes) {
                id += hex[b >> 4];
                id += hex[b & 15];
            }
            id += ':';
            id += std::to_string(reinterpret_cast<std::uintptr_t>(owner));
            return id;
        }
        void CastEvent(const void* message) override {
            const T& m = *static_cast<const T*>(message);
            ++depth_;
            // By index: a handler may add or remove handlers while this runs.
            for (size_t i = 0; i < Sender.size(); ++i) {
                if (!Sender[i].fn || !Sender[i].owner) continue;
                // Held by a second owner: the entry may move if a handler adds one, or be
                // removed by the handler itself. Sharing it costs no allocation per event.
                const std::shared_ptr<const Handler> fn = Sender[i].fn;
                (*fn)(m);
            }
            --depth_;
            sweep();
        }
        int Count() const { return static_cast<int>(_dictionary.size()); }

      private:
        using Handler = std::function<void(const T&)>;
        struct Entry {
            std::string id;
            Ref<Referable> owner;  // empty once the listener is destroyed
            std::shared_ptr<const Handler> fn;
        };
        void sweep() {
            if (depth_ > 0) return;
            std::erase_if(Sender, [](const Entry& e) { return !e.fn; });
            size_t i = 0;
            for (auto& e : Sender) _dictionary[e.id] = i++;
        }
        std::map<std::string, size_t> _dictionary;
        std::vector<Entry> Sender;
        int depth_ = 0;
    };

  private:
    template <typename T>
    EventContainer<T>* container(bool make) {
        auto it = eventContainer.find(typeid(T));
        if (it == eventContainer.end()) {
            if (!make) return nullptr;
            it = eventContainer.emplace(typeid(T), std::make_unique<EventContainer<T>>()).first;
        }
        return static_cast<EventContainer<T>*>(it->second.get());
    }
    std::map<std::type_index, std::unique_ptr<IEventContainer>> eventContainer;
};

}  // namespace pitlane::minigame::Glintcube
