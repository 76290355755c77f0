// The speed programs exit with 1 only when a figure the game relies on misses
// its limit; a peer's figure is shown beside it and never decides.

#include "report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

struct Figure {
    bool held;
    bool within;
};

struct Case {
    const char* what;
    std::vector<Figure> figures;
    int exitStatus;
};

class ReportExit : public testing::TestWithParam<Case> {};

TEST_P(ReportExit, OnlyHeldFiguresDecide) {
    bench::Report report;
    for (const Figure& f : GetParam().figures) {
        if (f.held)
            report.held("figure", "1 ms", "<= 2 ms", f.within);
        else
            report.peer("figure", "1 ms", "<= 2 ms", f.within);
    }
    EXPECT_EQ(report.exitStatus(), GetParam().exitStatus);
    EXPECT_EQ(report.allHeldWithin(), GetParam().exitStatus == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportExit,
    testing::Values(Case{"nothing measured", {}, 0}, Case{"held within", {{true, true}, {true, true}}, 0},
                    Case{"one held missed", {{true, true}, {true, false}, {true, true}}, 1},
                    Case{"a peer outside the limit, the held figure within", {{true, true}, {false, false}}, 0},
                    Case{"only peers, all outside", {{false, false}, {false, false}}, 0},
                    Case{"held missed beside a peer within", {{false, true}, {true, false}}, 1},
                    Case{"held missed, later ones within", {{true, false}, {true, true}, {false, true}}, 1}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A reader sees which lines count: a peer is labelled as not held and never
// printed as a missed limit, a held miss always is.
TEST(ReportLines, PeersAreLabelledAndNeverMissed) {
    bench::Report report;
    const std::string slowPeer = report.peer("SDL's software renderer", "6.3 ms");
    const std::string outsidePeer = report.peer("pixman's picture", "4.0, 2 %", "< 3, < 1 %", false);
    const std::string missed = report.held("compositor", "2.5 ms", "<= 2 ms", false);
    const std::string met = report.held("compositor", "0.6 ms", "<= 2 ms", true);
    for (const std::string& line : {slowPeer, outsidePeer}) {
        EXPECT_NE(line.find("peer, not held"), std::string::npos) << line;
        EXPECT_EQ(line.find("MISSED"), std::string::npos) << line;
    }
    EXPECT_NE(outsidePeer.find("< 3, < 1 %"), std::string::npos) << outsidePeer;
    EXPECT_NE(missed.find("MISSED"), std::string::npos) << missed;
    EXPECT_EQ(met.find("MISSED"), std::string::npos) << met;
    EXPECT_NE(met.find("ok"), std::string::npos) << met;
}

}  // namespace
