// Signals that end a windowed game, turned into the quit the game saves on.

#include "endwatch.h"

#include <signal.h>

#include <atomic>

namespace engine::detail {

namespace {

std::atomic<bool> gHangup{false};
struct sigaction gOldHangup {};
struct sigaction gOldPipe {};
bool gHangupWatched = false;

void onHangup(int) { gHangup.store(true); }

}  // namespace

EndWatch::EndWatch() {
    gHangup = false;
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
    if (gHangupWatched) sigaction(SIGHUP, &gOldHangup, nullptr);
    sigaction(SIGPIPE, &gOldPipe, nullptr);
}

bool EndWatch::ended() const { return gHangup.load(); }

}  // namespace engine::detail
