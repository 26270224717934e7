/*
 * Recycles coroutine frames through free lists kept per thread, one list for each power-of-two
 * size class. take pops a block or allocates one of the full class size, and give_back uses the
 * byte count to find the list again, so both calls need the same count. A block given back on
 * another thread joins that thread's lists.
 */
#include "platform/engine/core/routine.h"

#include <array>
#include <new>

namespace pitlane::routine_frames {

namespace {

// Classes of 64, 128, 256, ... bytes; bigger frames than the last class use the heap directly.
constexpr std::size_t kSmallest = 64;
constexpr std::size_t kClasses = 8;

// The link is stored in the idle block's own first bytes, so a waiting block costs no extra
// memory; whatever the frame held there is overwritten.
struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::array<FreeBlock*, kClasses> free{};
    std::array<std::size_t, kClasses> count{};  // blocks on each list
    std::size_t from_heap = 0;
    ~Lists() {
        for (FreeBlock* head : free) {
            while (head) {
                FreeBlock* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }
};

Lists& lists() {
    thread_local Lists l;
    return l;
}

// The class holding `bytes`, or kClasses when none does.
std::size_t class_of(std::size_t bytes) {
    std::size_t c = 0;
    for (std::size_t size = kSmallest; c < kClasses; ++c, size <<= 1) {
        if (bytes <= size) return c;
    }
    return kClasses;
}

}  // namespace

void* take(std::size_t bytes) {
    const std::size_t c = class_of(bytes);
    Lists& l = lists();
    // Counted up front and taken back below when a listed block is reused.
    ++l.from_heap;
    if (c == kClasses) return ::operator new(bytes);
    if (FreeBlock* f = l.free[c]) {
        --l.from_heap;
        l.free[c] = f->next;
        --l.count[c];
        return f;
    }
    // Allocates the whole class size, so the block can later serve any request of its class: 100
    // bytes falls in class 1 and gets 64 << 1 = 128.
    return ::operator new(kSmallest << c);
}

void give_back(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t c = class_of(bytes);
    if (c == kClasses) {
        ::operator delete(block);
        return;
    }
    auto* f = static_cast<FreeBlock*>(block);
    Lists& l = lists();
    f->next = l.free[c];
    l.free[c] = f;
    ++l.count[c];
}

std::size_t heap_blocks() {
    return lists().from_heap;
}

void stock(std::size_t per_class) {
    Lists& l = lists();
    std::size_t size = kSmallest;
    for (std::size_t c = 0; c < kClasses; ++c, size <<= 1) {
        while (l.count[c] < per_class) {
            auto* f = static_cast<FreeBlock*>(::operator new(size));
            f->next = l.free[c];
            l.free[c] = f;
            ++l.count[c];
        }
    }
}

}  // namespace pitlane::routine_frames
