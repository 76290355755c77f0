#pragma once
// The translation table: English key text -> five texts, one per
// language "en", "ko", "de", "es", "ja". The data is shell/translations/*.json
// (one file per part of the game), joined and embedded into the binary at build
// time (cmake/embed_text.cmake) and parsed once. Pure data and lookups; no engine calls.
//
// HOW GAME CODE LOOKS A TEXT UP -- the one way, so that a test can find every
// key (tests/shell/translations_test.cpp scans every .cpp/.h of the game
// folders and fails on a key missing from the table or lacking one of
// the five languages):
//
//   text->setText(game::tr("Reading disk...", state.language));
//
//   * The key is a string literal written right inside tr( ... ). tr takes a
//     TextKey, which can only be made at compile time (consteval), so a key
//     computed at run time does not build.
//   * A key held in a data table is written TextKey("Code Disk") in that table
//     (see shell/items.cpp) and looked up later with tr(row.caption, language).
//     The scan finds TextKey("...") as well as tr("...").
//   * Write the key exactly as the game shows it: case, punctuation, runs of dots and
//     doubled spaces are part of the key. One literal per key: no adjacent
//     literals ("a" "b"), no macros, no constexpr char arrays.
//
// Adding a key: add its record with all five texts to the file of its part of
// the game in shell/translations/ (a key lives in one file only).
//
// At run time nothing guards against a missing text, so nothing crashes: a key
// without a record shows the key itself, a record without the language shows
// its "en" text (or the key), and either logs one line to stderr, once per key.

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A translation key named by a string literal (or another compile-time
// constant). Implicit, so tr("Battery", lang) reads naturally; consteval, so
// tr(someRuntimeString, lang) does not compile.
class TextKey {
public:
    constexpr TextKey() = default;  // the empty key: "no text" in data tables
    template <std::size_t N>
    consteval TextKey(const char (&literal)[N]) : text_(literal, N - 1) {}  // NOLINT: implicit by design

    constexpr std::string_view text() const { return text_; }
    constexpr bool empty() const { return text_.empty(); }
    friend constexpr bool operator==(TextKey a, TextKey b) { return a.text_ == b.text_; }

private:
    std::string_view text_;
};

class Translations {
public:
    // The five languages, in the game's order; also the record fields.
    static constexpr std::array<std::string_view, 5> kLanguages{"en", "ko", "de", "es", "ja"};

    // The game's table, parsed once from gamedata::translationsText().
    static const Translations& instance();

    // Parses a table from JSON text (an object: key -> {"en": ..., ...}).
    // Never throws: text that is not a JSON object gives an empty table, an
    // entry that is not an object or a text that is not a string is left out;
    // each with one line on stderr.
    explicit Translations(std::string_view jsonText);

    // The key's text in `language`. Missing language: the "en" text; missing
    // key (or no "en" either): the key itself. Both log once per key.
    // The reference stays valid for the table's lifetime.
    const std::string& text(std::string_view key, std::string_view language) const;

    bool has(std::string_view key) const;                             // a record exists
    bool has(std::string_view key, std::string_view language) const;  // ... with that text
    std::size_t size() const { return table_.size(); }
    std::vector<std::string_view> keys() const;  // sorted
    bool parsed() const { return parsed_; }      // the text was a JSON object

private:
    struct Record {
        std::array<std::string, kLanguages.size()> texts;
        std::array<bool, kLanguages.size()> present{};
    };
    const std::string& fallback(std::string_view key, const std::string* shown, std::string_view why) const;

    std::map<std::string, Record, std::less<>> table_;
    bool parsed_ = false;

    mutable std::mutex mutex_;
    mutable std::set<std::string, std::less<>> reported_;             // keys already logged
    mutable std::map<std::string, std::string, std::less<>> asKey_;  // missing key -> the key, as shown
};

// The one lookup of game code (see above): the text of `key` in `language`.
inline const std::string& tr(TextKey key, std::string_view language) {
    return Translations::instance().text(key.text(), language);
}

}  // namespace game
