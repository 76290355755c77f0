#pragma once
// Fonts and textures shared by the renderer and the text measuring.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine::detail {

// A whole font file in memory.
struct FontBytes {
    std::shared_ptr<const unsigned char> data;
    std::size_t size = 0;
};

struct FontLibrary {
    static FontLibrary& instance();
    // A library of its own on one font file (face `index` in it), for tests.
    FontLibrary(const std::string& file, int index);
    ~FontLibrary();
    TTF_Font* font(int pixelSize);  // null when there is no font
    bool available() const { return bytes_.size > 0; }
    const std::string& file() const { return file_; }
    int index() const { return index_; }

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    FontLibrary();
    void take(std::string file, int index, FontBytes bytes, const std::string& readError);
    std::string file_;
    int index_ = 0;
    // The whole font file, read once: every size reads its glyphs from here,
    // so a file rewritten or cut short under the running game changes nothing.
    FontBytes bytes_;
    std::map<int, TTF_Font*> fonts_;
};

// The width a wrapped text breaks its lines at: its box's, except that a
// single short word wider than the box stays whole and overflows rather than
// breaking between its letters.
int wrapLengthPx(TTF_Font* font, const std::string& text, int boxPx);

// One line of a wrapped text: its bytes and its width.
struct TextLine {
    std::size_t begin = 0, end = 0;
    int widthPx = 0;
};
// The lines of a text broken to fit `boxPx`, at spaces and beside Chinese and
// Japanese characters; a newline always breaks.
std::vector<TextLine> breakLines(TTF_Font* font, const std::string& text, int boxPx);
// The lines of a wrapped text as the layout measures them (at its own scale),
// so that a text is drawn with the same line breaks at any window size.
std::vector<TextLine> measuredLines(const std::string& text, float size, float wrapWidth);
// From one line's top to the next: the box's own spacing, else the font's.
int lineSkipPx(TTF_Font* font, float lineSpacing, float pxPerPoint);
int blockHeightPx(TTF_Font* font, int lines, int skipPx);
// With a spacing of its own, each line is that tall and its letters sit in
// the middle of it; the rows of the font then start this far down the line
// (up, when the spacing is tighter than the font's).
int glyphRowOffsetPx(TTF_Font* font, float lineSpacing, float pxPerPoint);
// How many masked pictures the renderer has made so far: one per masked
// object, and again only when it changes or moves under its mask.
long long maskedPicturesMade();

// Releases every renderer's textures of art files (and of their
// placeholders) not in `shown`.
void keepRendererArtOf(const std::unordered_set<std::string>& shown);
// Bytes of art textures every renderer holds now, and how many files.
std::size_t rendererArtBytes();
std::size_t rendererArtHeld();

}  // namespace engine::detail
