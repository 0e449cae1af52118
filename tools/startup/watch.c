/* See watch.h. */
#define _GNU_SOURCE
#include "watch.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

/* Milliseconds on CLOCK_MONOTONIC, with the fraction kept, so a change of the system clock cannot
   stretch or shrink a measured interval. */
double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Returning 0 makes Xlib drop every X error. Xlib's default handler would exit, for example on a
   BadWindow for a window the program has just destroyed. */
static int ignore_error(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int watch_open(struct watch* w) {
    /* Zeroing first is what makes pid and win read 0 before watch_spawn and before the map, as
       watch_next and watch_freeze expect. */
    memset(w, 0, sizeof *w);
    w->d = XOpenDisplay(NULL);
    if (!w->d) {
        fprintf(stderr, "watch: no X display\n");
        return -1;
    }
    /* The watched program's windows may go away at any moment. */
    XSetErrorHandler(ignore_error);
    w->root = DefaultRootWindow(w->d);
    int error_base;
    if (!XDamageQueryExtension(w->d, &w->damage_base, &error_base)) {
        fprintf(stderr, "watch: the X server has no Damage extension\n");
        return -1;
    }
    /* MapNotify and ConfigureNotify of the root's children (the top-level windows) arrive with
       xmap.event set to the root. */
    XSelectInput(w->d, w->root, SubstructureNotifyMask);
    /* Every drawing on the screen, the program's window included, as its
     * own rectangle. */
    w->damage = XDamageCreate(w->d, w->root, XDamageReportRawRectangles);
    /* The selection and the Damage object must exist on the server before watch_spawn starts the
       program, or an early map or paint could go unreported. */
    XSync(w->d, False);
    return 0;
}

int watch_spawn(struct watch* w, char** argv) {
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    /* Only descriptor 1 goes to /dev/null in the child; standard error stays the observer's. */
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    w->t0 = now_ms();
    int rc = posix_spawn(&w->pid, argv[0], &quiet, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) {
        fprintf(stderr, "watch: cannot start %s: %s\n", argv[0], strerror(rc));
        /* With pid back at 0, watch_freeze and watch_end_cpu send no signals. */
        w->pid = 0;
        return -1;
    }
    return 0;
}

static int wait_readable(struct watch* w, double until) {
    /* XPending comes first because Xlib may already hold events read from the socket, which ppoll
       would not see. The result of ppoll is ignored: the loop rechecks XPending, which also reads
       the socket. */
    while (!XPending(w->d)) {
        double left = until - now_ms();
        if (left <= 0) return 0;
        struct pollfd p = {ConnectionNumber(w->d), POLLIN, 0};
        /* Splitting the remaining time: left = 1500.25 ms gives tv_sec 1 and tv_nsec 500250000. */
        struct timespec t = {(time_t)(left / 1e3),
                             (long)((left - (time_t)(left / 1e3) * 1e3) * 1e6)};
        ppoll(&p, 1, &t, NULL);
    }
    return 1;
}

/* The program's own window in the mapped top-level one: the first with a
 * class hint, which is the mapped window itself without a window manager
 * and the client inside the frame with a reparenting one. */
static Window client_in(Display* d, Window top) {
    XClassHint hint;
    if (XGetClassHint(d, top, &hint)) {
        XFree(hint.res_name);
        XFree(hint.res_class);
        return top;
    }
    Window root, parent, *kids = NULL, found = 0;
    unsigned n = 0;
    /* When the tree cannot be read, the search gives 0, and watch_next then falls back to the
       mapped window itself. */
    if (!XQueryTree(d, top, &root, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) found = client_in(d, kids[i]);
    if (kids) XFree(kids);
    return found;
}

/* Where the window is on the root; 0 when it is gone. */
static int place(struct watch* w, Window win) {
    XWindowAttributes a;
    Window child;
    /* Translating the window's (0, 0) gives its origin in root coordinates, frame offset included.
       The damage test and the pixel grabs depend on that origin. */
    if (!XGetWindowAttributes(w->d, win, &a) ||
        !XTranslateCoordinates(w->d, win, w->root, 0, 0, &w->x, &w->y, &child))
        return 0;
    w->w = a.width;
    w->h = a.height;
    return 1;
}

enum watch_seen watch_next(struct watch* w, double until) {
    if (!wait_readable(w, until)) return SEEN_NOTHING;
    XEvent e;
    XNextEvent(w->d, &e);
    const double t = now_ms() - w->t0;
    /* The test on win means only the first accepted window is ever followed; later maps fall
       through to SEEN_OTHER. */
    if (e.type == MapNotify && e.xmap.event == w->root && !w->win) {
        /* The first mapped window of a real size: the program's. */
        Window client = client_in(w->d, e.xmap.window);
        if (!client) client = e.xmap.window;
        /* A window that is already gone, or is under 100 px on either side, is not taken, so the
           next MapNotify is tried. */
        if (!place(w, client) || w->w < 100 || w->h < 100) return SEEN_OTHER;
        w->top = e.xmap.window;
        w->win = client;
        w->map_ms = t;
        return SEEN_MAP;
    }
    /* A move or resize of the frame changes x, y, w and h, so they are read again for later damage
       tests and grabs. */
    if (e.type == ConfigureNotify && w->win && e.xconfigure.window == w->top) {
        place(w, w->win);
        return SEEN_OTHER;
    }
    /* The Damage object is on the root, so its rectangles are in root coordinates. The overlap
       test is half-open: a window with x = 100 and w = 200 covers 100..299, so a rectangle
       starting at x = 300 is not counted. */
    if (e.type == w->damage_base + XDamageNotify && w->win) {
        const XRectangle a = ((XDamageNotifyEvent*)&e)->area;
        if (a.x < w->x + w->w && a.x + a.width > w->x && a.y < w->y + w->h &&
            a.y + a.height > w->y) {
            w->last_damage_ms = t;
            return SEEN_DAMAGE;
        }
    }
    return SEEN_OTHER;
}

int watch_quiet(struct watch* w, double quiet, double until) {
    double since = now_ms();
    for (;;) {
        /* The deadline is min(since + quiet, until). With quiet = 500 and a damage at 1000, the
           wait runs to 1500 unless until is earlier. */
        double end = since + quiet < until ? since + quiet : until;
        enum watch_seen s = watch_next(w, end);
        if (s == SEEN_DAMAGE) since = now_ms();
        /* Any event other than a timeout loops back, so only a wait that runs out ends the
           function. */
        if (s != SEEN_NOTHING) continue;
        if (now_ms() >= since + quiet) return 0;
        if (now_ms() >= until) return -1;
    }
}

long watch_region_changed(struct watch* w, struct watch_region* r) {
    /* The grab is of the root at the window's offset, so a window lying on top shows in the
       result. */
    XImage* img = XGetImage(w->d, w->root, w->x + r->x, w->y + r->y, (unsigned)r->width,
                            (unsigned)r->height, AllPlanes, ZPixmap);
    if (!img) return -1;
    const size_t n = (size_t)r->width * (size_t)r->height;
    long changed = 0;
    /* The buffer is allocated once and reused, so width and height must not change between grabs
       unless watch_region_free is called first. */
    const int first = r->pixels == NULL;
    if (first) r->pixels = calloc(n, sizeof *r->pixels);
    if (!r->pixels) {
        XDestroyImage(img);
        return -1;
    }
    for (int j = 0; j < r->height; ++j) {
        unsigned* row = r->pixels + (size_t)j * (size_t)r->width;
        for (int i = 0; i < r->width; ++i) {
            unsigned p;
            /* For 32 bpp, each pixel's word is read straight from its row, using the
               bytes_per_line stride, instead of through XGetPixel; other formats use XGetPixel.
               Both keep the low 24 bits. */
            if (img->bits_per_pixel == 32)
                p = *(const unsigned*)(img->data + (size_t)j * (size_t)img->bytes_per_line +
                                       (size_t)i * 4) &
                    0xFFFFFF;
            else
                p = (unsigned)(XGetPixel(img, i, j) & 0xFFFFFF);
            if (first || row[i] != p) ++changed;
            row[i] = p;
        }
    }
    XDestroyImage(img);
    return changed;
}

void watch_region_free(struct watch_region* r) {
    free(r->pixels);
    /* Resetting pixels to NULL makes the next grab count as a first grab again. */
    r->pixels = NULL;
}

long watch_pixel(struct watch* w, int x, int y) {
    XImage* img = XGetImage(w->d, w->root, w->x + x, w->y + y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return -1;
    long p = (long)(XGetPixel(img, 0, 0) & 0xFFFFFF);
    XDestroyImage(img);
    return p;
}

long watch_count_other(struct watch* w, int x, int y, int width, int height, long colour) {
    XImage* img = XGetImage(w->d, w->root, w->x + x, w->y + y, width, height, AllPlanes, ZPixmap);
    if (!img) return -1;
    long n = 0;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if ((long)(XGetPixel(img, i, j) & 0xFFFFFF) != colour) ++n;
    XDestroyImage(img);
    return n;
}

long proc_status_kb(pid_t pid, const char* key) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    long v = -1;
    if (!f) return v;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, key, strlen(key)) == 0) v = atol(line + strlen(key));
    fclose(f);
    return v;
}

/* Fields 3… of /proc/pid/stat (after the command name), by their number in
 * proc(5); 0 for the ones not read. */
static int stat_fields(pid_t pid, long long field[24]) {
    char path[64], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    /* The last ')' is searched for because the command name may itself hold spaces or parentheses.
       p + 2 skips ") ". Field 3, the state letter, reads as 0 through atoll. */
    char* p = strrchr(buf, ')');
    if (!p) return -1;
    memset(field, 0, 24 * sizeof field[0]);
    int k = 3;
    char* save;
    for (char* tok = strtok_r(p + 2, " ", &save); tok && k < 24; tok = strtok_r(NULL, " ", &save))
        field[k++] = atoll(tok);
    return 0;
}

long proc_faults(pid_t pid) {
    long long f[24];
    if (stat_fields(pid, f) != 0) return -1;
    /* Fields 10 and 12 are minflt and majflt. */
    return (long)(f[10] + f[12]);
}

double proc_cpu_ms(pid_t pid) {
    long long f[24];
    if (stat_fields(pid, f) != 0) return -1;
    /* Fields 14 and 15 are utime and stime, in clock ticks: 250 ticks at 100 Hz gives 2500 ms. */
    return (double)(f[14] + f[15]) * 1e3 / (double)sysconf(_SC_CLK_TCK);
}

double proc_sys_ms(pid_t pid) {
    long long f[24];
    if (stat_fields(pid, f) != 0) return -1;
    return (double)f[15] * 1e3 / (double)sysconf(_SC_CLK_TCK);
}

void watch_freeze(struct watch* w, long* rss_kb, long* faults) {
    *rss_kb = -1;
    *faults = -1;
    if (w->pid <= 0 || kill(w->pid, SIGSTOP) != 0) return;
    int st;
    /* WUNTRACED makes waitpid return only once the child is really stopped, so the /proc reads
       that follow see it standing still. */
    waitpid(w->pid, &st, WUNTRACED);
    *rss_kb = proc_status_kb(w->pid, "VmRSS:");
    *faults = proc_faults(w->pid);
}

void watch_end_cpu(struct watch* w, double* cpu_ms) {
    if (cpu_ms) *cpu_ms = -1;
    if (w->pid > 0) {
        kill(w->pid, SIGKILL);
        kill(w->pid, SIGCONT);
        int st;
        struct rusage u;
        /* wait4 both reaps the process and returns its rusage. 1 s of time plus 250000 µs in all
           gives 1250 ms. */
        if (wait4(w->pid, &st, 0, &u) == w->pid && cpu_ms)
            *cpu_ms = (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                      (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
        w->pid = 0;
    }
    /* The display is closed even when no program was started, so this is the single teardown and
       must run only once. */
    XCloseDisplay(w->d);
}

void watch_end(struct watch* w) {
    /* Identical teardown, without reading the CPU time. */
    watch_end_cpu(w, NULL);
}
