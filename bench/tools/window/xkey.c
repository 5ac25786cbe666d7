// Types keys through XTEST, reading key names from stdin, one a line; prints the wall time of each send.
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <X11/Xlib.h>
// The one XTEST call needed, declared here: the library is installed with xdotool, its header is not.
int XTestFakeKeyEvent(Display*, unsigned int, Bool, unsigned long);
int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = 0;
        KeySym k = XStringToKeysym(line);
        if (k == NoSymbol) { printf("bad %s\n", line); fflush(stdout); continue; }
        KeyCode c = XKeysymToKeycode(d, k);
        int shift = line[0] >= 'A' && line[0] <= 'Z' && line[1] == 0;
        unsigned int sc = XKeysymToKeycode(d, XStringToKeysym("Shift_L"));
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        if (shift) XTestFakeKeyEvent(d, sc, True, 0);
        XTestFakeKeyEvent(d, c, True, 0);
        XTestFakeKeyEvent(d, c, False, 0);
        if (shift) XTestFakeKeyEvent(d, sc, False, 0);
        XFlush(d);
        printf("%ld.%09ld\n", (long)ts.tv_sec, ts.tv_nsec);
        fflush(stdout);
    }
    return 0;
}
