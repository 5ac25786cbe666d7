// Measurement shim (LD_PRELOAD): logs the wall time of every SDL_RenderPresent to $SHIM_LOG and,
// while the file $SHIM_DUMP/on exists, dumps each presented frame there as a PPM, every third
// output pixel across and down (every pixel of the 320 x 200 picture in a 960 x 720 window).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <stdint.h>
#include <time.h>
#include <unistd.h>
#include <SDL2/SDL.h>

static FILE* logf_;
static int frames_;
void SDL_RenderPresent(SDL_Renderer* r) {
    static void (*real)(SDL_Renderer*);
    if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    const char* dump = getenv("SHIM_DUMP");
    char flag[512];
    if (dump) { snprintf(flag, sizeof flag, "%s/on", dump); if (access(flag, F_OK) != 0) dump = NULL; }
    if (dump) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        uint32_t* px = malloc((size_t)w * h * 4);
        if (px && SDL_RenderReadPixels(r, NULL, SDL_PIXELFORMAT_ARGB8888, px, w * 4) == 0) {
            char name[512];
            snprintf(name, sizeof name, "%s/f%06d.ppm", dump, frames_);
            FILE* f = fopen(name, "wb");
            if (f) {
                const int sx = 3, sy = 3;
                fprintf(f, "P6\n%d %d\n255\n", w / sx, h / sy);
                for (int y = 0; y < h / sy; ++y)
                    for (int x = 0; x < w / sx; ++x) {
                        uint32_t p = px[(size_t)(y * sy + 1) * w + x * sx + 1];
                        unsigned char rgb[3] = {p >> 16, p >> 8, p};
                        fwrite(rgb, 1, 3, f);
                    }
                fclose(f);
            }
        }
        free(px);
    }
    if (!logf_ && getenv("SHIM_LOG")) logf_ = fopen(getenv("SHIM_LOG"), "w");
    if (logf_) {
        fprintf(logf_, "%ld.%09ld %d\n", (long)ts.tv_sec, ts.tv_nsec, frames_);
        fflush(logf_);
    }
    ++frames_;
    real(r);
}
