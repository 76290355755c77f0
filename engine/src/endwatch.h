#pragma once
// The ways a windowed game is ended from outside, each still ending with the
// game told it is quitting, so it saves.

namespace engine::detail {

class EndWatch {
public:
    // A hangup (the terminal that started the game closed) ends the loop as a
    // close of the window does; a log line written to a pipe nobody reads any
    // more fails instead of killing the game.
    EndWatch();
    ~EndWatch();
    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;

    // The loop should end now.
    bool ended() const;
};

}  // namespace engine::detail
