/* Preloaded into the player by cpu_phases.sh: writes the monotonic time of
 * every buffer swap, in nanoseconds, one per line, to the file named by
 * QM_SWAP_TIMES, so that frame intervals can be measured from outside
 * without touching the program. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void *window);

void SDL_GL_SwapWindow(void *window)
{
    static SwapFn real;
    static int fd = -2;
    if (!real)
        real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (fd == -2) {
        const char *name = getenv("QM_SWAP_TIMES");
        fd = name ? open(name, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    }
    real(window);
    if (fd >= 0) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        dprintf(fd, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    }
}
