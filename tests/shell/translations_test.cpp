// The translation table (shell/translations/*.json, shell/translations.h).
//
// Data: the file is a valid JSON object without duplicate keys; every entry
// has exactly the five languages, each a non-empty text.
// Use: every lookup in the game's sources (tr("...") and TextKey("...") in any
// .cpp/.h under the game folders) names a key that the file holds in all five
// languages.
// Behaviour: lookups, the fallbacks for a missing key or language, the
// logging once per key, a damaged table.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/translations.h"

namespace gamedata {
// Declared by hand, so the name and namespace must match the definition linked into the test;
// otherwise the link fails.
std::string_view translationsText();
}

namespace game {
namespace {

namespace fs = std::filesystem;

// TALVEX_SOURCE_DIR has to be defined by the build. The tests read the tables and sources from
// that folder at run time, so it must still exist when they run.
const fs::path kSource{TALVEX_SOURCE_DIR};
// The lookup scan covers these folders only; the keys used in a new game folder go unchecked until
// it is listed here.
const std::vector<std::string> kGameDirs{"shell", "inventory", "scenekit", "frontend", "story", "ship", "planet", "aids"};

// Gives an empty string for a file that cannot be opened, with no error of its own; the JSON
// parser then rejects that text. Binary mode keeps the bytes as stored.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The table's files, one per part of the game, in name order.
std::vector<fs::path> translationFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kSource / "shell" / "translations"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // A directory iterator promises no order; sorting keeps merges and failure messages the same
    // on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Every file's entries in one object, as the build joins them.
nlohmann::json translationsDoc() {
    // Starts as an empty object because a default json value is null, which callers would take for
    // a damaged file.
    nlohmann::json all = nlohmann::json::object();
    for (const fs::path& file : translationFiles()) {
        const nlohmann::json doc = nlohmann::json::parse(readFile(file), nullptr, false);
        // One bad file turns the whole result into null, so callers that assert an object stop
        // instead of checking part of the table. Without exceptions a syntax error gives a
        // discarded value, which is no object either.
        if (!doc.is_object()) return nlohmann::json();
        // A key held by two files takes the entry of the later name; the duplicate itself is
        // reported by the first test below.
        for (const auto& [key, entry] : doc.items()) all[key] = entry;
    }
    return all;
}

// The unescaped text of a C++ string literal's body (plain ASCII keys only
// need \" \\ \n \t).
std::string unescape(const std::string& body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // The pair is consumed together, so an escaped backslash followed by n stays a backslash
        // and an n, not a line break. A lone backslash at the very end is copied as it is.
        if (body[i] == '\\' && i + 1 < body.size()) {
            const char c = body[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += body[i];
        }
    }
    return out;
}

struct Lookup {
    std::string key;
    std::string where;  // file:line
};

// Every lookup of the form documented in shell/translations.h.
std::vector<Lookup> findLookups() {
    // Group 2 is the literal's body, escaped quotes included. The word boundary keeps str(" from
    // matching as tr(". The literal must come first after the bracket, so a key passed in a
    // variable is not found. The raw string needs its own delimiter because the pattern itself
    // contains )".
    static const std::regex kPattern(R"re(\b(tr|TextKey)\s*[({]\s*"((?:[^"\\\n]|\\.)*)")re");
    // Paths are compared by their text, not by the file they point to, so these are built from
    // kSource in the same way as the iterator's paths.
    const std::set<fs::path> skip{kSource / "shell" / "translations.h", kSource / "shell" / "translations.cpp"};
    std::vector<Lookup> out;
    for (const std::string& dir : kGameDirs) {
        // Iterating over an absent folder would throw and end the scan.
        if (!fs::is_directory(kSource / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kSource / dir)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
            if (skip.count(path)) continue;
            // Must outlive the loop below: the regex iterator and its matches point into this
            // string.
            const std::string text = readFile(path);
            for (std::sregex_iterator it(text.begin(), text.end(), kPattern), end; it != end; ++it) {
                const auto line = 1 + std::count(text.begin(), text.begin() + it->position(0), '\n');
                // Unescaped, because the table's keys have already been unescaped by the JSON
                // parser.
                out.push_back({unescape((*it)[2].str()),
                               fs::relative(path, kSource).string() + ":" + std::to_string(line)});
            }
        }
    }
    return out;
}

// Duplicates are collected while parsing, since a finished JSON object keeps just one entry per
// key and would hide them.
TEST(TranslationsFile, EachFileIsOneJsonObjectAndNoKeyIsInTwoPlaces) {
    const std::vector<fs::path> files = translationFiles();
    ASSERT_FALSE(files.empty()) << "shell/translations/ holds no .json file";
    std::map<std::string, std::vector<std::string>> seen;  // key -> the files that hold it
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const nlohmann::json doc = nlohmann::json::parse(
            readFile(file),
            [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
                // At depth 1 the parser is reading the top object's own keys; the language codes
                // inside an entry come at depth 2 and repeat in each entry.
                if (depth == 1 && event == nlohmann::json::parse_event_t::key)
                    seen[parsed.get<std::string>()].push_back(name);
                // Returning false would drop the value from the parsed document.
                return true;
            },
            /*allow_exceptions=*/false);
        ASSERT_FALSE(doc.is_discarded()) << name << " is not valid JSON";
        ASSERT_TRUE(doc.is_object()) << name;
    }
    for (const auto& [key, where] : seen) {
        std::string list;
        for (const std::string& f : where) list += " " + f;
        // A key written twice in one file also fails, with that file's name listed twice.
        EXPECT_EQ(where.size(), 1u) << "key \"" << key << "\" appears in" << list;
    }
}

TEST(TranslationsFile, EveryEntryHasExactlyTheFiveLanguages) {
    const nlohmann::json doc = translationsDoc();
    ASSERT_TRUE(doc.is_object());
    for (const auto& [key, entry] : doc.items()) {
        // The key is plain ASCII, 2 to 452 characters.
        EXPECT_GE(key.size(), 2u) << key;
        EXPECT_LE(key.size(), 452u) << key;
        for (unsigned char c : key) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "non-ASCII key \"" << key << "\"";
        ASSERT_TRUE(entry.is_object()) << key;
        // Together with the loop below this means exactly: five fields, and each language among
        // them, leave no room for a sixth.
        EXPECT_EQ(entry.size(), 5u) << "\"" << key << "\" has " << entry.size() << " fields";
        for (std::string_view language : Translations::kLanguages) {
            const std::string field(language);
            // Must come before entry[field]: the document is const, and indexing a const object by
            // an absent key is undefined.
            ASSERT_TRUE(entry.contains(field)) << "\"" << key << "\" lacks " << language;
            ASSERT_TRUE(entry[field].is_string()) << "\"" << key << "\"." << language;
            EXPECT_FALSE(entry[field].get<std::string>().empty()) << "\"" << key << "\"." << language << " is empty";
        }
    }
}

TEST(TranslationsFile, TheBinaryEmbedsTheCurrentFile) {
    const std::string_view embedded = gamedata::translationsText();
    // Compares parsed values, so spacing and key order do not matter. It fails when a table was
    // edited after the binary was built, and also when the embedded text does not parse.
    EXPECT_EQ(nlohmann::json::parse(embedded.begin(), embedded.end(), nullptr, false), translationsDoc());
    EXPECT_TRUE(Translations::instance().parsed());
    EXPECT_GT(Translations::instance().size(), 0u);
}

TEST(TranslationsFile, EveryLookupInTheSourcesHasAllFiveTexts) {
    const Translations& table = Translations::instance();
    const std::vector<Lookup> lookups = findLookups();
    // At least the 52 item captions of shell/items.cpp.
    EXPECT_GE(lookups.size(), 52u);
    for (const Lookup& l : lookups) {
        if (!table.has(l.key)) {
            ADD_FAILURE() << l.where << ": key \"" << l.key << "\" is missing from shell/translations/";
            // One failure per lookup is enough; the language checks would only repeat it. The
            // failure is not fatal, so a single run lists every missing key.
            continue;
        }
        for (std::string_view language : Translations::kLanguages)
            EXPECT_TRUE(table.has(l.key, language)) << l.where << ": key \"" << l.key << "\" lacks " << language;
    }
}

TEST(TranslationsFile, HoldsTheKeysOfSubsystemsOneToThree) {
    // The shell's seven keys ("Battery" and the words of the scene module
    // `terminaltemplate`); the 52 captions are checked by
    // the scan above and by items_test.
    const Translations& table = Translations::instance();
    for (const char* key : {"Battery", "Welcome", "Select a task", "Back", "Unlock storage compartments",
                            "Storage compartments unlocked!", "Check Logs"}) {
        EXPECT_TRUE(table.has(key)) << key;
        for (std::string_view language : Translations::kLanguages) EXPECT_TRUE(table.has(key, language)) << key;
    }
}

TEST(Translations, LooksUpByKeyAndLanguage) {
    EXPECT_EQ(tr("Battery", "en"), "Battery");
    EXPECT_EQ(tr("Battery", "de"), "Batterie");
    EXPECT_EQ(tr("Code Disk", "es"), "Disco de código");
    EXPECT_EQ(tr("Welcome", "ja"), "ようこそ");
    EXPECT_EQ(tr("Back", "ko"), "뒤로");
    // Compares addresses, not texts.
    EXPECT_EQ(&tr("Battery", "en"), &tr("Battery", "en"));  // the same stored text every time
}

// Key and English text differ here, so a lookup that simply returned the key for "en" would fail.
TEST(Translations, TheRecordsTextIsShownNotTheKey) {
    const Translations table(R"({"Pry Bar": {"en": "Crowbar", "ko": "k", "de": "d", "es": "e", "ja": "j"}})");
    EXPECT_EQ(table.text("Pry Bar", "en"), "Crowbar");
    EXPECT_EQ(table.text("Pry Bar", "de"), "d");
}

// The two keys differ by a single space. A table that collapsed spaces would merge them, and one
// that ignored case or final punctuation would find the last two.
TEST(Translations, KeysAreComparedExactly) {
    const Translations table(R"({"Wait  here": {"en": "two", "ko": "k", "de": "d", "es": "e", "ja": "j"},
                                 "Wait here": {"en": "one", "ko": "k", "de": "d", "es": "e", "ja": "j"}})");
    EXPECT_EQ(table.text("Wait  here", "en"), "two");
    EXPECT_EQ(table.text("Wait here", "en"), "one");
    EXPECT_FALSE(table.has("wait here"));
    EXPECT_FALSE(table.has("Wait here."));
}

TEST(Translations, AMissingKeyShowsTheKeyAndLogsOnce) {
    const Translations table(R"({"Yes": {"en": "Yes", "ko": "예", "de": "Ja", "es": "Sí", "ja": "はい"}})");
    testing::internal::CaptureStderr();
    const std::string& first = table.text("No such key...", "de");
    // Asks in another language on purpose: the log is limited per key, not per key and language.
    const std::string& second = table.text("No such key...", "en");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, "No such key...");
    // Both references are still held here, so the text for a missing key has to be stored and must
    // survive later lookups.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("No such key..."), std::string::npos) << log;
    // Having been asked for does not make a key part of the table.
    EXPECT_FALSE(table.has("No such key..."));
}

TEST(Translations, AMissingLanguageFallsBackToEnglishThenTheKey) {
    const Translations table(R"({"Hello": {"en": "Hello there", "de": "Hallo"},
                                 "Orphan": {"ja": "孤児"}})");
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.text("Hello", "de"), "Hallo");
    EXPECT_EQ(table.text("Hello", "ko"), "Hello there");
    EXPECT_EQ(table.text("Hello", "es"), "Hello there");
    EXPECT_EQ(table.text("Hello", "fr"), "Hello there");  // not a language of the game
    EXPECT_EQ(table.text("Orphan", "de"), "Orphan");
    EXPECT_EQ(table.text("Orphan", "ja"), "孤児");
    const std::string log = testing::internal::GetCapturedStderr();
    // Four lookups fall back: "Hello" in ko, es and fr, and "Orphan" in de. The three for "Hello"
    // share one line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;  // once for "Hello", once for "Orphan"
    EXPECT_TRUE(table.has("Hello"));
    EXPECT_TRUE(table.has("Hello", "de"));
    // Asking with a language ignores the fallback: text() shows the English here, yet has() says
    // no.
    EXPECT_FALSE(table.has("Hello", "ko"));
}

TEST(Translations, ADamagedTableNeverCrashes) {
    testing::internal::CaptureStderr();
    const Translations notJson("{ this is not json");
    const Translations notObject("[1, 2, 3]");
    // Bad entries do not spoil the table. A value that is no object leaves its key out, and a text
    // that is no string counts as a missing language while its neighbour "de" stays usable.
    const Translations badEntries(R"({"A key": "just text", "B key": {"en": 5, "de": "B"}})");
    // Ends the first capture, which holds what the constructors logged; googletest allows one
    // stderr capture at a time.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(notJson.parsed());
    EXPECT_EQ(notJson.size(), 0u);
    EXPECT_FALSE(notObject.parsed());
    EXPECT_TRUE(badEntries.parsed());
    EXPECT_FALSE(badEntries.has("A key"));
    EXPECT_TRUE(badEntries.has("B key", "de"));
    EXPECT_FALSE(badEntries.has("B key", "en"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(notJson.text("Battery", "en"), "Battery");
    EXPECT_EQ(badEntries.text("B key", "en"), "B key");
    // Called only to end the capture; the lookups' own messages are not checked.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(log.empty());
}

TEST(Translations, KeysMustBeCompileTimeText) {
    static_assert(TextKey("Battery").text() == "Battery");
    static_assert(TextKey().empty());
    // "Battery" has seven letters and the closing zero, hence an array of 8.
    static_assert(std::is_constructible_v<TextKey, const char (&)[8]>);
    static_assert(!std::is_constructible_v<TextKey, std::string>);
    static_assert(!std::is_constructible_v<TextKey, std::string_view>);
    // A bare pointer is refused as well, so a literal must arrive as an array, with its length in
    // the type.
    static_assert(!std::is_constructible_v<TextKey, const char*>);
    SUCCEED();
}

}  // namespace
}  // namespace game
