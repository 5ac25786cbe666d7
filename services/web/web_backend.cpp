#include "services/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

#include "services/errors.h"
#include "services/fatal_screen.h"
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

// Draws the indexed frame on the canvas, whose own size is the screen's, and keeps the indices
// for the page (screenshots, tests).
EM_JS(void, rf_present, (const uint8_t* pixels, int width, int height, const uint8_t* palette), {
    var canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    var context = canvas.getContext('2d');
    var image = context.createImageData(width, height);
    var out = image.data;
    var count = width * height;
    for (var i = 0; i < count; ++i) {
        var c = HEAPU8[pixels + i] * 3;
        out[4 * i] = HEAPU8[palette + c];
        out[4 * i + 1] = HEAPU8[palette + c + 1];
        out[4 * i + 2] = HEAPU8[palette + c + 2];
        out[4 * i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    Module.rfFrame = {
        width: width, height: height,
        indices: HEAPU8.slice(pixels, pixels + count),
        palette: HEAPU8.slice(palette, palette + 768),
        count: (Module.rfFrame ? Module.rfFrame.count : 0) + 1
    };
    if (Module.onFrame) Module.onFrame(Module.rfFrame);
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
            FS.syncfs(true, function(error) { resolve(error); });
        } catch (error) {
            resolve(error);
        }
    });
    if (!failure) return 0;
    Module.rfStorageError = (failure.name && failure.message) ? failure.name + ": " + failure.message : String(failure);
    return 1;
});

// Writes the files at the given paths (one a line) that exist through to IndexedDB, in one
// transaction, and nothing else: another page of the site (pixsmith beside the game) may have stored newer files.
// 0 when done, else 1 with the reason kept for rf_storage_error.
EM_ASYNC_JS(int, rf_store_files, (const char* paths), {
    var list = UTF8ToString(paths).split("\n").filter(function(p) { return p.length > 0; });
    var failure = await new Promise(function(resolve) {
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
    });
    if (!failure) return 0;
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
// A poll that finds no key while the emulated clock is ahead sleeps at least this long (the clock
// catches up after it): a program waiting for a key then wakes 50 times a second, not 200.
constexpr double kIdlePollSleep = 0.020;
// A lockstep poll with no key waiting looks again this often.
constexpr int kKeyWaitMs = 4;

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

    double wallSeconds() const { return (emscripten_get_now() - start) / 1000.0; }

    void sleep(double seconds) {
        emscripten_sleep(static_cast<unsigned>(std::ceil(seconds * 1000)));
        lastYield = lastWall = wallSeconds();
    }

    void present(const Screen& screen, double now) {
        rf_present(screen.pixels().data(), screen.width(), screen.height(),
                   reinterpret_cast<const uint8_t*>(screen.palette().data()));
        presented.shown(screen);
        lastPresent = now;
    }

    // Paces (sleeps while the emulated clock is ahead), hands the page back to the browser now
    // and then, and draws a changed frame when one is due; returns the wall clock.
    double service(double emulatedSeconds, const Screen& screen) {
        lastServiced = emulatedSeconds;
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
};

namespace {

// `user` is the backend's key queue.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
    auto* queue = static_cast<KeyQueue*>(user);
    const DomKeyEvent event{e->code, e->key, e->shiftKey != 0, e->ctrlKey != 0, e->altKey != 0, e->metaKey != 0};
    const std::vector<std::string> keys = domKeyPressKeys(event);
    for (const std::string& key : keys) queue->push(key);
    // The page keeps the keys the program reads (no scrolling by arrows, no focus moved by Tab);
    // the browser keeps its shortcuts.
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
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &impl_->queue, true, onKeyDown);
    impl_->start = emscripten_get_now();
    impl_->lastYield = 0;
}

WebBackend::~WebBackend() { emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr); }

double WebBackend::advance(double emulatedSeconds, const Screen& screen) {
    const double now = impl_->service(emulatedSeconds, screen);
    return impl_->options.lockstep ? emulatedSeconds : pacingSkip(emulatedSeconds, now);
}

std::string WebBackend::pollKey(double emulatedSeconds, const Screen& screen) {
    // A poll usually follows an advance to the same time, which has just done the work.
    if (emulatedSeconds != impl_->lastServiced) impl_->service(emulatedSeconds, screen);
    if (!impl_->options.lockstep && impl_->queue.size() == 0 && emulatedSeconds > impl_->lastWall)
        impl_->sleep(kIdlePollSleep);
    if (impl_->options.lockstep && impl_->queue.size() == 0) {
        if (impl_->presented.differs(screen)) impl_->present(screen, impl_->wallSeconds());
        rf_set_waiting(1, textSnapshot(screen).c_str());
        while (impl_->queue.size() == 0) impl_->sleep(kKeyWaitMs / 1000.0);
        rf_set_waiting(0, nullptr);
    }
    return impl_->queue.pop();
}

void WebBackend::showFatal(const std::string& message, Screen& screen) {
    drawFatalMessage(message, screen);
    impl_->present(screen, impl_->wallSeconds());
    while (impl_->queue.size() > 0) impl_->queue.pop();  // only a key pressed from now on ends it
    rf_set_waiting(1, textSnapshot(screen).c_str());
    while (impl_->queue.size() == 0) impl_->sleep(0.05);
    rf_set_waiting(0, nullptr);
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
    return rf_open_storage(folder.c_str()) == 0 ? "" : storageError();
}

std::string storeFiles(const std::vector<std::string>& names) {
    std::string paths;
    for (const std::string& name : names) paths += std::filesystem::absolute(name).lexically_normal().string() + "\n";
    return rf_store_files(paths.c_str()) == 0 ? "" : storageError();
}

void tellPageProgramEnded(int status) { rf_program_ended(status); }

}  // namespace svc
