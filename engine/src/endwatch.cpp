// Signals and X errors that end a windowed game, turned into the quit the
// game saves on. Kept apart from the window loop: the X11 headers define
// words like None.

#include "endwatch.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "engine/app.h"
#include "runtime.h"

namespace engine::detail {

namespace {

std::atomic<bool> gHangup{false};
struct sigaction gOldHangup {};
struct sigaction gOldPipe {};
bool gHangupWatched = false;

void onHangup(int) { gHangup.store(true); }

#if defined(SDL_VIDEO_DRIVER_X11)
using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using GetErrorText = int (*)(Display*, int, char*, int);
using Sync = int (*)(Display*, int);

// What the handlers need, set while a window is watched.
struct Xlib {
    void* library = nullptr;
    SetErrorHandler setError = nullptr;
    SetIOErrorHandler setIOError = nullptr;
    GetErrorText errorText = nullptr;
    Sync sync = nullptr;
    XErrorHandler oldError = nullptr;
    XIOErrorHandler oldIOError = nullptr;
    Display* display = nullptr;
};
Xlib gX;
#endif

Runtime* gRuntime = nullptr;
// The first error on the window, as Xlib words it; later ones are the same
// window's echoes and are not told.
std::atomic<bool> gWindowFailed{false};
char gWindowError[160] = "";
// Only one line is ever said about how the game ended.
std::atomic<bool> gSaid{false};

#if defined(SDL_VIDEO_DRIVER_X11)
int onWindowError(Display* display, XErrorEvent* error) {
    if (gWindowFailed.exchange(true)) return 0;
    char text[120] = "";
    if (gX.errorText) gX.errorText(display, error->error_code, text, sizeof text);
    std::snprintf(gWindowError, sizeof gWindowError, "%s", text[0] ? text : "an X protocol error");
    return 0;
}

// Xlib ends the process if this returns, and the connection is dead: the game
// is sent its Exit (it saves), one line is said, and the process leaves
// without running anything that would talk to the display again.
[[noreturn]] int onDisplayLost(Display*) {
    if (Runtime* rt = gRuntime) {
        gRuntime = nullptr;
        rt->sendSystemEvent(SystemEvent::Exit);
    }
    std::fflush(stdout);
    if (!gSaid.exchange(true)) std::fprintf(stderr, "the display went away (the connection to its X server broke); quitting\n");
    std::fflush(stderr);
    ::_exit(1);
}
#endif

}  // namespace

EndWatch::EndWatch() {
    gHangup = false;
    gWindowFailed = false;
    gWindowError[0] = '\0';
    gSaid = false;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &gOldPipe);
    // Started under nohup, a hangup stays ignored.
    sigaction(SIGHUP, nullptr, &gOldHangup);
    gHangupWatched = gOldHangup.sa_handler != SIG_IGN;
    if (gHangupWatched) {
        struct sigaction hangup {};
        hangup.sa_handler = onHangup;
        sigemptyset(&hangup.sa_mask);
        hangup.sa_flags = SA_RESTART;
        sigaction(SIGHUP, &hangup, nullptr);
    }
}

EndWatch::~EndWatch() {
    gRuntime = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gX.library) {
        // Put back only what is still ours: SDL puts back its own on closing.
        if (gX.setError)
            if (const XErrorHandler now = gX.setError(gX.oldError); now != onWindowError) gX.setError(now);
        if (gX.setIOError)
            if (const XIOErrorHandler now = gX.setIOError(gX.oldIOError); now != onDisplayLost) gX.setIOError(now);
        dlclose(gX.library);
    }
    gX = {};
#endif
    if (gHangupWatched) sigaction(SIGHUP, &gOldHangup, nullptr);
    sigaction(SIGPIPE, &gOldPipe, nullptr);
}

void EndWatch::watchDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11 || !wm.info.x11.display) return;
    // SDL has Xlib loaded already; holding it keeps the handlers' library in
    // place until they are put back.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return;
    gX.library = library;
    gX.setError = reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
    gX.setIOError = reinterpret_cast<SetIOErrorHandler>(dlsym(library, "XSetIOErrorHandler"));
    gX.errorText = reinterpret_cast<GetErrorText>(dlsym(library, "XGetErrorText"));
    gX.sync = reinterpret_cast<Sync>(dlsym(library, "XSync"));
    gX.display = wm.info.x11.display;
    // After SDL's own: it put in an error handler of its own when it started.
    if (gX.setError) gX.oldError = gX.setError(onWindowError);
    if (gX.setIOError) gX.oldIOError = gX.setIOError(onDisplayLost);
#else
    (void)window;
#endif
}

void EndWatch::attach(Runtime* rt) { gRuntime = rt; }

bool EndWatch::ended() const { return gHangup.load() || gWindowFailed.load(); }

int EndWatch::report() {
    if (!gWindowFailed.load()) return 0;
    if (!gSaid.exchange(true)) std::fprintf(stderr, "the window stopped working: %s; quitting\n", gWindowError);
    return 1;
}

void EndWatch::settle() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gWindowFailed.load() && gX.sync && gX.display) gX.sync(gX.display, 0);
#endif
}

}  // namespace engine::detail
