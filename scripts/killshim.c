/* Preloaded into the program by scripts/killtrials.sh: the KILLSHIM_WRITE-th write() to a file below
 * KILLSHIM_DIR writes only part of its buffer (KILLSHIM_SEED picks how much) and the process is killed
 * on the spot, as a power cut in the middle of a file write would leave it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static ssize_t (*real_write)(int, const void*, size_t);
static long countdown = -1;
static unsigned long seed;
static const char* dir;
static size_t dir_len;

__attribute__((constructor)) static void killshim_init(void) {
    real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    const char* n = getenv("KILLSHIM_WRITE");
    const char* s = getenv("KILLSHIM_SEED");
    dir = getenv("KILLSHIM_DIR");
    countdown = n ? atol(n) : -1;
    seed = s ? strtoul(s, NULL, 10) : 0;
    dir_len = dir ? strlen(dir) : 0;
}

static int below_dir(int fd) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t len = readlink(link, path, sizeof path - 1);
    if (len <= 0)
        return 0;
    path[len] = '\0';
    return strncmp(path, dir, dir_len) == 0;
}

ssize_t write(int fd, const void* buf, size_t n) {
    if (countdown > 0 && dir_len > 0 && n > 0 && below_dir(fd) &&
        __atomic_sub_fetch(&countdown, 1, __ATOMIC_SEQ_CST) == 0) {
        real_write(fd, buf, (size_t)(seed % n));
        raise(SIGKILL);
    }
    return real_write(fd, buf, n);
}
