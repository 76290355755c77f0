#pragma once
// How the speed programs judge their figures. A figure of a drawer or path the
// game takes is held to its limit, and one miss makes the program exit with 1.
// A peer's figure (SDL's software renderer, pixman: drawers the game never
// draws with) is printed beside the game's own for comparison, labelled as
// not held, and never decides the exit status.

#include <string>

namespace bench {

class Report {
public:
    // The line of a figure held to `limit`.
    std::string held(const std::string& what, const std::string& measured, const std::string& limit, bool within);
    // The line of a peer's figure, with no limit of its own.
    std::string peer(const std::string& what, const std::string& measured) const;
    // The line of a peer's figure set against a limit, which it is told of but not held to.
    std::string peer(const std::string& what, const std::string& measured, const std::string& limit, bool within) const;
    // The line of a figure without a limit.
    static std::string note(const std::string& what, const std::string& measured);

    // No held figure so far missed its limit.
    bool allHeldWithin() const { return missed_ == 0; }
    // What the program exits with: 0 while every held figure is within its limit, else 1.
    int exitStatus() const { return allHeldWithin() ? 0 : 1; }

private:
    int missed_ = 0;
};

}  // namespace bench
