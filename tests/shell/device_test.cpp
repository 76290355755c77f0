/*
 * Checks two choices made from what a device reports: the game's language, from platform, locale
 * and interface language, and whether a phone counts as tall.
 */
#include <gtest/gtest.h>

#include "shell/device.h"

using game::chooseLanguage;
using game::isTallPhone;

TEST(Language, FromTheDevice) {
    struct Case {
        const char* platform;
        const char* locale;
        const char* ui;
        const char* expected;
    };
    // In these rows a filled locale lets the third text decide on Linux but wins itself on
    // Android; an empty locale gives en.
    const Case cases[] = {
        {"Linux", "xx", "de", "de"},          {"Linux", "de", "ja", "ja"},
        {"Android", "en", "de", "en"},        {"Android", "ko", "en", "ko"},
        {"iPhone OS", "xx", "es", "es"},      {"Linux", "", "de-AT", "en"},
        {"Linux", "", "en_US", "en"},         {"Linux", "", "fr", "en"},
        {"Linux", "", "zh", "en"},            {"Linux", "", "DE", "en"},
        {"Linux", "", "", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseLanguage(c.platform, c.locale, c.ui), c.expected) << c.platform << " " << c.locale << " " << c.ui;
}

TEST(TallPhone, ByModelAndHeight) {
    // The limit lies between 960 and 961; an iPad or unknown model fails despite its height.
    EXPECT_TRUE(isTallPhone("iPhone5,1", 1136));
    EXPECT_TRUE(isTallPhone("iPod5,1", 961));
    EXPECT_FALSE(isTallPhone("iPhone4,1", 960));
    EXPECT_FALSE(isTallPhone("iPad3,1", 2048));
    EXPECT_FALSE(isTallPhone("Nexus", 1920));
    EXPECT_FALSE(isTallPhone("", 1136));
}
