/*
 * Formats each figure as one fixed-width line of text and returns it for the caller to print; only
 * a held figure that misses changes the count behind the exit status.
 */
#include "report.h"

#include <cstdio>

namespace bench {

namespace {

// Widths are minimums: a label over 50 characters pushes the later columns right, and snprintf
// cuts the whole at 255.
std::string line(const std::string& what, const std::string& measured, const std::string& limit, const std::string& verdict) {
    char b[256];
    std::snprintf(b, sizeof b, "  %-50s %18s   %-12s %s\n", what.c_str(), measured.c_str(), limit.c_str(), verdict.c_str());
    return b;
}

}  // namespace

std::string Report::held(const std::string& what, const std::string& measured, const std::string& limit, bool within) {
    if (!within) ++missed_;
    return line(what, measured, limit, within ? "ok" : "MISSED");
}

std::string Report::peer(const std::string& what, const std::string& measured) const {
    // The empty limit is still padded to 12 columns, so the verdicts stay aligned.
    return line(what, measured, "", "peer, not held");
}

std::string Report::peer(const std::string& what, const std::string& measured, const std::string& limit, bool within) const {
    return line(what, measured, limit, within ? "peer, not held (within)" : "peer, not held (outside)");
}

std::string Report::note(const std::string& what, const std::string& measured) {
    // The widths 50 and 18 must match those in line() for the figures to align.
    char b[256];
    std::snprintf(b, sizeof b, "  %-50s %18s\n", what.c_str(), measured.c_str());
    return b;
}

}  // namespace bench
