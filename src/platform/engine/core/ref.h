// Weak, generation-checked handles to objects and components.
//
// Every SceneObject and Component takes a slot in one process-wide table when it is made. A
// Ref<T> keeps the slot index and the generation it saw; destroying the target bumps the slot's
// generation at once, so every Ref to it reads as empty from that moment on, although the memory
// itself goes away only at the end of the frame. Slots are recycled with a new generation, so a
// stale Ref never reaches a newer occupant.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pitlane {

// Thrown when a hook follows an empty reference. The frame loop catches it, logs one line
// naming the component and hook, and goes on, so a missing scene setting never stops the game.
class EmptyRefError : public std::runtime_error {
  public:
    explicit EmptyRefError(const std::string& what) : std::runtime_error(what) {}
};

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
    bool operator==(const Handle&) const = default;
};

class HandleTable {
  public:
    static HandleTable& get();

    Handle acquire(void* target);
    // The target is gone (or going): every handle to it reads as empty from now on.
    void invalidate(Handle h);
    // The slot may be reused; must follow invalidate.
    void release(Handle h);

    void* resolve(Handle h) const {
        if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }

  private:
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// Anything a Ref can point at carries its handle.
class Referable {
  public:
    Referable() : handle_(HandleTable::get().acquire(this)) {}
    Referable(const Referable&) = delete;
    Referable& operator=(const Referable&) = delete;
    virtual ~Referable() {
        HandleTable::get().invalidate(handle_);
        HandleTable::get().release(handle_);
    }
    Handle handle() const { return handle_; }
    // True while not destroyed; false from the moment destroy is asked for.
    bool alive() const { return HandleTable::get().resolve(handle_) != nullptr; }

    // Engine internals: the target is being destroyed; Refs to it read as empty from now on.
    void invalidate_handle() { HandleTable::get().invalidate(handle_); }

  private:
    Handle handle_;
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Referable*>(target)->handle() : Handle{}) {
        ptr_ = target;
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or nullptr once it was destroyed (or never set).
    T* get() const { return HandleTable::get().resolve(handle_) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }

    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        handle_ = {};
        ptr_ = nullptr;
    }

  private:
    T* checked() const {
        T* p = get();
        if (!p) throw EmptyRefError("empty reference");
        return p;
    }
    Handle handle_;
    T* ptr_ = nullptr;
};

}  // namespace pitlane
