/* Watches a program start from outside, on the same X server: starts it,
 * notes when its first top-level window is mapped and when the window's
 * centre first shows the expected colour (the first paint),
 * then stops the program at once and reads its resident memory and page
 * faults as they were at that paint. Prints one line:
 *   map_ms=… paint_ms=… rss_kb=… faults=…
 * Usage: observe RRGGBB program [args…] */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static int ignore_error(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long status_kb(pid_t pid, const char* key) {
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

/* Minor + major faults of the process and all its threads (/proc/pid/stat
 * fields 10 and 12). */
static long faults(pid_t pid) {
    char path[64], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char* p = strrchr(buf, ')');
    if (!p) return -1;
    long field[16] = {0};
    int k = 3;
    for (char* tok = strtok(p + 2, " "); tok && k < 16; tok = strtok(NULL, " ")) field[k++] = atol(tok);
    return field[10] + field[12];
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: observe RRGGBB program [args...]\n");
        return 2;
    }
    const long want = strtol(argv[1], NULL, 16);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "observe: no X display\n");
        return 2;
    }
    /* The watched program's windows may go away at any moment. */
    XSetErrorHandler(ignore_error);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    double t0 = now_ms();
    pid_t pid;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, argv[2], &quiet, NULL, argv + 2, environ) != 0) {
        perror("observe: spawn");
        return 2;
    }
    double map_ms = -1, paint_ms = -1;
    Window win = 0;
    int cx = 0, cy = 0;
    while (paint_ms < 0 && now_ms() - t0 < 20000) {
        if (!win) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && e.xmap.event == root) {
                /* The first mapped window of a real size: the program's. */
                XWindowAttributes a;
                Window child;
                if (!XGetWindowAttributes(d, e.xmap.window, &a) || a.width < 100 || a.height < 100 ||
                    !XTranslateCoordinates(d, e.xmap.window, root, a.width / 2, a.height / 2, &cx,
                                           &cy, &child))
                    continue;
                map_ms = now_ms() - t0;
                win = e.xmap.window;
            }
            continue;
        }
        XImage* img = XGetImage(d, root, cx, cy, 1, 1, AllPlanes, ZPixmap);
        if (img) {
            long p = (long)(XGetPixel(img, 0, 0) & 0xFFFFFF);
            XDestroyImage(img);
            if (p == want) paint_ms = now_ms() - t0;
        }
    }
    long rss = -1, nfaults = -1;
    if (kill(pid, SIGSTOP) == 0) {
        /* Wait until the stop took effect, so the figures hold still. */
        int st;
        waitpid(pid, &st, WUNTRACED);
        rss = status_kb(pid, "VmRSS:");
        nfaults = faults(pid);
    }
    kill(pid, SIGKILL);
    kill(pid, SIGCONT);
    int st;
    waitpid(pid, &st, 0);
    printf("map_ms=%.3f paint_ms=%.3f rss_kb=%ld faults=%ld\n", map_ms, paint_ms, rss, nfaults);
    XCloseDisplay(d);
    return paint_ms < 0 ? 1 : 0;
}
