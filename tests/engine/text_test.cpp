// Text layout: a single short word stays whole; sentences still wrap; a box may set its own line spacing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../../engine/src/render_internal.h"
#include "engine/display.h"
#include "engine/testing.h"

using engine::detail::FontLibrary;
using engine::detail::wrapLengthPx;

// Checks text from the wrap width up to what reaches the screen. The first tests measure the wrap
// width and the line layout that follows from it; the next lists the drawn objects and compares
// their areas with the same layout. The last two build font libraries on files of their own, one
// damaged step by step and one never a font. Tests that compare real letters skip where the system
// has no font, and since fonts differ between machines they check ranges and relations rather than
// fixed pixel widths.
TEST(TextWrap, AShortWordIsNeverBrokenBetweenItsLetters) {
    TTF_Font* f = FontLibrary::instance().font(24);
    if (!f) GTEST_SKIP() << "no system font";
    int wordW = 0, h = 0;
    TTF_SizeUTF8(f, "Zurück", &wordW, &h);
    // The box is narrower than the word, so the word's own width comes back and wrapping at it
    // keeps the letters together. With room to spare, the box's width comes back unchanged.
    EXPECT_EQ(wrapLengthPx(f, "Zurück", 20), wordW);
    EXPECT_EQ(wrapLengthPx(f, "Zurück", 500), 500);
    EXPECT_EQ(wrapLengthPx(f, "Zurück zum Menü", 20), 20);  // words with spaces wrap at the box
    // Japanese is written without spaces, so the lack of a space alone must not make a text count
    // as one word; otherwise the whole sentence would run out of its box.
    EXPECT_EQ(wrapLengthPx(f, "ハンガーの扉が開かない。まずは電源を探す必要がある。", 100), 100);
    EXPECT_EQ(wrapLengthPx(f, "ディスク読み込み中", 20), 20);  // a short Japanese phrase is no single word
    // Without a font there is nothing to measure, and the box's width is handed back as it came.
    EXPECT_EQ(wrapLengthPx(nullptr, "Zurück", 20), 20);
}

// The layout that both the drawing and the text check use.
TEST(TextLayout, BoxesBreakAtSpacesBesideKanjiAndAtNewlines) {
    if (!FontLibrary::instance().available()) GTEST_SKIP() << "no system font";
    struct Case {
        const char* text;
        float wrap;
        // Bounds, not one exact count, because the system's font decides how many words fit on a
        // line. Where only newlines break the text, both bounds are the same.
        int fewest, most;  // lines
    };
    // A wrap of 0 means no box at all. The empty line between two newlines counts as a line too,
    // so "first", nothing and "third" make 3.
    const Case cases[] = {
        {"Zurück", 0, 1, 1},
        {"Zurück", 20, 1, 1},  // a short word stays whole, wider than its box
        {"one two three four five six seven eight nine ten", 80, 3, 6},
        {"first\nsecond", 400, 2, 2},
        {"first\n\nthird", 400, 3, 3},
        {"ハンガーの扉が開かない。まずは電源を探す必要がある。", 100, 3, 6},
        {"Supercalifragilisticexpialidocious words", 60, 3, 6},  // a long word breaks between its letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::TextLayout l = engine::layoutText(c.text, 12, c.wrap);
        EXPECT_GE(l.lines, c.fewest);
        EXPECT_LE(l.lines, c.most);
        // Only texts that must break are held to the box. The short word in a box of 20 has a
        // fewest of 1 and is left out, since it is meant to stick out.
        if (c.wrap > 0 && c.fewest > 1) {
            EXPECT_LE(l.width, c.wrap + 0.5f);
        }
        EXPECT_GT(l.inkBottom, l.inkTop);
        EXPECT_LE(l.inkBottom, l.height + 0.5f);
    }
    const engine::TextLayout word = engine::layoutText("Zurück", 12, 20);
    EXPECT_GT(word.width, 20);
    // Kept whole means laid out exactly as without a box, not merely wider than 20.
    EXPECT_FLOAT_EQ(word.width, engine::layoutText("Zurück", 12).width);
}

TEST(TextLayout, ALineSpacingOfItsOwnSetsEveryLinesHeight) {
    if (!FontLibrary::instance().available()) GTEST_SKIP() << "no system font";
    const char* three = "one two three four five six seven eight nine ten eleven";
    const engine::TextLayout loose = engine::layoutText(three, 12, 100);
    // The last argument is the height of each line; the loose layout leaves it to the font.
    const engine::TextLayout tight = engine::layoutText(three, 12, 100, 15);
    // Spacing acts only downwards, so the breaks must not move. The height comparisons below mean
    // something only if both layouts have the same number of lines.
    ASSERT_EQ(loose.lines, tight.lines);
    ASSERT_GE(tight.lines, 3);
    // Three lines give 3 * 15 = 45, with nothing added above the first or below the last.
    EXPECT_FLOAT_EQ(tight.height, 15.0f * static_cast<float>(tight.lines));
    EXPECT_GT(loose.height, tight.height);
    // The letters stay inside the lines, and the gaps between them shrink.
    EXPECT_GE(tight.inkTop, 0);
    EXPECT_LE(tight.inkBottom, tight.height);
    EXPECT_LT(tight.inkBottom - tight.inkTop, loose.inkBottom - loose.inkTop);
}

// What the text check sees: only what is drawn, in drawing order, where it is drawn.
TEST(ShownObjects, ListWhatIsDrawnBottomToTopWithTheLettersOfEachText) {
    engine::testing::HeadlessEngine eng;
    engine::Object back = engine::newImage({}, "images/back.jpg", 480, 320);
    back.setPosition(240, 160);
    engine::Object hiddenGroup = engine::newGroup();
    // The text inside is itself visible; only its parent is not. It must still be missing from the
    // list.
    hiddenGroup.setVisible(false);
    engine::newText(hiddenGroup, "hidden", 240, 160, 12);
    // Visible by its flag but with an alpha of 0, so nothing of it is drawn.
    engine::newText({}, "transparent", 240, 160, 12).setAlpha(0);
    engine::Object group = engine::newGroup();
    // A group away from the origin makes the test fail if a child's position is reported relative
    // to its parent.
    group.setPosition(100, 50);
    engine::Object box = engine::newTextBox(group, "a box of text", 50, 40, 100, 60, 12);
    engine::Object line = engine::newText({}, "one line", 240, 300, 12);

    const auto shown = engine::testing::shownObjects();
    // Seven objects were made. The two groups, the hidden text and the transparent one drop out,
    // which leaves the image, the box and the line in the order they were made.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].object, back);
    EXPECT_EQ(shown[0].kind, engine::testing::ShownObject::Kind::image);
    // The image is centred on x = 240 and 480 wide, so its right edge is at 240 + 480 / 2.
    EXPECT_FLOAT_EQ(shown[0].area.x1, 480);
    EXPECT_EQ(shown[1].object, box);
    EXPECT_FLOAT_EQ(shown[1].box.x0, 100);  // 100 + 50 - 100 / 2
    EXPECT_FLOAT_EQ(shown[1].box.y0, 60);   // 50 + 40 - 60 / 2
    EXPECT_FLOAT_EQ(shown[1].area.x0, 100);
    const engine::TextLayout l = engine::layoutText("a box of text", 12, 100);
    // The box starts at y = 60, but the area covers only the letters, so the ink offsets of the
    // same layout are added to it.
    EXPECT_FLOAT_EQ(shown[1].area.y0, 60 + l.inkTop);
    EXPECT_FLOAT_EQ(shown[1].area.y1, 60 + l.inkBottom);
    EXPECT_EQ(shown[2].object, line);
    EXPECT_NEAR((shown[2].area.x0 + shown[2].area.x1) / 2, 240, 0.5f);
    EXPECT_GT(shown[2].area.y0, 290);
}

namespace {

// Gives -1 for a missing font or a failed measurement, which no real width can equal.
int widthOf(TTF_Font* f, const char* text) {
    int w = 0, h = 0;
    return f && TTF_SizeUTF8(f, text, &w, &h) == 0 ? w : -1;
}

bool draws(TTF_Font* f, const char* text) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text, SDL_Color{255, 255, 255, 255});
    const bool drawn = s && s->w > 0 && s->h > 0;
    // SDL_FreeSurface takes a null surface, so a failed rendering needs no branch of its own.
    SDL_FreeSurface(s);
    return drawn;
}

}  // namespace

// The font file is read once as the game starts: one copied over, cut short or
// deleted while the game runs takes nothing from the texts, and crashes nothing.
TEST(FontFile, AFontFileChangedUnderTheGameChangesNoText) {
    namespace fs = std::filesystem;
    FontLibrary& system = FontLibrary::instance();
    if (!system.available()) GTEST_SKIP() << "no system font";
    const fs::path dir = fs::temp_directory_path() / ("fontfile-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path copy = dir / "font";
    fs::copy_file(system.file(), copy);
    // A library of its own on the copy, so the damage never touches the system's font. The index
    // goes along because one font file can hold several faces.
    FontLibrary lib(copy.string(), system.index());
    // Opened while the file is still whole, and used again after each change to show that an open
    // font can still load new letters.
    TTF_Font* first = lib.font(24);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(widthOf(first, "Zurück"), widthOf(system.font(24), "Zurück"));

    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* text;  // letters not yet drawn at any size
    };
    // The changes build on each other, all on the same copy. Deletion comes last, as resize_file
    // needs a file that exists.
    const Change changes[] = {
        {"cut short", [&] { fs::resize_file(copy, 4096); }, "ハンガーの扉が開かない。"},
        {"rewritten", [&] { std::ofstream(copy, std::ios::trunc) << std::string(1 << 20, 'x'); }, "전원을 찾아야 한다"},
        {"emptied", [&] { fs::resize_file(copy, 0); }, "まずは電源を探す必要がある"},
        {"deleted", [&] { fs::remove(copy); }, "Überbrückung öffnen"},
    };
    int size = 30;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        // Sizes 31 to 34 are each new to this library, so it has to open a font after the change
        // rather than hand back one it already holds.
        TTF_Font* next = lib.font(++size);
        ASSERT_NE(next, nullptr);
        // The untouched system font at the same size gives the expected width.
        EXPECT_EQ(widthOf(next, c.text), widthOf(system.font(size), c.text));
        EXPECT_TRUE(draws(next, c.text));
        EXPECT_TRUE(draws(first, c.text));
    }
    fs::remove_all(dir);
}

TEST(FontFile, AFileThatIsNoReadableFontGivesNoFont) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("fontfile-none-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream creates the file and closes it at the end of the statement, leaving it
    // with no bytes.
    std::ofstream(dir / "empty");
    std::ofstream(dir / "garbage") << std::string(4096, 'x');
    // Four ways to have no font: no file, a file without bytes, a folder in place of a file, and
    // bytes that are no font. Each must give a null font, not a crash.
    for (const fs::path& file : {dir / "none", dir / "empty", dir, dir / "garbage"}) {
        SCOPED_TRACE(file.string());
        FontLibrary lib(file.string(), 0);
        EXPECT_EQ(lib.font(24), nullptr);
    }
    fs::remove_all(dir);
}
