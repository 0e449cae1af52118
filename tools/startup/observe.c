/* Watches a program start from outside, on the same X server: starts it,
 * notes when its first top-level window is mapped and when the window's
 * centre first shows the expected colour (the first paint, seen through
 * the window's Damage events), then stops the program at once and reads
 * its resident memory, page faults and the CPU time of the whole process
 * (which a busy machine stretches less than the wall clock; reaped with
 * the process when it is ended, threads that had already finished
 * included) as they were at that paint. Prints one line:
 *   map_ms=… paint_ms=… rss_kb=… faults=… run_ms=…
 * Usage: observe RRGGBB program [args…]
 * With OBSERVE_SMAPS=file set, the program's /proc/PID/smaps at that paint
 * is copied to the file (tools/startup/rss-by-mapping.sh sums it up). */
#include <stdio.h>
#include <stdlib.h>

#include "watch.h"

/* Copies the stopped program's memory map, with each mapping's resident
 * size, before it is ended. */
static void copy_smaps(pid_t pid, const char* to) {
    char from[64];
    snprintf(from, sizeof from, "/proc/%d/smaps", (int)pid);
    FILE* in = fopen(from, "r");
    FILE* out = fopen(to, "w");
    if (in && out) {
        char buf[65536];
        for (size_t n; (n = fread(buf, 1, sizeof buf, in)) > 0;) fwrite(buf, 1, n, out);
    }
    if (in) fclose(in);
    if (out) fclose(out);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: observe RRGGBB program [args...]\n");
        return 2;
    }
    const long want = strtol(argv[1], NULL, 16);
    struct watch w;
    if (watch_open(&w) != 0 || watch_spawn(&w, argv + 2) != 0) return 2;
    const double until = w.t0 + 20000;
    double paint_ms = -1;
    for (enum watch_seen s; paint_ms < 0 && (s = watch_next(&w, until)) != SEEN_NOTHING;) {
        /* The window may have been painted before its map was seen. */
        if ((s == SEEN_MAP || s == SEEN_DAMAGE) && watch_pixel(&w, w.w / 2, w.h / 2) == want)
            paint_ms = now_ms() - w.t0;
    }
    long rss, nfaults;
    watch_freeze(&w, &rss, &nfaults);
    const char* smaps = getenv("OBSERVE_SMAPS");
    if (smaps && *smaps) copy_smaps(w.pid, smaps);
    double run_ms;
    watch_end_cpu(&w, &run_ms);
    printf("map_ms=%.3f paint_ms=%.3f rss_kb=%ld faults=%ld run_ms=%.3f\n", w.map_ms, paint_ms, rss,
           nfaults, run_ms);
    return paint_ms < 0 ? 1 : 0;
}
