#include "services/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

#include "services/errors.h"
#include "services/fatal_screen.h"
#include "services/gamepad_keys.h"
#include "services/key_queue.h"
#include "services/pacing.h"
#include "services/presented_frame.h"
#include "services/screen.h"
#include "services/text_readback.h"
#include "services/web/dom_keys.h"

// The page's side of the backend. The page script (page.js) sets Module.rfPage and the canvas.
// (The bodies are JavaScript, which clang-format would break.)
// clang-format off

// The fixed clock the page asked for, in seconds since midnight, or -1.
EM_JS(double, rf_page_clock, (), { return (Module.rfPage && Module.rfPage.clock >= 0) ? Module.rfPage.clock : -1; });
EM_JS(int, rf_page_lockstep, (), { return (Module.rfPage && Module.rfPage.lockstep) ? 1 : 0; });

// Draws the frame on the canvas, whose own size is the screen's: `rgba` holds the frame as canvas
// pixels, of which only the rectangle (x, y, w, h) changed since the last frame. The page can read
// the indices and the palette too (screenshots, tests): `pixels` and `palette` are the backend's
// copies of the frame shown, which stay as they are until the next frame, so they are read only
// when asked for (copying them at every frame was a fifth of the page's own work in an animation).
// The canvas is desynchronized (drawn without waiting for the page's next frame), which costs
// chromium a third less for an animation, and only the changed rectangle is put.
EM_JS(void, rf_present, (const uint8_t* rgba, const uint8_t* pixels, int width, int height, const uint8_t* palette,
                         int x, int y, int w, int h), {
    var canvas = Module.canvas;
    var cache = Module.rfPresentCache;
    if (!cache || cache.width !== width || cache.height !== height) {
        canvas.width = width;
        canvas.height = height;
        cache = Module.rfPresentCache = { width: width, height: height,
                                          context: canvas.getContext('2d', { alpha: false, desynchronized: true }) };
    }
    // The image is a view of the program's memory, made again when the memory grew.
    if (!cache.image || cache.image.data.buffer !== HEAPU8.buffer || cache.rgba !== rgba) {
        cache.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        cache.rgba = rgba;
    }
    cache.context.putImageData(cache.image, 0, 0, x, y, w, h);
    Module.rfFrame = {
        width: width, height: height,
        get indices() { return HEAPU8.slice(pixels, pixels + width * height); },
        get palette() { return HEAPU8.slice(palette, palette + 768); },
        count: (Module.rfFrame ? Module.rfFrame.count : 0) + 1
    };
    if (Module.onFrame) Module.onFrame(Module.rfFrame);
});

// Sleeps until a key event or a game controller's change wakes the page (Module.rfWake), or
// `ms` have passed. The page's keys arrive through the key event handler before the wake.
EM_ASYNC_JS(void, rf_wait_for_event, (int ms), {
    await new Promise(function(resolve) {
        var timer = setTimeout(done, ms);
        function done() { clearTimeout(timer); Module.rfWake = null; resolve(); }
        Module.rfWake = done;
    });
});
// Hands the page back to the browser for a moment: its key events and drawing run, then the
// program goes on. A message to itself, not setTimeout(0), which the browser holds back 4 ms when
// timers follow one another (a fifth of a long computation's time).
EM_ASYNC_JS(void, rf_yield, (), {
    await new Promise(function(resolve) {
        var channel = Module.rfYieldChannel || (Module.rfYieldChannel = new MessageChannel());
        channel.port1.onmessage = function() { resolve(); };
        channel.port2.postMessage(0);
    });
});
EM_JS(void, rf_listen_for_wake, (), {
    // After the backend's own key handler, so that the key is queued when the wait ends.
    window.addEventListener('keydown', function() { if (Module.rfWake) Module.rfWake(); });
});

// The buttons held on game controller `index` with the standard layout, as the bits of
// services/gamepad_keys.h (Up, Down, Left, Right, A, B, Start), with the left stick; 0 for none.
EM_JS(int, rf_gamepad_buttons, (int index), {
    if (!Module.rfGamepadsConnected || !navigator.getGamepads) return 0;
    var pad = navigator.getGamepads()[index];
    if (!pad || !pad.connected) return 0;
    function on(i) { var b = pad.buttons[i]; return b && (b.pressed || b.value > 0.5) ? 1 : 0; }
    var x = pad.axes.length > 1 ? pad.axes[0] : 0, y = pad.axes.length > 1 ? pad.axes[1] : 0;
    var bits = on(12) | on(13) << 1 | on(14) << 2 | on(15) << 3 | on(0) << 4 | on(1) << 5 | on(9) << 6;
    return bits | (y <= -0.5 ? 1 : 0) | (y >= 0.5 ? 2 : 0) | (x <= -0.5 ? 4 : 0) | (x >= 0.5 ? 8 : 0);
});

// The program polls the keyboard (told now and then, not at every poll): the page's pad and taps
// count only while it does (page.js, Module.rfAsking).
EM_JS(void, rf_asked_for_key, (), { Module.rfAskedAt = performance.now(); });
// Whether the player tapped the screen (page.js keeps the last tap, Module.rfTap).
EM_JS(int, rf_tap_waiting, (), { return Module.rfTap ? 1 : 0; });
EM_JS(void, rf_drop_tap, (), { Module.rfTap = null; });
// The last tap's pixel, taken: 0 when there is none.
EM_JS(int, rf_take_tap, (int* xy), {
    var tap = Module.rfTap;
    Module.rfTap = null;
    if (!tap) return 0;
    HEAP32[xy >> 2] = tap.x;
    HEAP32[(xy >> 2) + 1] = tap.y;
    return 1;
});

// Whether the program waits at a keyboard poll with no key left (lockstep runs), for tests: the
// waits are counted, and each publishes the screen's text as read back.
EM_JS(void, rf_set_waiting, (int waiting, const char* text), {
    Module.rfWaiting = !!waiting;
    if (!waiting) return;
    Module.rfWaits = (Module.rfWaits || 0) + 1;
    if (text) Module.rfText = UTF8ToString(text);
});

// Mounts IndexedDB at `folder` and loads what it holds; 0 when done, else 1 with the reason kept
// for rf_storage_error. The folder is IDBFS but for one thing: IDBFS writes the whole folder
// through at every fsync, which would put back older copies of files that another page of the
// site (pixsmith beside the game) has saved since. Here an fsync writes nothing; every finished
// save writes its own files through (rf_store_files).
EM_ASYNC_JS(int, rf_open_storage, (const char* folder), {
    var failure = await new Promise(function(resolve) {
        try {
            var path = UTF8ToString(folder);
            var storage = Object.assign({}, IDBFS, {
                syncfs: function(mount, load, callback) {
                    if (load) IDBFS.syncfs(mount, true, callback);
                    else callback(null);
                }
            });
            try { FS.mkdir(path); } catch (exists) {}
            FS.mount(storage, {}, path);
            // The programs keep only files in the folder, none below or beside it. A stored entry
            // that is no usable file (a folder's mode, no contents) would fail the whole load, or
            // stand in the way of the file: records.sav becomes an empty file, which the game sets
            // aside and makes anew like any damaged one; any other such entry, and any entry for
            // a path that is no file of the folder, is left out, and the defaults fill in.
            var storeLocal = IDBFS.storeLocalEntry;
            IDBFS.storeLocalEntry = function(entryPath, entry, callback) {
                if (entryPath === path) return storeLocal(entryPath, entry, callback);
                var name = entryPath.substring(path.length + 1);
                var inFolder = entryPath.indexOf(path + "/") === 0 && name.length > 0 && name.indexOf("/") < 0 &&
                               name !== "." && name !== "..";
                var usable = FS.isFile(entry.mode) && ArrayBuffer.isView(entry.contents);
                if (inFolder && usable) return storeLocal(entryPath, entry, callback);
                if (!inFolder) return callback(null);
                if (entryPath !== path + "/records.sav") return callback(null);
                storeLocal(entryPath, { timestamp: entry.timestamp, mode: 33188, contents: new Uint8Array(0) }, callback);
            };
            FS.syncfs(true, function(error) {
                IDBFS.storeLocalEntry = storeLocal;
                resolve(error);
            });
        } catch (error) {
            resolve(error);
        }
    });
    if (!failure) return 0;
    Module.rfStorageError = (failure.name && failure.message) ? failure.name + ": " + failure.message : String(failure);
    return 1;
});

// Defines Module.rfStoreFiles(paths): writes the files at those paths that exist through to
// IndexedDB, in one transaction, and nothing else: another page of the site (pixsmith beside the
// game) may have stored newer files. Its promise gives null when done, else the failure. The page
// uses it too (records loaded from the disk).
EM_JS(void, rf_define_storage_writer, (), {
    Module.rfStoreFiles = function(list) { return new Promise(function(resolve) {
        if (list.length === 0) return resolve(null);
        var first = null;
        function fail(error) { if (!first) first = error || new Error("the storage refused"); }
        try {
            var mountpoint = FS.lookupPath(list[0]).node.mount.mountpoint;
            IDBFS.getDB(mountpoint, function(error, db) {
                if (error) return resolve(error);
                var transaction;
                try {
                    transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
                } catch (e) {
                    return resolve(e);
                }
                transaction.oncomplete = function() { resolve(first); };
                transaction.onabort = function() { resolve(first || transaction.error || new Error("the storage refused")); };
                transaction.onerror = function(event) { fail(transaction.error); event.preventDefault(); };
                var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
                list.forEach(function(path) {
                    if (!FS.analyzePath(path).exists) return;  // a name the save did not end up using
                    IDBFS.loadLocalEntry(path, function(error, entry) {
                        if (error) { fail(error); try { transaction.abort(); } catch (e) {} return; }
                        IDBFS.storeRemoteEntry(store, path, entry, function(error) {
                            if (error) { fail(error); try { transaction.abort(); } catch (e) {} }
                        });
                    });
                });
            });
        } catch (error) {
            resolve(error);
        }
    }); };
});

// Writes the files at the given paths (one a line) through (Module.rfStoreFiles) and tells the
// page which of them exist (Module.onFilesStored); 0 when done, else 1 with the reason kept for
// rf_storage_error.
EM_ASYNC_JS(int, rf_store_files, (const char* paths), {
    var list = UTF8ToString(paths).split("\n").filter(function(p) { return p.length > 0; });
    var failure = Module.rfStoreFiles ? await Module.rfStoreFiles(list) : new Error("no storage");
    if (!failure) {
        if (Module.onFilesStored) Module.onFilesStored(list.filter(function(p) { return FS.analyzePath(p).exists; }));
        return 0;
    }
    Module.rfStorageError = (failure.name && failure.message) ? failure.name + ": " + failure.message : String(failure);
    return 1;
});
EM_JS(void, rf_storage_error, (char* buffer, int size), { stringToUTF8(Module.rfStorageError || 'unknown reason', buffer, size); });

EM_JS(void, rf_program_ended, (int status), { if (Module.onExit) Module.onExit(status); });
// clang-format on

namespace svc {
namespace {

static_assert(sizeof(Palette) == 768, "the page reads the palette as 256 RGB triples");

// A program that computes for longer than this without sleeping still hands the page back to the
// browser, so it draws and reads keys.
constexpr double kYieldInterval = 1.0 / 60;
// Game controllers are read this often at most (the Gamepad API has no events for buttons).
constexpr double kGamepadReadInterval = 1.0 / 120;
constexpr int kGamepadSlots = 4;
// A lockstep poll with no key waiting looks again this often.
constexpr int kKeyWaitMs = 4;
// The page hears this often at most that the program polls the keyboard.
constexpr double kAskedInterval = 0.05;

}  // namespace

struct WebBackend::Impl {
    WebOptions options;
    KeyQueue queue;
    double start = emscripten_get_now();
    double lastPresent = -1;
    double lastYield = 0;
    double lastServiced = -1;
    double clockReadAt = -1;  // emulated time of the last wall-clock read
    double lastWall = 0;      // the wall clock then
    PresentedFrame presented;
    std::vector<uint32_t> canvasPixels;  // the frame shown, as the canvas's RGBA pixels
    Palette canvasPalette{};             // the palette they were made with
    int canvasWidth = 0;
    long long refresh = -1;          // the last refresh seen
    uint64_t refreshGeneration = 0;  // the screen's generation then
    int unchangedRefreshes = 0;      // refreshes in a row with nothing drawn since the one before
    uint64_t pollGeneration = 0;
    int pollsUnchanged = 0;  // keyboard polls in a row with nothing drawn since the one before
    PadKeys gamepads[kGamepadSlots];
    double gamepadsReadAt = -1;
    double askedAt = -1;      // when the page was last told that the program polls
    bool tapOffered = false;  // a tap waited when the last poll returned: taken by now, or dropped

    double wallSeconds() const { return (emscripten_get_now() - start) / 1000.0; }

    void sleep(double seconds) {
        if (seconds > 0)
            emscripten_sleep(static_cast<unsigned>(std::ceil(seconds * 1000)));
        else
            rf_yield();
        lastYield = lastWall = wallSeconds();
    }

    void present(const Screen& screen, double now) {
        const std::vector<uint8_t>& pixels = screen.pixels();
        const int width = screen.width();
        FrameArea area{0, 0, width, screen.height()};
        if (canvasPixels.size() == pixels.size() && canvasWidth == width && canvasPalette == screen.palette() &&
            presented.count() > 0)
            area = changedArea(presented.pixels(), pixels, width);
        canvasPalette = screen.palette();
        canvasWidth = width;
        canvasPixels.resize(pixels.size());
        uint32_t colours[256];
        for (int c = 0; c < 256; ++c) {  // RGBA in memory: WebAssembly is little-endian
            const Rgb& rgb = canvasPalette[c];
            colours[c] = 0xff000000u | uint32_t{rgb.b} << 16 | uint32_t{rgb.g} << 8 | rgb.r;
        }
        for (int y = area.y; y < area.y + area.height; ++y) {
            const size_t row = static_cast<size_t>(y) * width;
            for (int x = area.x; x < area.x + area.width; ++x) canvasPixels[row + x] = colours[pixels[row + x]];
        }
        presented.shown(screen);
        if (!area.empty())
            rf_present(reinterpret_cast<const uint8_t*>(canvasPixels.data()), presented.pixels().data(), width,
                       screen.height(), reinterpret_cast<const uint8_t*>(canvasPalette.data()), area.x, area.y,
                       area.width, area.height);
        lastPresent = now;
    }

    // Paces (sleeps while the emulated clock is ahead), hands the page back to the browser now
    // and then, and draws a changed frame when one is due; returns the wall clock.
    double service(double emulatedSeconds, const Screen& screen) {
        lastServiced = emulatedSeconds;
        if (const long long r = refreshCount(emulatedSeconds); r != refresh) {
            refresh = r;
            unchangedRefreshes = screen.generation() == refreshGeneration ? unchangedRefreshes + 1 : 0;
            refreshGeneration = screen.generation();
        }
        if (!wallClockReadDue(emulatedSeconds, clockReadAt)) return lastWall;
        clockReadAt = emulatedSeconds;
        double now = wallSeconds();
        if (!options.lockstep) {
            if (const double lead = pacingSleep(emulatedSeconds, now); lead > 0) {
                sleep(lead);
                now = wallSeconds();
            }
        }
        if (now - lastYield >= kYieldInterval) {
            sleep(0);
            now = wallSeconds();
        }
        if (frameDue(true, lastPresent, now) && presented.differs(screen)) present(screen, now);
        lastWall = now;
        return now;
    }

    void readGamepads(double now) {
        if (now - gamepadsReadAt < kGamepadReadInterval && gamepadsReadAt >= 0) return;
        gamepadsReadAt = now;
        for (int i = 0; i < kGamepadSlots; ++i)
            for (const std::string& key : gamepads[i].update(static_cast<PadButtons>(rf_gamepad_buttons(i))))
                queue.push(key);
    }

    // A keyboard poll: the keys waiting, else (when the program only waits) a sleep until a key,
    // a controller's change or half a second; the emulated clock then catches up.
    std::string poll(double emulatedSeconds, const Screen& screen, bool mayWait) {
        // A poll usually follows an advance to the same time, which has just done the work.
        if (emulatedSeconds != lastServiced) service(emulatedSeconds, screen);
        if (tapOffered) rf_drop_tap();  // the poll's caller did not want it
        const double now = wallSeconds();
        readGamepads(now);
        if (mayWait && (now - askedAt >= kAskedInterval || askedAt < 0)) {
            askedAt = now;
            rf_asked_for_key();
        }
        pollsUnchanged = screen.generation() == pollGeneration ? pollsUnchanged + 1 : 0;
        pollGeneration = screen.generation();
        if (options.lockstep) {
            if (mayWait && queue.size() == 0) {
                if (presented.differs(screen)) present(screen, wallSeconds());
                rf_set_waiting(1, textSnapshot(screen).c_str());
                while (queue.size() == 0 && !rf_tap_waiting()) {
                    sleep(kKeyWaitMs / 1000.0);
                    readGamepads(wallSeconds());
                }
                rf_set_waiting(0, nullptr);
            }
        } else if (mayWait && mayWaitForEvents(unchangedRefreshes, pollsUnchanged, presented.differs(screen),
                                               queue.size() > 0 || rf_tap_waiting())) {
            rf_wait_for_event(static_cast<int>(kIdleWaitSeconds * 1000));
            lastYield = lastWall = wallSeconds();
            readGamepads(lastWall);
        } else if (queue.size() == 0 && frameDue(true, lastPresent, wallSeconds()) && presented.differs(screen)) {
            present(screen, wallSeconds());  // the answer to a key shows at once
        }
        tapOffered = rf_tap_waiting() != 0;
        return queue.pop();
    }
};

namespace {

constexpr const char* kCanvas = "#screen";

// `user` is the backend's key queue.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
    auto* queue = static_cast<KeyQueue*>(user);
    const DomKeyEvent event{e->code, e->key, e->shiftKey != 0, e->ctrlKey != 0, e->altKey != 0, e->metaKey != 0};
    if (domKeyMovesFocus(event)) return false;  // the browser's: on to the page's next control
    const std::vector<std::string> keys = domKeyPressKeys(event);
    for (const std::string& key : keys) queue->push(key);
    // The page keeps the keys the program reads (no scrolling by arrows); the browser keeps its
    // shortcuts.
    return !keys.empty() && !event.ctrl && !event.alt;
}

}  // namespace

WebOptions webOptionsFromPage(const std::string& program) {
    WebOptions options;
    options.program = program;
    if (const double clock = rf_page_clock(); clock >= 0) options.startTimeOfDay = clock;
    options.lockstep = rf_page_lockstep() != 0;
    return options;
}

WebBackend::WebBackend(const WebOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    startTimeOfDay_ = options.startTimeOfDay ? *options.startTimeOfDay : localTimeOfDay();
    // The keys typed while the canvas has the focus (the pad types on it too).
    emscripten_set_keydown_callback(kCanvas, &impl_->queue, true, onKeyDown);
    rf_listen_for_wake();
    impl_->start = emscripten_get_now();
    impl_->lastYield = 0;
}

WebBackend::~WebBackend() { emscripten_set_keydown_callback(kCanvas, nullptr, true, nullptr); }

double WebBackend::advance(double emulatedSeconds, const Screen& screen) {
    const double now = impl_->service(emulatedSeconds, screen);
    return impl_->options.lockstep ? emulatedSeconds : pacingSkip(emulatedSeconds, now);
}

std::string WebBackend::pollKey(double emulatedSeconds, const Screen& screen) {
    return impl_->poll(emulatedSeconds, screen, true);
}

std::optional<ScreenPoint> WebBackend::takeTap() {
    int xy[2] = {0, 0};
    if (!rf_take_tap(xy)) return std::nullopt;
    return ScreenPoint{xy[0], xy[1]};
}

std::string WebBackend::peekKey(double emulatedSeconds, const Screen& screen) {
    return impl_->poll(emulatedSeconds, screen, false);
}

void WebBackend::showFatal(const std::string& message, Screen& screen) {
    drawFatalMessage(message, screen);
    impl_->present(screen, impl_->wallSeconds());
    while (impl_->queue.size() > 0) impl_->queue.pop();  // only a key pressed from now on ends it
    rf_set_waiting(1, textSnapshot(screen).c_str());
    while (impl_->queue.size() == 0) impl_->sleep(0.05);
    rf_set_waiting(0, nullptr);
}

void WebBackend::showScreen(const Screen& screen) {
    if (impl_->presented.differs(screen)) impl_->present(screen, impl_->wallSeconds());
}

void WebBackend::filesSaved(const std::vector<std::string>& names) {
    const std::string failure = storeFiles(names);
    if (!failure.empty())
        throw ServiceError(names.empty() ? "the data folder" : names.front(),
                           "could not be kept in the browser's storage: " + failure);
}

namespace {

std::string storageError() {
    char reason[256] = {};
    rf_storage_error(reason, sizeof reason);
    return reason;
}

}  // namespace

std::string openDataFolder(const std::string& folder) {
    rf_define_storage_writer();
    return rf_open_storage(folder.c_str()) == 0 ? "" : storageError();
}

std::string storeFiles(const std::vector<std::string>& names) {
    std::string paths;
    for (const std::string& name : names) paths += std::filesystem::absolute(name).lexically_normal().string() + "\n";
    return rf_store_files(paths.c_str()) == 0 ? "" : storageError();
}

void tellPageProgramEnded(int status) { rf_program_ended(status); }

}  // namespace svc
