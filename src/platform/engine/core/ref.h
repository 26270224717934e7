// Weak, generation-checked handles to objects and components.
//
// Every SceneObject and Component takes a slot in its engine's handle table when it is made (a
// component when it is added to an object). A Ref<T> keeps the table, the slot index and the
// generation it saw; destroying the target bumps the slot's generation at once, so every Ref to
// it reads as empty from that moment on, although the memory itself goes away only at the end of
// the frame. Slots are recycled with a new generation, so a stale Ref never reaches a newer
// occupant. Each engine has a table of its own: two engines in one process never share slots,
// and a Ref that outlives its engine (a static instance) keeps the table, not the objects, and
// reads as empty.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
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

// One engine's slots. Shared by the engine and every Ref into it (counted, one thread), and
// freed by whichever lets go last.
class HandleTable {
  public:
    static HandleTable* create();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    void retain() { ++users_; }
    // Out of line on purpose: inlined into the many Ref copies that std::function makes, GCC 12
    // loses track of the count and warns of a use after free that cannot happen.
    void release_user();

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
    // Slots ever made (live or free): what a test reads to see that tables are apart.
    size_t slot_count() const { return slots_.size(); }

  private:
    HandleTable() = default;
    ~HandleTable() = default;
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    uint32_t users_ = 0;
};

// Anything a Ref can point at carries its handle.
class Referable {
  public:
    // Not in a table yet: a component until it is added to an object. Reads as not alive.
    Referable() = default;
    explicit Referable(HandleTable& table) { enter_table(table); }
    Referable(const Referable&) = delete;
    Referable& operator=(const Referable&) = delete;
    virtual ~Referable() {
        if (!table_) return;
        table_->invalidate(handle_);
        table_->release(handle_);
    }
    Handle handle() const { return handle_; }
    HandleTable* handle_table() const { return table_; }
    // True while not destroyed; false from the moment destroy is asked for.
    bool alive() const { return table_ && table_->resolve(handle_) != nullptr; }

    // Engine internals: takes a slot in `table` (once; later calls do nothing).
    void enter_table(HandleTable& table) {
        if (table_) return;
        table_ = &table;
        handle_ = table.acquire(this);
    }
    // Engine internals: the target is being destroyed; Refs to it read as empty from now on.
    void invalidate_handle() {
        if (table_) table_->invalidate(handle_);
    }

  private:
    HandleTable* table_ = nullptr;
    Handle handle_;
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (!target) return;
        const Referable* r = static_cast<const Referable*>(target);
        if (!r->handle_table()) return;
        table_ = r->handle_table();
        table_->retain();
        handle_ = r->handle();
        ptr_ = target;
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& o) : table_(o.table_), handle_(o.handle_), ptr_(o.ptr_) {
        if (table_) table_->retain();
    }
    Ref(Ref&& o) noexcept : table_(o.table_), handle_(o.handle_), ptr_(o.ptr_) {
        o.table_ = nullptr;
        o.handle_ = {};
        o.ptr_ = nullptr;
    }
    Ref& operator=(const Ref& o) {
        if (o.table_) o.table_->retain();
        if (table_) table_->release_user();
        table_ = o.table_;
        handle_ = o.handle_;
        ptr_ = o.ptr_;
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            if (table_) table_->release_user();
            table_ = o.table_;
            handle_ = o.handle_;
            ptr_ = o.ptr_;
            o.table_ = nullptr;
            o.handle_ = {};
            o.ptr_ = nullptr;
        }
        return *this;
    }
    ~Ref() {
        if (table_) table_->release_user();
    }

    // The target, or nullptr once it was destroyed (or never set).
    T* get() const { return table_ && table_->resolve(handle_) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }

    bool operator==(const Ref& o) const { return table_ == o.table_ && handle_ == o.handle_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        if (table_) table_->release_user();
        table_ = nullptr;
        handle_ = {};
        ptr_ = nullptr;
    }

  private:
    T* checked() const {
        T* p = get();
        if (!p) throw EmptyRefError("empty reference");
        return p;
    }
    HandleTable* table_ = nullptr;
    Handle handle_;
    T* ptr_ = nullptr;
};

}  // namespace pitlane
