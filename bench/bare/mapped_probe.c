/* Preloaded into a Qt program under X (LD_PRELOAD) by bench/run-bench.py: when the
 * X server first tells the program that one of its windows is mapped (MapNotify,
 * or an Expose should that come first), the probe writes the CLOCK_MONOTONIC time
 * and the CPU time the process has used, both in nanoseconds, and its peak
 * resident set (VmHWM, kB) to the file named by QUELLIN_MAPPED_PROBE_OUT and ends
 * the process. It sits between the
 * program and libxcb, so Quellin and the bare window are timed by the same
 * outside means and neither carries a hook of its own. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct {
    uint8_t response_type;
} event_head;

enum { Expose = 12, MapNotify = 19 };

static void report_if_mapped(const void *event) {
    if (event == NULL) return;
    const int type = ((const event_head *)event)->response_type & 0x7f;
    if (type != Expose && type != MapNotify) return;
    struct timespec now, cpu;
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    long peak_kb = -1;
    FILE *status = fopen("/proc/self/status", "r");
    if (status) {
        char line[256];
        while (fgets(line, sizeof line, status))
            if (strncmp(line, "VmHWM:", 6) == 0) peak_kb = strtol(line + 6, NULL, 10);
        fclose(status);
    }
    const char *out = getenv("QUELLIN_MAPPED_PROBE_OUT");
    if (out) {
        FILE *file = fopen(out, "w");
        if (file) {
            fprintf(file, "%lld %lld %ld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                    (long long)cpu.tv_sec * 1000000000LL + cpu.tv_nsec, peak_kb);
            fclose(file);
        }
    }
    _exit(0);
}

#define FORWARD(name, ...)                                      \
    static void *(*next)(void *) = NULL;                        \
    if (next == NULL) *(void **)&next = dlsym(RTLD_NEXT, name); \
    void *event = next(__VA_ARGS__);                            \
    report_if_mapped(event);                                    \
    return event;

void *xcb_wait_for_event(void *connection) { FORWARD("xcb_wait_for_event", connection) }
void *xcb_poll_for_event(void *connection) { FORWARD("xcb_poll_for_event", connection) }
void *xcb_poll_for_queued_event(void *connection) { FORWARD("xcb_poll_for_queued_event", connection) }
