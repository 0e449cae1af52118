/* Watching a program from outside, on the same X server, for the timing
 * tools: it starts the program, follows its top-level window and every
 * change of the window's pixels (XDamage on the root window, made before
 * the program starts, so no paint is missed), grabs parts of the window to
 * see what changed, and reads its memory and CPU time from /proc. CPU time
 * is always the whole process's (utime + stime of /proc/PID/stat, or the
 * rusage reaped at its end), which keeps the time of threads that have
 * ended: a sum over the threads still alive loses a finished thread's
 * work. */
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

struct watch {
    Display* d;
    Window root;
    int damage_base; /* first event code of the Damage extension */
    Damage damage;
    pid_t pid;             /* the program, 0 before it was started */
    double t0;             /* when it was started, now_ms() */
    Window top;            /* its top-level window (a frame, with a window manager) */
    Window win;            /* its own window in there, 0 before it is mapped */
    int x, y, w, h;        /* the window on the root, in pixels */
    double map_ms;         /* when it was mapped, from t0 */
    double last_damage_ms; /* when its pixels last changed, from t0 */
};

/* What watch_next saw. */
enum watch_seen { SEEN_NOTHING, SEEN_MAP, SEEN_DAMAGE, SEEN_OTHER };

double now_ms(void);

/* Opens the display and starts following the root window's changes.
 * Returns 0, or prints why and returns -1. */
int watch_open(struct watch* w);
/* Starts argv[0] with argv, its standard output thrown away. */
int watch_spawn(struct watch* w, char** argv);
/* Handles the next X event, waiting until `until` (now_ms() time) at most:
 * SEEN_MAP when the program's window was mapped (the first top-level window
 * of a real size), SEEN_DAMAGE when its pixels changed, SEEN_NOTHING when
 * the time ran out. */
enum watch_seen watch_next(struct watch* w, double until);
/* Waits until the window's pixels have not changed for `quiet` ms, or
 * until `until`; returns 0 when it went quiet. */
int watch_quiet(struct watch* w, double quiet, double until);

/* A rectangle of the window and its pixels as last grabbed. */
struct watch_region {
    int x, y, width, height;
    unsigned* pixels; /* width * height RRGGBB values, NULL before the first grab */
};
/* Grabs the region again: the number of its pixels that differ from the
 * previous grab (all of them at the first), -1 when it cannot be read. */
long watch_region_changed(struct watch* w, struct watch_region* r);
void watch_region_free(struct watch_region* r);

/* The window's pixel at (x, y) as RRGGBB, -1 when it cannot be read. */
long watch_pixel(struct watch* w, int x, int y);
/* The number of pixels in the window's rectangle that are not `colour`. */
long watch_count_other(struct watch* w, int x, int y, int width, int height, long colour);

/* From /proc: a "Key:" field of status in kB, minor + major page faults,
 * and the whole process's user + system CPU time in ms (in clock ticks,
 * threads that have ended included); -1 when unreadable. */
long proc_status_kb(pid_t pid, const char* key);
long proc_faults(pid_t pid);
double proc_cpu_ms(pid_t pid);
/* Its system time alone (stime), in ms. */
double proc_sys_ms(pid_t pid);

/* Stops the program (SIGSTOP, so /proc holds still) and reads its resident
 * memory and page faults; then watch_end ends it. */
void watch_freeze(struct watch* w, long* rss_kb, long* faults);
/* Ends the program; the CPU time its process used in all (user + system,
 * every thread, to the microsecond, from the rusage reaped with it) goes to
 * *cpu_ms when given (-1 when it could not be read). After watch_freeze
 * that is its CPU time at the freeze. */
void watch_end_cpu(struct watch* w, double* cpu_ms);
void watch_end(struct watch* w);
