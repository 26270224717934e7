/* Preloaded into the pitlane executable by the saved-game tests: counts every call that changes
 * the saved game's files (prefs.sqlite3 and its -wal / -shm: writes, truncations, removals) and,
 * when PITLANE_KILL_AT=N, dies by SIGKILL just before the Nth one, as a kill at that moment
 * would leave the files. PITLANE_FULL_AT=N fills the disk instead: from the Nth call on, every
 * write fails with ENOSPC (truncations and removals, which free space, still work).
 * PITLANE_WRITE_COUNT=FILE receives the count when the process exits. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long kill_at = -1;
static long full_at = -1;
static long count = 0;

static void __attribute__((constructor)) shim_init(void) {
    const char* at = getenv("PITLANE_KILL_AT");
    if (at && *at) kill_at = strtol(at, NULL, 10);
    const char* full = getenv("PITLANE_FULL_AT");
    if (full && *full) full_at = strtol(full, NULL, 10);
}

static void __attribute__((destructor)) shim_fini(void) {
    const char* file = getenv("PITLANE_WRITE_COUNT");
    if (!file || !*file) return;
    FILE* f = fopen(file, "w");
    if (!f) return;
    fprintf(f, "%ld\n", count);
    fclose(f);
}

static int is_save_name(const char* path) {
    const char* base = strrchr(path, '/');
    base = base ? base + 1 : path;
    return strncmp(base, "prefs.sqlite3", 13) == 0;
}

static int is_save_fd(int fd) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = 0;
    return is_save_name(path);
}

static void change_point(void) {
    if (++count == kill_at) raise(SIGKILL);
}

/* A write to the save: 1 when the disk is full by now (errno is then set). */
static int write_point(int fd) {
    if (!is_save_fd(fd)) return 0;
    change_point();
    if (full_at > 0 && count >= full_at) {
        errno = ENOSPC;
        return 1;
    }
    return 0;
}

#define REAL(name)                        \
    static __typeof__(name)* real = NULL; \
    if (!real) real = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* buf, size_t n) {
    REAL(write);
    if (write_point(fd)) return -1;
    return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) {
    REAL(pwrite);
    if (write_point(fd)) return -1;
    return real(fd, buf, n, off);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t off) {
    REAL(pwrite64);
    if (write_point(fd)) return -1;
    return real(fd, buf, n, off);
}

ssize_t writev(int fd, const struct iovec* iov, int cnt) {
    REAL(writev);
    if (write_point(fd)) return -1;
    return real(fd, iov, cnt);
}

ssize_t pwritev(int fd, const struct iovec* iov, int cnt, off_t off) {
    REAL(pwritev);
    if (write_point(fd)) return -1;
    return real(fd, iov, cnt, off);
}

int ftruncate(int fd, off_t len) {
    REAL(ftruncate);
    if (is_save_fd(fd)) change_point();
    return real(fd, len);
}

int ftruncate64(int fd, off64_t len) {
    REAL(ftruncate64);
    if (is_save_fd(fd)) change_point();
    return real(fd, len);
}

int unlink(const char* path) {
    REAL(unlink);
    if (is_save_name(path)) change_point();
    return real(path);
}
