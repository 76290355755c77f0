/*
 * Keeps saved numbers within a whole-number range: reads go through savedInRange, which replaces a
 * bad value, and writes go through progress, so a counter holds no copy of its own.
 */
#include "scenekit/counter.h"

#include <cmath>

#include "shell/state.h"

namespace game::kit {

namespace {
// A fraction such as 2.5 fails, so the casts to int below lose nothing.
bool inRange(double v, int first, int last) { return std::floor(v) == v && v >= first && v <= last; }
}  // namespace

int savedInRange(Key key, int first, int last) {
    const double v = game::value(key);
    if (inRange(v, first, last)) return static_cast<int>(v);
    // The new-game value may itself lie outside the caller's range; then `first` is used.
    const double fresh = savedKey(key).newGame;
    return inRange(fresh, first, last) ? static_cast<int>(fresh) : first;
}

SavedCounter::SavedCounter(Key key, int first, int last) : SavedCounter(key, first, last, first) {}

SavedCounter::SavedCounter(Key key, int first, int last, int roundFrom)
    : key_(key), first_(first), last_(last), roundFrom_(roundFrom) {
    const int v = savedInRange(key, first, last);
    if (game::value(key) != v) progress(key, v);
}

int SavedCounter::value() const { return key_ ? savedInRange(*key_, first_, last_) : first_; }

int SavedCounter::step() {
    if (!key_) return first_;
    const int next = value() >= last_ ? roundFrom_ : value() + 1;
    progress(*key_, next);
    return next;
}

void SavedCounter::set(int v) {
    if (key_ && inRange(v, first_, last_)) progress(*key_, v);
}

}  // namespace game::kit
