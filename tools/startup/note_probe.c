/* Watches the editor from outside with a note named on its command line:
 * starts it, and notes, from the start,
 *   paint_ms     the first paint (the window's centre shows RRGGBB);
 *   shown_ms     the first paint that shows the note's text (a band across
 *                the middle of the editor, empty in the first frame, holds
 *                other pixels than the background);
 *   settled_ms   when the program went still after the load and the
 *                analysis (its threads used no CPU for a second), and
 *   analysed_ms  the last paint while it was still busy: the analysis's
 *                result shown (a caret blink in the quiet second after
 *                does not count);
 * then reads its resident memory (rss_kb, and the peak so far, hwm_kb),
 * waits until it has been still for 4 s (past the session write that
 * falls due 3 s after the note was opened), measures the CPU time it takes
 * over IDLE seconds with nothing to do (idle_cpu_ms from utime + stime,
 * idle_run_ms from the threads' run time, idle_paints), and sends KEYS key
 * presses through XTEST, alternately "a" and BackSpace, each when the
 * window has been still for a while: key_ms is the time from the press to
 * the first change of the window's pixels after it (median and largest).
 * Prints one line of name=value pairs, the window's size first.
 * With NOTE_PROBE_EARLY_KEY=1 in the environment it also types one "a" as
 * soon as the note's text shows, while a large note is still loading (its
 * analysis then comes after that edit; analysed_ms still ends at the last
 * paint, the analysis's).
 * NOTE_PROBE_CARET=end puts the caret at the note's end (Ctrl+End) before
 * the keys, NOTE_PROBE_CARET=N on line N (Ctrl+G, the number, Return);
 * without it the keys go where the note opens, at its start. key_list
 * holds every key's time, for figures over several runs.
 * Usage: note_probe RRGGBB KEYS IDLE program [args…] */
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "watch.h"

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* Waits until the program's threads have used less than 1 ms of CPU over
 * `still` ms (sampled every 50 ms), or until `until`; returns 0 when they
 * did. X events are handled meanwhile, so the last paint is noted; the last
 * one seen while the program was busy goes to *busy_paint when given. */
static int settle(struct watch* w, double still, double until, double* busy_paint) {
    /* Clock ticks where the kernel keeps no run times. */
    double (*cpu)(pid_t) = proc_run_ms(w->pid) >= 0 ? proc_run_ms : proc_cpu_ms;
    double since = now_ms(), base = cpu(w->pid);
    while (now_ms() < until) {
        watch_next(w, now_ms() + 50);
        while (watch_next(w, now_ms()) != SEEN_NOTHING) {
        }
        const double run = cpu(w->pid);
        if (run < 0) return -1;
        if (run - base >= 1.0) {
            since = now_ms();
            base = run;
            if (busy_paint) *busy_paint = w->last_damage_ms;
        } else if (now_ms() - since >= still) {
            return 0;
        }
    }
    return -1;
}

/* Presses and releases a key, with Control held when `ctrl`. */
static void tap(struct watch* w, KeySym sym, int ctrl) {
    const KeyCode control = XKeysymToKeycode(w->d, XK_Control_L), code = XKeysymToKeycode(w->d, sym);
    if (ctrl) XTestFakeKeyEvent(w->d, control, True, CurrentTime);
    XTestFakeKeyEvent(w->d, code, True, CurrentTime);
    XTestFakeKeyEvent(w->d, code, False, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(w->d, control, False, CurrentTime);
    XSync(w->d, False);
}

/* Moves the caret as NOTE_PROBE_CARET asks, then waits until the window
 * has shown the move. */
static void place_caret(struct watch* w) {
    const char* where = getenv("NOTE_PROBE_CARET");
    if (!where || !where[0]) return;
    if (strcmp(where, "end") == 0) {
        tap(w, XK_End, 1);
    } else {
        tap(w, XK_g, 1);
        watch_quiet(w, 200, now_ms() + 3000);
        for (const char* c = where; *c >= '0' && *c <= '9'; ++c) tap(w, XK_0 + (*c - '0'), 0);
        tap(w, XK_Return, 0);
    }
    watch_quiet(w, 300, now_ms() + 10000);
}

static void drain(struct watch* w) {
    XSync(w->d, False);
    while (watch_next(w, now_ms()) != SEEN_NOTHING) {
    }
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: note_probe RRGGBB KEYS IDLE program [args...]\n");
        return 2;
    }
    const long want = strtol(argv[1], NULL, 16);
    const int keys = atoi(argv[2]);
    const double idle_s = atof(argv[3]);
    struct watch w;
    if (watch_open(&w) != 0) return 2;
    int ev, err, major, minor;
    if (!XTestQueryExtension(w.d, &ev, &err, &major, &minor)) {
        fprintf(stderr, "note_probe: the X server has no XTEST extension\n");
        return 2;
    }
    if (watch_spawn(&w, argv + 4) != 0) return 2;

    double paint_ms = -1, shown_ms = -1;
    double until = w.t0 + 30000;
    for (enum watch_seen s; shown_ms < 0 && (s = watch_next(&w, until)) != SEEN_NOTHING;) {
        if (s != SEEN_MAP && s != SEEN_DAMAGE) continue;
        if (paint_ms < 0 && watch_pixel(&w, w.w / 2, w.h / 2) == want) paint_ms = now_ms() - w.t0;
        /* Across the editor below its first lines: the empty note's first
         * frame shows nothing there but the background. */
        if (paint_ms >= 0 && watch_count_other(&w, w.w * 3 / 10, w.h * 3 / 10, w.w * 4 / 10,
                                               w.h * 3 / 10, want) > 50)
            shown_ms = now_ms() - w.t0;
    }
    if (shown_ms < 0) {
        fprintf(stderr, "note_probe: the note's text never showed\n");
        watch_end(&w);
        return 1;
    }
    const char* early = getenv("NOTE_PROBE_EARLY_KEY");
    if (early && early[0] == '1') {
        XSetInputFocus(w.d, w.win, RevertToPointerRoot, CurrentTime);
        const KeyCode a = XKeysymToKeycode(w.d, XK_a);
        XTestFakeKeyEvent(w.d, a, True, CurrentTime);
        XTestFakeKeyEvent(w.d, a, False, CurrentTime);
        XFlush(w.d);
    }
    double analysed_ms = w.last_damage_ms;
    int settled = settle(&w, 1000, w.t0 + 120000, &analysed_ms);
    const double settled_ms = now_ms() - w.t0 - 1000;
    const long rss = proc_status_kb(w.pid, "VmRSS:");
    const long hwm = proc_status_kb(w.pid, "VmHWM:");
    /* The session write falls due 3 s after the note was opened; idle means
     * after it. */
    if (settled == 0) settled = settle(&w, 4000, now_ms() + 60000, NULL);

    /* Nothing to do: no input, no pending work. */
    long idle_paints = 0;
    const double cpu0 = proc_cpu_ms(w.pid), run0 = proc_run_ms(w.pid);
    for (double end = now_ms() + idle_s * 1e3; now_ms() < end;)
        if (watch_next(&w, end) == SEEN_DAMAGE) ++idle_paints;
    const double idle_cpu = proc_cpu_ms(w.pid) - cpu0, idle_run = proc_run_ms(w.pid) - run0;

    /* Typing into the note, with the keyboard focus on its window and the
     * pointer resting over the text. */
    XSetInputFocus(w.d, w.win, RevertToPointerRoot, CurrentTime);
    XTestFakeMotionEvent(w.d, -1, w.x + w.w / 2, w.y + w.h / 2, CurrentTime);
    XSync(w.d, False);
    watch_quiet(&w, 300, now_ms() + 5000);
    place_caret(&w);
    const KeyCode codes[2] = {XKeysymToKeycode(w.d, XK_a), XKeysymToKeycode(w.d, XK_BackSpace)};
    double* lat = calloc(keys > 0 ? (size_t)keys : 1, sizeof *lat);
    int got = 0;
    for (int i = 0; i < keys; ++i) {
        watch_quiet(&w, 150, now_ms() + 5000);
        drain(&w);
        const double t = now_ms();
        XTestFakeKeyEvent(w.d, codes[i % 2], True, CurrentTime);
        XFlush(w.d);
        enum watch_seen s;
        while ((s = watch_next(&w, t + 2000)) != SEEN_DAMAGE && s != SEEN_NOTHING) {
        }
        if (s == SEEN_DAMAGE) lat[got++] = now_ms() - t;
        XTestFakeKeyEvent(w.d, codes[i % 2], False, CurrentTime);
        XFlush(w.d);
    }
    watch_quiet(&w, 300, now_ms() + 5000);
    char list[16 * 256] = "";
    for (int i = 0, n = 0; i < got && n < (int)sizeof list - 16; ++i)
        n += snprintf(list + n, sizeof list - (size_t)n, "%s%.3f", i ? "," : "", lat[i]);
    qsort(lat, (size_t)got, sizeof *lat, by_value);
    const double key_median = got ? lat[(got - 1) / 2] : -1, key_max = got ? lat[got - 1] : -1;

    watch_end(&w);
    printf(
        "window=%dx%d paint_ms=%.3f shown_ms=%.3f analysed_ms=%.3f settled_ms=%.3f%s rss_kb=%ld "
        "hwm_kb=%ld "
        "idle_cpu_ms=%.1f idle_run_ms=%.3f idle_paints=%ld key_ms=%.3f key_max_ms=%.3f "
        "keys=%d/%d key_list=%s\n",
        w.w, w.h, paint_ms, shown_ms, analysed_ms, settled_ms, settled == 0 ? "" : " (not settled)",
        rss, hwm, idle_cpu, idle_run, idle_paints, key_median, key_max, got, keys, list[0] ? list : "-");
    free(lat);
    return got == keys && settled == 0 ? 0 : 1;
}
