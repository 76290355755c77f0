#pragma once
// The ways a windowed game is ended from outside: the terminal that started
// it closes (SIGHUP), the display goes away, another program destroys the
// window. Each still ends with the game told it is quitting, so it saves.

#include <SDL.h>

namespace engine::detail {

class Runtime;

class EndWatch {
public:
    // A hangup (the terminal that started the game closed) ends the loop as a
    // close of the window does; a log line written to a pipe nobody reads any
    // more fails instead of killing the game.
    EndWatch();
    ~EndWatch();
    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;

    // Once the window is open on an X display: its errors come here rather than
    // to Xlib's handlers, which print their own text and end the process at once.
    void watchDisplay(SDL_Window* window);
    // The game that is sent its Exit if the display goes while it runs; null
    // once the loop has sent it.
    void attach(Runtime* rt);

    // A hangup, or an error on the window: the loop should end now.
    bool ended() const;
    // After the game's Exit: says in one line why the game stopped, if it was
    // the window's doing, and gives the exit status.
    int report();
    // Before SDL closes the display: the replies about a window that is gone
    // are read while they still come here, so none reaches Xlib's own handler.
    void settle();
};

}  // namespace engine::detail
