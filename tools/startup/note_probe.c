/* Watches the editor from outside with a note named on its command line:
 * starts it, and notes, from the start,
 *   paint_ms        the first paint (the window's centre shows RRGGBB);
 *   shown_ms        the first paint that shows the note's text (a band
 *                   across the middle of the editor, empty in the first
 *                   frame, holds other pixels than the background);
 *   analysed_ms     the last repaint the load and the analysis caused: the
 *                   last paint that changed the outline panel or the
 *                   styling of the visible text (a grab of each after every
 *                   change of the window's pixels), seen before the process
 *                   went still;
 *   outline_ms      the last paint that changed the outline panel (the
 *                   outline filled);
 *   last_paint_ms   the last paint of any kind while the process was busy;
 *   cpu_settled_ms  when the whole process's CPU time last grew before it
 *                   went still (it then grew by less than 20 ms over a
 *                   second), the cross-check of analysed_ms;
 *   analysis_cpu_ms the process's CPU time from the first paint until then
 *                   (utime + stime: threads that have ended count too);
 *   analysis_sys_ms the system time (stime) of it: mostly the kernel
 *                   handing out fresh pages, which costs several times more
 *                   after a few seconds idle than right after another
 *                   program freed as many;
 * then reads its resident memory (rss_kb, and the peak so far, hwm_kb),
 * waits until it has been still for 4 s (past the session write that
 * falls due 3 s after the note was opened), measures the CPU time it takes
 * over IDLE seconds with nothing to do (idle_cpu_ms, idle_paints), and
 * sends KEYS key presses through XTEST, alternately "a" and BackSpace,
 * each when the window has been still for a while: key_ms is the time from
 * the press to the first change of the window's pixels after it (median
 * and largest).
 * With NOTE_PROBE_BURST=N it then types N "a" at once, as fast as XTEST
 * takes them (as `xdotool type --delay 0` does): burst_gap_ms is the
 * longest time without a paint from the first key until the paint that
 * ended the burst's painting, burst_catch_ms the time from the last key
 * sent to that paint.
 * With NOTE_PROBE_SAVE=PATH (the note's path) it then presses Ctrl+S and
 * notes save_ms, the time from the press until the note's file was renamed
 * into place (inotify's IN_MOVED_TO in its folder).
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
#define _GNU_SOURCE
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <libgen.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "watch.h"

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* What the wait for the program to go still saw. */
struct settled {
    double cpu_ms;     /* the process's CPU time when it last grew */
    double sys_ms;     /* the system time part of it then */
    double cpu_at_ms;  /* when that was, from the start */
    double last_paint; /* the last paint while busy, from the start */
    double analysed;   /* the last paint that changed a watched region */
    double outline;    /* the last paint that changed the outline panel */
};

/* The parts of the window whose changes tell the analysis's repaints from
 * others: the outline panel at the right edge (200 px wide at scale 1) and
 * a block of the editor's text. */
struct regions {
    struct watch_region outline, text;
};

static void regions_init(struct regions* r, const struct watch* w) {
    r->outline = (struct watch_region){w->w - 190, w->h / 10, 180, w->h * 8 / 10, NULL};
    r->text = (struct watch_region){w->w / 4, w->h / 8, w->w * 45 / 100, w->h * 3 / 4, NULL};
}

/* A paint seen: grabs both regions again and notes which changed. A caret
 * moving by one character changes a few dozen pixels of the text; the
 * styling of the lines changes more. */
static void regions_paint(struct watch* w, struct regions* r, struct settled* s) {
    const double t = w->last_damage_ms;
    const long outline = watch_region_changed(w, &r->outline);
    const long text = watch_region_changed(w, &r->text);
    if (outline > 0) s->outline = t;
    if (outline > 0 || text > 80) s->analysed = t;
}

/* Waits until the whole process's CPU time (clock ticks of 10 ms) grew by
 * less than 20 ms over `still` ms (sampled every 50 ms), or until `until`;
 * returns 0 when it did. X events are handled meanwhile; with `r` given each
 * paint is grabbed (see regions_paint) while the process is busy. */
static int settle(struct watch* w, double still, double until, struct regions* r,
                  struct settled* s) {
    enum { kMax = 4096 };
    static double at[kMax], cpu[kMax];
    int n = 0;
    double since = now_ms();
    at[n] = since;
    cpu[n++] = proc_cpu_ms(w->pid);
    if (s) {
        s->cpu_ms = cpu[0];
        s->sys_ms = proc_sys_ms(w->pid);
        s->cpu_at_ms = since - w->t0;
    }
    while (now_ms() < until) {
        const double next = now_ms() + 50;
        for (enum watch_seen seen; (seen = watch_next(w, next)) != SEEN_NOTHING;) {
            if (seen != SEEN_DAMAGE || !s) continue;
            s->last_paint = w->last_damage_ms;
            if (r) regions_paint(w, r, s);
        }
        const double c = proc_cpu_ms(w->pid);
        if (c < 0) return -1;
        if (n == kMax) { /* keep the last ten seconds */
            memmove(at, at + kMax - 200, 200 * sizeof at[0]);
            memmove(cpu, cpu + kMax - 200, 200 * sizeof cpu[0]);
            n = 200;
        }
        at[n] = now_ms();
        cpu[n] = c;
        if (s && c > cpu[n - 1]) {
            s->cpu_ms = c;
            s->sys_ms = proc_sys_ms(w->pid);
            s->cpu_at_ms = at[n] - w->t0;
        }
        ++n;
        /* The sample `still` ms back, or the first. */
        int k = n - 1;
        while (k > 0 && at[n - 1] - at[k] < still) --k;
        if (at[n - 1] - since >= still && at[n - 1] - at[k] >= still && c - cpu[k] < 20) return 0;
    }
    return -1;
}

/* Presses and releases a key, with Control held when `ctrl`. */
static void tap(struct watch* w, KeySym sym, int ctrl) {
    const KeyCode control = XKeysymToKeycode(w->d, XK_Control_L),
                  code = XKeysymToKeycode(w->d, sym);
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

/* Types n "a" at once and follows the paints until the window has been
 * still for 500 ms: the longest gap between paints from the first key on,
 * and the time from the last key sent to the last paint. */
static int burst(struct watch* w, int n, double* gap_ms, double* catch_ms) {
    const KeyCode a = XKeysymToKeycode(w->d, XK_a);
    watch_quiet(w, 300, now_ms() + 5000);
    drain(w);
    const double first = now_ms();
    for (int i = 0; i < n; ++i) {
        XTestFakeKeyEvent(w->d, a, True, CurrentTime);
        XFlush(w->d);
        XTestFakeKeyEvent(w->d, a, False, CurrentTime);
        XFlush(w->d);
    }
    const double last_key = now_ms();
    double prev = first, gap = 0, last = -1;
    for (;;) {
        enum watch_seen s = watch_next(w, now_ms() + 500);
        if (s == SEEN_NOTHING) break;
        if (s != SEEN_DAMAGE) continue;
        const double t = now_ms();
        if (t - prev > gap) gap = t - prev;
        prev = last = t;
        if (t - first > 60000) break;
    }
    *gap_ms = gap;
    *catch_ms = last < 0 ? -1 : last - last_key;
    return last < 0 ? -1 : 0;
}

/* Presses Ctrl+S and waits until the file at `path` is renamed into place:
 * the time from the press, -1 when it was not within 60 s. */
static double save(struct watch* w, const char* path) {
    char dir_buf[4096], name_buf[4096];
    snprintf(dir_buf, sizeof dir_buf, "%s", path);
    snprintf(name_buf, sizeof name_buf, "%s", path);
    const char* dir = dirname(dir_buf);
    const char* name = basename(name_buf);
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || inotify_add_watch(fd, dir, IN_MOVED_TO) < 0) return -1;
    watch_quiet(w, 300, now_ms() + 5000);
    const double t = now_ms();
    tap(w, XK_s, 1);
    double done = -1;
    char buf[8192] __attribute__((aligned(__alignof__(struct inotify_event))));
    while (done < 0 && now_ms() < t + 60000) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            drain(w);
            continue;
        }
        const ssize_t got = read(fd, buf, sizeof buf);
        const double at = now_ms();
        for (ssize_t off = 0; got > 0 && off < got;) {
            const struct inotify_event* e = (const struct inotify_event*)(buf + off);
            if (e->len && strcmp(e->name, name) == 0) done = at - t;
            off += (ssize_t)(sizeof *e + e->len);
        }
    }
    close(fd);
    return done;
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

    double paint_ms = -1, shown_ms = -1, paint_cpu = -1, paint_sys = -1;
    double until = w.t0 + 30000;
    for (enum watch_seen s; shown_ms < 0 && (s = watch_next(&w, until)) != SEEN_NOTHING;) {
        if (s != SEEN_MAP && s != SEEN_DAMAGE) continue;
        if (paint_ms < 0 && watch_pixel(&w, w.w / 2, w.h / 2) == want) {
            paint_ms = now_ms() - w.t0;
            paint_cpu = proc_cpu_ms(w.pid);
            paint_sys = proc_sys_ms(w.pid);
        }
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
    struct regions regions;
    regions_init(&regions, &w);
    struct settled an = {0, 0, 0, shown_ms, shown_ms, -1};
    /* The regions as the text first showed. */
    watch_region_changed(&w, &regions.outline);
    watch_region_changed(&w, &regions.text);
    const char* early = getenv("NOTE_PROBE_EARLY_KEY");
    if (early && early[0] == '1') {
        XSetInputFocus(w.d, w.win, RevertToPointerRoot, CurrentTime);
        const KeyCode a = XKeysymToKeycode(w.d, XK_a);
        XTestFakeKeyEvent(w.d, a, True, CurrentTime);
        XTestFakeKeyEvent(w.d, a, False, CurrentTime);
        XFlush(w.d);
    }
    int settled = settle(&w, 1000, w.t0 + 120000, &regions, &an);
    watch_region_free(&regions.outline);
    watch_region_free(&regions.text);
    const long rss = proc_status_kb(w.pid, "VmRSS:");
    const long hwm = proc_status_kb(w.pid, "VmHWM:");
    /* The session write falls due 3 s after the note was opened; idle means
     * after it. */
    if (settled == 0) settled = settle(&w, 4000, now_ms() + 60000, NULL, NULL);

    /* Nothing to do: no input, no pending work. */
    long idle_paints = 0;
    const double cpu0 = proc_cpu_ms(w.pid);
    for (double end = now_ms() + idle_s * 1e3; now_ms() < end;)
        if (watch_next(&w, end) == SEEN_DAMAGE) ++idle_paints;
    const double idle_cpu = proc_cpu_ms(w.pid) - cpu0;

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

    int ok = got == keys && settled == 0;
    char extra[256] = "";
    const char* burst_keys = getenv("NOTE_PROBE_BURST");
    if (burst_keys && atoi(burst_keys) > 0) {
        double gap, catch_up;
        if (burst(&w, atoi(burst_keys), &gap, &catch_up) != 0) ok = 0;
        snprintf(extra, sizeof extra, " burst_gap_ms=%.3f burst_catch_ms=%.3f", gap, catch_up);
    }
    const char* save_path = getenv("NOTE_PROBE_SAVE");
    if (save_path && save_path[0]) {
        const double s = save(&w, save_path);
        if (s < 0) ok = 0;
        const size_t used = strlen(extra);
        snprintf(extra + used, sizeof extra - used, " save_ms=%.3f", s);
    }

    watch_end(&w);
    printf(
        "window=%dx%d paint_ms=%.3f shown_ms=%.3f analysed_ms=%.3f outline_ms=%.3f "
        "last_paint_ms=%.3f cpu_settled_ms=%.3f analysis_cpu_ms=%.1f%s analysis_sys_ms=%.1f "
        "rss_kb=%ld "
        "hwm_kb=%ld "
        "idle_cpu_ms=%.1f idle_paints=%ld key_ms=%.3f key_max_ms=%.3f keys=%d/%d%s key_list=%s\n",
        w.w, w.h, paint_ms, shown_ms, an.analysed, an.outline, an.last_paint, an.cpu_at_ms,
        an.cpu_ms - paint_cpu, settled == 0 ? "" : " (not settled)", an.sys_ms - paint_sys, rss,
        hwm, idle_cpu, idle_paints, key_median, key_max, got, keys, extra, list[0] ? list : "-");
    free(lat);
    return ok ? 0 : 1;
}
