// Wrapped texts: a single short word stays whole; sentences still wrap.

#include <gtest/gtest.h>

#include "../../engine/src/render_internal.h"

using engine::detail::FontLibrary;
using engine::detail::wrapLengthPx;

TEST(TextWrap, AShortWordIsNeverBrokenBetweenItsLetters) {
    TTF_Font* f = FontLibrary::instance().font(24);
    if (!f) GTEST_SKIP() << "no system font";
    int wordW = 0, h = 0;
    TTF_SizeUTF8(f, "Zurück", &wordW, &h);
    EXPECT_EQ(wrapLengthPx(f, "Zurück", 20), wordW);
    EXPECT_EQ(wrapLengthPx(f, "Zurück", 500), 500);
    EXPECT_EQ(wrapLengthPx(f, "Zurück zum Menü", 20), 20);  // words with spaces wrap at the box
    EXPECT_EQ(wrapLengthPx(f, "ハンガーの扉が開かない。まずは電源を探す必要がある。", 100), 100);
    EXPECT_EQ(wrapLengthPx(nullptr, "Zurück", 20), 20);
}
