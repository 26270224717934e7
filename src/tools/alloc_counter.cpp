/*
 * Replaces the program's allocation functions with ones that add to a single atomic counter and
 * then pass the request on to the real allocator. The preprocessor block picks one of two builds:
 * with the malloc family defined here, operator new leaves the counting to malloc; without it,
 * operator new counts for itself, so a new is counted once either way. The counter is never reset,
 * so a caller measures a stretch of work by subtracting two readings.
 */
#include "tools/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// The sanitizer runtime interposes malloc itself; a second definition here would hand it
// memory it never saw.
#if defined(__SANITIZE_ADDRESS__)
#define PITLANE_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define PITLANE_COUNT_MALLOC 0
#endif
#endif
#if !defined(PITLANE_COUNT_MALLOC) && defined(__GLIBC__)
// __GLIBC__ comes from the C library's headers, so this test has to stay below the includes.
#define PITLANE_COUNT_MALLOC 1
#endif
#ifndef PITLANE_COUNT_MALLOC
#define PITLANE_COUNT_MALLOC 0
#endif

namespace {
// Constant-initialised, so allocations made by static constructors before main are counted too.
std::atomic<uint64_t> g_allocations{0};

void count() {
    // Relaxed is enough because no other data is published through the counter; the add itself is
    // still atomic, so no thread's count is lost.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace pitlane::app {
uint64_t allocation_count() {
    return g_allocations.load(std::memory_order_relaxed);
}
bool counts_malloc() {
    return PITLANE_COUNT_MALLOC != 0;
}
}  // namespace pitlane::app

#if PITLANE_COUNT_MALLOC

// glibc's allocator under its own names; the public names below are ours and count.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) noexcept {
    count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) noexcept {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) noexcept {
    // realloc(p, 0) frees; everything else may allocate.
    if (size != 0 || !p) count();
    return __libc_realloc(p, size);
}
void* reallocarray(void* p, size_t n, size_t size) noexcept {
    size_t bytes;
    if (__builtin_mul_overflow(n, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    // Not counted here, since the realloc above does it.
    return realloc(p, bytes);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) noexcept {
    count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    // The alignment must be a power of two: 16 & 15 is 0 and passes, 24 & 23 is 16 and is refused.
    // Errors are returned, and *out stays untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    count();
    void* p = __libc_memalign(alignment, size);
    if (!p && size != 0) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) noexcept {
    count();
    return __libc_valloc(size);
}
void* pvalloc(size_t size) noexcept {
    count();
    return __libc_pvalloc(size);
}
}  // extern "C"

namespace {
// malloc counts it already.
void* new_alloc(std::size_t size) {
    // operator new must return a non-null pointer even for zero bytes, while malloc(0) may return
    // null, which would be taken for exhaustion below.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

#else

namespace {
void* new_alloc(std::size_t size) {
    // malloc is not ours in this build, so the count is taken here.
    count();
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

#endif

void* operator new(std::size_t size) {
    return new_alloc(size);
}
void* operator new[](std::size_t size) {
    return new_alloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return new_alloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return new_alloc(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
