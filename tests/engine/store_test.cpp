/*
 * Runs a JSON-backed key-value store and its folder lock against real files in a temporary folder
 * of each test's own. The usual path is to open a store, set values in memory, save, and then
 * judge the disk through a second open, Store::readFile or the raw bytes. Much of the rest puts
 * something awkward on the disk first, such as damaged text, a pipe, a link or a folder, and
 * checks what is kept, moved aside or refused. The number of lines printed to stderr is part of
 * what is checked, so output is captured around many calls. Cases that give up root or lower a
 * process limit run in a forked child, which answers through its exit code and a file of its
 * output.
 */
#include "engine/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::Store;
using engine::StoreValue;

namespace {

// Binary mode keeps every byte as it is, which the comparisons of damaged files rely on. A file
// that cannot be opened reads as an empty string.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes as the function returns, so a store opened next
// sees all the bytes.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Counts newline characters, so a last line without one is not counted. One reported problem is
// expected to be one complete line.
std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// In a forked child: its console lines go to `file`, which the parent reads.
bool printTo(const fs::path& file) {
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // Puts the file in the place of descriptor 2, stderr. That copy stays open when the first
  // descriptor is closed.
  if (out < 0 || ::dup2(out, 2) < 0) return false;
  ::close(out);
  return true;
}

// A fresh folder per test, removed afterwards.
class StoreTest : public ::testing::Test {
protected:
  // Builds the paths without creating any folder, so a test starts with neither root_ nor dir_ on
  // the disk and the store has to make what it needs.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Names of parameterized tests contain slashes, which would turn into extra folders in the
    // path.
    for (char& c : name)
      if (c == '/') c = '_';
    std::random_device random;
    // The process id and a random number keep runs at the same time out of each other's folders.
    // The test's name tells whose folder it is if one stays behind.
    root_ = fs::temp_directory_path() /
            ("engine-store-" + std::to_string(::getpid()) + "-" + std::to_string(random()) + "-" + name);
    fs::remove_all(root_);
    dir_ = root_ / "saves";
  }
  // A test may end with dir_ read-only, so its owner's rights are put back before the removal. The
  // error code overloads keep a missing folder from throwing here.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  // Every call names the same file, so a second open in a test plays the next start of the game.
  Store open() { return Store::open(dir_, "settings"); }
  fs::path file() const { return dir_ / "settings.json"; }
  // The temporary name of saves before theirs became their own.
  fs::path temp() const { return dir_ / "settings.json.tmp"; }
  // Every temporary a save may leave: it should leave none.
  std::vector<fs::path> temps() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename().string().rfind("settings.json.tmp", 0) == 0) found.push_back(it->path());
    return found;
  }
  // The name a damaged file is expected to be moved to, numbered from 1.
  fs::path aside(int n) const { return dir_ / ("settings.json.damaged-" + std::to_string(n)); }

  // Opens the store while capturing what it prints.
  Store openQuiet(std::string& printed) {
    ::testing::internal::CaptureStderr();
    // Only one stderr capture may run at a time in GoogleTest, so this helper must not be called
    // while a test has its own capture open.
    Store store = open();
    printed = ::testing::internal::GetCapturedStderr();
    return store;
  }

  // The parent of the store's folder. Things that must lie outside the store, such as linked files
  // and a child's output, go here and are removed with it.
  fs::path root_;
  fs::path dir_;
};

// Opening creates the folder but no file; the first file comes from a save.
TEST_F(StoreTest, OpenCreatesFolderAndStartsEmpty) {
  std::string printed;
  Store store = openQuiet(printed);
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_EQ(store.file(), file());
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(store.get("scene").absent());
  EXPECT_FALSE(fs::exists(file())) << "opening alone writes nothing";
  EXPECT_EQ(printed, "") << "a fresh start is no problem";
}

// An absent value is its own kind. It must not compare equal to 0 or to an empty string, or a
// caller could not tell a key never set from one set to those. The kind also counts between held
// values: the number 1 is not the text "1".
TEST_F(StoreTest, AbsentEqualsNoNumberAndNoString) {
  Store store = open();
  const StoreValue value = store.get("missing");
  EXPECT_TRUE(value.absent());
  EXPECT_FALSE(value.isNumber());
  EXPECT_FALSE(value.isString());
  EXPECT_NE(value, StoreValue::of(0.0));
  EXPECT_NE(value, StoreValue::of(1.0));
  EXPECT_NE(value, StoreValue::of(std::string()));
  EXPECT_EQ(value, StoreValue{});
  EXPECT_NE(StoreValue::of(1.0), StoreValue::of("1"));
}

// A new value takes the place of the old one even when its kind differs, so the size stays 1
// through a number, another number and a string.
TEST_F(StoreTest, SetReplacesAtOnceIncludingKind) {
  Store store = open();
  store.set("scene", 3);
  EXPECT_EQ(store.get("scene"), StoreValue::of(3.0));
  store.set("scene", 44);
  EXPECT_EQ(store.get("scene"), StoreValue::of(44.0));
  store.set("scene", "none");
  EXPECT_EQ(store.get("scene"), StoreValue::of("none"));
  EXPECT_EQ(store.size(), 1u);
}

// Values that a careless number format would change: 0.2 + 0.1 needs 17 digits
// (0.30000000000000004), 2^53 and its neighbours sit where whole doubles begin to lie two apart,
// and the limits cover the largest, smallest and denormal doubles.
const std::vector<double>& numberTable() {
  static const std::vector<double> numbers = {
      0.0,
      1.0,
      44.0,
      -0.5,
      0.1,
      0.2 + 0.1,
      1e-300,
      123456789.123,
      9007199254740992.0, // 2^53
      9007199254740994.0, // 2^53 + 2
      -9007199254740991.0,
      1.0 / 3.0,
      2.5e15,
      1e21,
      1e22,
      123e-20,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::lowest(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::epsilon(),
      18446744073709551616.0, // 2^64, past every integer type
  };
  return numbers;
}

// Texts that need escaping or care: quotes, control characters, multi-byte UTF-8 and text that
// itself looks like JSON. The one with a NUL gives its length, 3 + 1 + 6 = 10, because a plain
// literal would end at the NUL.
const std::vector<std::string>& stringTable() {
  static const std::vector<std::string> strings = {
      "",
      "none",
      "keycard",
      "caf\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x80", // é ✓ 日本 🚀
      "quote \" backslash \\ slash /",
      "tab\tnewline\nreturn\r",
      std::string("nul\0inside", 10),
      "\x01\x1F\x7F",
      "{\"looks\": [\"like\", \"json\"]}",
      std::string(5000, 'x'),
  };
  return strings;
}

TEST_F(StoreTest, NumbersRoundTripExactlyAcrossReopen) {
  const auto& numbers = numberTable();
  {
    Store store = open();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      store.set("n" + std::to_string(i), numbers[i]);
      // The negated copy doubles the cases and brings in -0.0 from the table's first entry.
      store.set("neg" + std::to_string(i), -numbers[i]);
    }
    // The first store goes out of scope after this, so what the second one holds can come from the
    // file alone.
    ASSERT_TRUE(store.save());
  }
  Store store = open();
  ASSERT_EQ(store.size(), numbers.size() * 2);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    for (const auto& [prefix, expected] : {std::pair{"n", numbers[i]}, std::pair{"neg", -numbers[i]}}) {
      const std::string key = prefix + std::to_string(i);
      const StoreValue value = store.get(key);
      ASSERT_TRUE(value.isNumber()) << key;
      EXPECT_EQ(value.number(), expected) << key;
      // Equality cannot tell 0.0 from -0.0, so the sign bit is compared as well.
      EXPECT_EQ(std::signbit(value.number()), std::signbit(expected)) << key;
    }
  }
}

// Whole numbers, 0 among them, must come back exactly, with no fraction picked up on the way
// through the file.
TEST_F(StoreTest, WholeNumbersStayWhole) {
  {
    Store store = open();
    store.set("scene", 44);
    store.set("counter", 0);
    ASSERT_TRUE(store.save());
  }
  Store store = open();
  EXPECT_EQ(store.get("scene"), StoreValue::of(44.0));
  EXPECT_EQ(store.get("scene").number(), 44.0);
  EXPECT_EQ(store.get("counter"), StoreValue::of(0.0));
}

// Compares whole std::string values, so a text cut short at an embedded NUL would fail here.
TEST_F(StoreTest, StringsRoundTripExactlyAcrossReopen) {
  const auto& strings = stringTable();
  {
    Store store = open();
    for (std::size_t i = 0; i < strings.size(); ++i)
      store.set("s" + std::to_string(i), strings[i]);
    ASSERT_TRUE(store.save());
  }
  Store store = open();
  ASSERT_EQ(store.size(), strings.size());
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const StoreValue value = store.get("s" + std::to_string(i));
    ASSERT_TRUE(value.isString()) << i;
    EXPECT_EQ(value.string(), strings[i]) << i;
  }
}

// Brackets, dots and slashes in a key have no meaning to the store: "items", "items[1]" and
// "items[10]" are three unrelated keys, and even the empty key is a valid one.
TEST_F(StoreTest, KeysAreFlatArbitraryStrings) {
  const std::vector<std::string> keys = {
      "items[1]", "items[10]", "items", "a.b.c", "", " ", "with \"quote\"", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", "a/b\\c",
  };
  {
    Store store = open();
    for (std::size_t i = 0; i < keys.size(); ++i)
      store.set(keys[i], "v" + std::to_string(i));
    ASSERT_TRUE(store.save());
  }
  Store store = open();
  ASSERT_EQ(store.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(store.get(keys[i]), StoreValue::of("v" + std::to_string(i))) << keys[i];
  // Holding "items" and "items[1]" must not make a neighbour such as "items[2]" appear.
  EXPECT_TRUE(store.get("items[2]").absent());

  // The file holds the bracketed keys as plain top-level members.
  const auto json = nlohmann::json::parse(readBytes(file()));
  ASSERT_TRUE(json.is_object());
  EXPECT_EQ(json.at("items[1]"), "v0");
  EXPECT_EQ(json.at("items[10]"), "v1");
}

// The result tells whether the value was stored. A held key refuses the new value whatever either
// kind is, and a refusal leaves the held value as it was.
TEST_F(StoreTest, SetIfNewSetsOnlyWhenAbsent) {
  Store store = open();
  EXPECT_TRUE(store.setIfNew("musicon", 1));
  EXPECT_EQ(store.get("musicon"), StoreValue::of(1.0));
  // A held 0 is still a held value, so the default of 1 after it must be refused.
  store.set("musicon", 0);
  EXPECT_FALSE(store.setIfNew("musicon", 1));
  EXPECT_EQ(store.get("musicon"), StoreValue::of(0.0));
  EXPECT_FALSE(store.setIfNew("musicon", "one")) << "a held number is kept against a string";
  EXPECT_EQ(store.get("musicon"), StoreValue::of(0.0));

  EXPECT_TRUE(store.setIfNew("items[1]", "none"));
  store.set("items[1]", "keycard");
  EXPECT_FALSE(store.setIfNew("items[1]", "none"));
  EXPECT_EQ(store.get("items[1]"), StoreValue::of("keycard"));
  EXPECT_FALSE(store.setIfNew("items[1]", 0));
  EXPECT_EQ(store.get("items[1]"), StoreValue::of("keycard"));
}

// Defaults are offered after loading, so values from the disk have to count as held. Otherwise
// each start would reset a player's musicon of 0 to 1.
TEST_F(StoreTest, SetIfNewKeepsValuesLoadedFromDisk) {
  {
    Store store = open();
    store.set("musicon", 0);
    store.set("items[3]", "wrench");
    ASSERT_TRUE(store.save());
  }
  Store store = open();
  EXPECT_FALSE(store.setIfNew("musicon", 1));
  EXPECT_FALSE(store.setIfNew("items[3]", "none"));
  EXPECT_TRUE(store.setIfNew("soundon", 1));
  ASSERT_TRUE(store.save());

  // Read back from the file rather than from memory, to show that the new default was saved beside
  // the two old values.
  const auto onDisk = Store::readFile(file());
  EXPECT_EQ(onDisk.at("musicon"), StoreValue::of(0.0));
  EXPECT_EQ(onDisk.at("items[3]"), StoreValue::of("wrench"));
  EXPECT_EQ(onDisk.at("soundon"), StoreValue::of(1.0));
}

TEST_F(StoreTest, SaveThenReopenHoldsExactlyTheSameEntries) {
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> real(-1e6, 1e6);
  Store store = open();
  for (int i = 0; i < 400; ++i) {
    // The kinds take turns by i % 3: key 0 is a text, key 1 the whole number 1, key 2 a random
    // fraction, key 3 a text again.
    if (i % 3 == 0)
      store.set("key" + std::to_string(i), "text " + std::to_string(random()));
    else if (i % 3 == 1)
      store.set("key" + std::to_string(i), static_cast<double>(i % 7));
    else
      store.set("key" + std::to_string(i), real(random));
  }
  ASSERT_TRUE(store.save());
  EXPECT_FALSE(fs::exists(temp())) << "no temporary file is left behind";
  Store reopened = open();
  // Compares the full maps, so an extra or missing key fails as well as a changed value. readFile
  // has to agree with a normal open.
  EXPECT_EQ(reopened.entries(), store.entries());
  EXPECT_EQ(Store::readFile(file()), store.entries());
}

// set works on memory alone: after 6 is set, the file still says 5 until save is called.
TEST_F(StoreTest, ChangesAfterSaveReachDiskOnlyWithNextSave) {
  Store store = open();
  store.set("scene", 5);
  ASSERT_TRUE(store.save());
  store.set("scene", 6);
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(5.0));
  ASSERT_TRUE(store.save());
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(6.0));
}

// Parsed with nlohmann directly rather than through the store, so an error shared by the store's
// own writing and reading cannot hide.
TEST_F(StoreTest, SavedFileIsAFlatJsonObject) {
  Store store = open();
  store.set("scene", 44);
  store.set("items[1]", "none");
  ASSERT_TRUE(store.save());
  const auto json = nlohmann::json::parse(readBytes(file()));
  ASSERT_TRUE(json.is_object());
  EXPECT_EQ(json.size(), 2u);
  EXPECT_TRUE(json.at("scene").is_number());
  EXPECT_EQ(json.at("scene").get<double>(), 44.0);
  EXPECT_EQ(json.at("items[1]"), "none");
}

TEST_F(StoreTest, CrashBetweenWritingAndRenamingKeepsOldContent) {
  {
    Store store = open();
    store.set("scene", 12);
    store.set("items[1]", "rope");
    ASSERT_TRUE(store.save());
  }
  // What a save interrupted before its rename leaves: a complete new temporary
  // file beside the old real one.
  writeBytes(temp(), R"({"scene": 13, "items[1]": "none", "extra": 1})");
  // A second leftover in the longer style, beside the plain name above. Both have to be discarded,
  // and neither 13 nor 14 may be loaded.
  writeBytes(dir_ / "settings.json.tmp-4321-7", R"({"scene": 14})");
  std::string printed;
  Store store = openQuiet(printed);
  EXPECT_EQ(store.get("scene"), StoreValue::of(12.0));
  EXPECT_EQ(store.get("items[1]"), StoreValue::of("rope"));
  EXPECT_TRUE(store.get("extra").absent());
  EXPECT_EQ(store.size(), 2u);
  EXPECT_TRUE(temps().empty()) << "the leftovers are discarded";
  // Two leftovers may give up to two lines. Fewer are accepted too.
  EXPECT_LE(lineCount(printed), 2u);

  ASSERT_TRUE(store.save());
  EXPECT_EQ(Store::readFile(file()), store.entries());
}

// With no real file the store must start empty rather than recover from the temporary, even though
// its name comes close to the real one.
TEST_F(StoreTest, TruncatedLeftoverTemporaryFileIsNeverLoaded) {
  fs::create_directories(dir_);
  writeBytes(temp(), R"({"scene": 13, "ite)");
  Store store = open();
  EXPECT_EQ(store.size(), 0u) << "without a real file the store starts fresh";
  EXPECT_FALSE(fs::exists(temp()));
  EXPECT_FALSE(fs::exists(aside(1))) << "a leftover is not a damaged store";
}

struct DamagedCase {
  const char* name;
  // A std::string rather than a C string, because one case has a NUL inside its text.
  std::string content;
};

// deeplyNested(3, '[', ']') gives "[[[]]]".
std::string deeplyNested(std::size_t depth, char open, char close) {
  return std::string(depth, open) + std::string(depth, close);
}

// Contents that must count as damaged as a whole: broken syntax, valid JSON whose top level is no
// object, and invalid UTF-8. The million-level nestings would exhaust the stack of a parser that
// calls itself for each level. The truncated object keeps 700000 of 1000000 brackets, so all
// 500000 openings are there but just 200000 closings.
std::vector<DamagedCase> damagedCases() {
  std::string garbage;
  // Fixed seed, so the garbage is the same 4096 bytes on each run.
  std::mt19937 random(1);
  for (int i = 0; i < 4096; ++i)
    garbage += static_cast<char>(random() & 0xFF);
  return {
      {"binary garbage", garbage},
      {"empty file", ""},
      {"only whitespace", " \n\t "},
      {"truncated object", R"({"scene": 44, "items[1]": "no)"},
      {"truncated after comma", R"({"scene": 44,)"},
      {"missing closing brace", R"({"scene": 44)"},
      {"array", R"([1, 2, 3])"},
      {"number", "44"},
      {"string", R"("settings")"},
      {"null", "null"},
      {"boolean", "true"},
      {"NaN text", R"({"scene": NaN})"},
      {"Infinity text", R"({"scene": -Infinity})"},
      {"deeply nested arrays", deeplyNested(1000000, '[', ']')},
      {"deeply nested arrays, unclosed", std::string(1000000, '[')},
      {"deeply nested objects, truncated", "{\"a\":" + deeplyNested(500000, '[', ']').substr(0, 700000)},
      {"trailing garbage", R"({"scene": 44} trailing)"},
      {"two objects", R"({"scene": 44}{"scene": 45})"},
      {"single quotes", R"({'scene': 44})"},
      {"comment", "{\"scene\": 44 // note\n}"},
      {"invalid UTF-8 in a string", "{\"items[1]\": \"\xC3\x28\"}"},
      {"NUL byte", std::string("{\"scene\": 44\0}", 14)},
      {"unquoted key", "{scene: 44}"},
  };
}

TEST_F(StoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
  for (const DamagedCase& c : damagedCases()) {
    SCOPED_TRACE(c.name);
    // A clean folder for each case, so the damaged file is expected under number 1 every time.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writeBytes(file(), c.content);

    std::string printed;
    Store store = openQuiet(printed);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(lineCount(printed), 1u) << printed;
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_TRUE(fs::exists(aside(1)));
    EXPECT_EQ(readBytes(aside(1)), c.content) << "the damaged file is kept unchanged";
    // The bytes are still damaged under the new name, and readFile answers with an empty map
    // rather than throwing.
    EXPECT_TRUE(Store::readFile(aside(1)).empty());

    // Once the damaged file has been moved away its name is free, so the store has to save
    // normally again.
    store.set("scene", 1);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(1.0));
    EXPECT_EQ(readBytes(aside(1)), c.content) << "saving leaves the damaged file alone";
  }
}

// Number 1 is taken at the start, so the two opens must go on to 2 and then 3. A rename onto an
// existing name would replace that file without a word and lose it.
TEST_F(StoreTest, MovingAsideNeverOverwritesAnEarlierDamagedFile) {
  fs::create_directories(dir_);
  writeBytes(aside(1), "first");
  writeBytes(file(), "second");
  std::string printed;
  openQuiet(printed);
  writeBytes(file(), "third");
  openQuiet(printed);
  EXPECT_EQ(readBytes(aside(1)), "first");
  EXPECT_EQ(readBytes(aside(2)), "second");
  EXPECT_EQ(readBytes(aside(3)), "third");
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(StoreTest, StoreFileThatIsAFolderIsMovedAside) {
  // Creates dir_ too, as the parent of the folder that takes the file's name.
  fs::create_directories(file());
  std::string printed;
  Store store = openQuiet(printed);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(lineCount(printed), 1u) << printed;
  EXPECT_TRUE(fs::is_directory(aside(1)));
  store.set("scene", 2);
  // The save can succeed only if the folder has really left the file's place, since a file cannot
  // be renamed over a folder.
  EXPECT_TRUE(store.save());
}

// Runs `fn` and reports whether it ended within a few seconds; if not, a
// writer opens the pipe `fifo` once, so a read that waits for one ends too.
template <class Fn>
bool endsWithoutAWriter(const fs::path& fifo, Fn fn) {
  // Runs on a thread of its own, so that a blocked open or read holds up that thread and not the
  // time limit.
  auto done = std::async(std::launch::async, fn);
  const bool prompt = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!prompt) {
    // Opening a pipe for writing without blocking fails at once if nobody is reading, so this
    // cannot hang in its turn. If a reader waits, the open lets it go on, and the close gives it
    // the end of the file.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  // Waits for the thread to finish and passes on an exception from fn. This must come after the
  // writer, or a stuck reader would never end.
  done.get();
  return prompt;
}

TEST_F(StoreTest, StoreFileThatIsAPipeIsMovedAsideWithoutWaitingForAWriter) {
  fs::create_directories(dir_);
  // Opening a pipe for reading normally waits until someone opens it for writing, and here nobody
  // does.
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  std::string printed;
  // Starts at a value no empty store gives, so the check for 0 also proves that the call ran and
  // stored its result.
  std::size_t size = 99;
  EXPECT_TRUE(endsWithoutAWriter(file(), [&] { size = openQuiet(printed).size(); }));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(lineCount(printed), 1u) << printed;
  EXPECT_NE(printed.find("not a regular file"), std::string::npos) << printed;
  // Looks at the type without opening the pipe, and shows that the pipe itself was moved rather
  // than replaced by a file.
  EXPECT_EQ(fs::symlink_status(aside(1)).type(), fs::file_type::fifo);
  EXPECT_FALSE(fs::exists(file()));

  std::size_t read = 99;
  // readFile has a check of its own here, because it must not wait on the pipe either.
  EXPECT_TRUE(endsWithoutAWriter(aside(1), [&] { read = Store::readFile(aside(1)).size(); }));
  EXPECT_EQ(read, 0u);

  Store store = open();
  store.set("scene", 2);
  EXPECT_TRUE(store.save());
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(2.0));
}

// Six of the eleven entries are numbers or strings and stay. The other five (flag, nothing, list,
// nested and empty) are dropped with one line each, and the file itself remains in place.
TEST_F(StoreTest, EntriesOfOtherKindsAreDroppedOneLineEach) {
  fs::create_directories(dir_);
  writeBytes(file(), R"({
    "scene": 44,
    "big": 18446744073709551615,
    "negative": -7,
    "float": 2.5e-3,
    "items[1]": "none",
    "flag": true,
    "nothing": null,
    "list": [1, 2, [3, {"x": 4}]],
    "nested": {"a": {"b": [1]}},
    "empty": {},
    "after": "kept"
  })");
  std::string printed;
  Store store = openQuiet(printed);
  EXPECT_EQ(lineCount(printed), 5u) << printed;
  EXPECT_TRUE(fs::exists(file())) << "a file with good entries is not damaged";
  EXPECT_FALSE(fs::exists(aside(1)));
  EXPECT_EQ(store.size(), 6u);
  EXPECT_EQ(store.get("scene"), StoreValue::of(44.0));
  // 18446744073709551615 is 2^64 - 1, which no double can hold. It is read as the nearest one,
  // 2^64, and the literal here rounds the same way.
  EXPECT_EQ(store.get("big"), StoreValue::of(18446744073709551615.0));
  EXPECT_EQ(store.get("negative"), StoreValue::of(-7.0));
  EXPECT_EQ(store.get("float"), StoreValue::of(2.5e-3));
  EXPECT_EQ(store.get("items[1]"), StoreValue::of("none"));
  EXPECT_EQ(store.get("after"), StoreValue::of("kept"));
  // Besides the five dropped keys, this asks for x, a and b from inside the dropped values, which
  // must not turn up as keys of their own.
  for (const char* key : {"flag", "nothing", "list", "nested", "empty", "x", "a", "b"})
    EXPECT_TRUE(store.get(key).absent()) << key;
}

// The value is well formed, so the file is not damaged: one bad entry is skipped and the keys on
// both sides of it stay. Each repeat opens an object and an array, which makes a million levels to
// skip without running out of stack.
TEST_F(StoreTest, DeeplyNestedValueIsDroppedLikeAnyOtherBadEntry) {
  std::string content = "{\"scene\": 7, \"deep\": ";
  for (int i = 0; i < 500000; ++i)
    content += "{\"a\":[";
  content += "1";
  for (int i = 0; i < 500000; ++i)
    content += "]}";
  content += ", \"after\": 8}";
  fs::create_directories(dir_);
  writeBytes(file(), content);
  std::string printed;
  Store store = openQuiet(printed);
  // The message is cut to 200 characters in case the line carries the huge value with it.
  EXPECT_EQ(lineCount(printed), 1u) << printed.substr(0, 200);
  EXPECT_EQ(store.size(), 2u);
  EXPECT_EQ(store.get("scene"), StoreValue::of(7.0));
  EXPECT_EQ(store.get("after"), StoreValue::of(8.0));
  EXPECT_TRUE(store.get("deep").absent());
}

// The last value wins even when it is of a kind the store drops: flag is first 1 and then false,
// and must end up absent instead of falling back to 1.
TEST_F(StoreTest, DuplicateKeysKeepTheLastValue) {
  fs::create_directories(dir_);
  writeBytes(file(), R"({"scene": 1, "scene": 2, "flag": 1, "flag": false})");
  std::string printed;
  Store store = openQuiet(printed);
  EXPECT_EQ(store.get("scene"), StoreValue::of(2.0));
  EXPECT_TRUE(store.get("flag").absent());
}

// The largest double is about 1.8e308, so huge, lower, the list in deep and long (a 1 with 400
// zeros, written as an integer) cannot be held and cost one line each. Too small is a different
// matter: 1e-400 becomes 0 and is kept.
TEST_F(StoreTest, ANumberBeyondADoublesRangeIsOneBadValue) {
  fs::create_directories(dir_);
  const std::string content = R"({
    "scene": 44,
    "huge": 1e309,
    "items[1]": "1e309 \" -1e999",
    "lower": -1e400,
    "deep": [1, {"x": 1e999}],
    "long": 1)" + std::string(400, '0') + R"(,
    "tiny": 1e-400,
    "after": "kept"
  })";
  writeBytes(file(), content);
  std::string printed;
  Store store = openQuiet(printed);
  EXPECT_EQ(lineCount(printed), 4u) << printed;
  EXPECT_NE(printed.find("\"huge\""), std::string::npos) << printed;
  // Opening must not rewrite the file, so the dropped entries are still on the disk afterwards.
  EXPECT_EQ(readBytes(file()), content) << "a file with good entries is not damaged";
  EXPECT_FALSE(fs::exists(aside(1)));
  EXPECT_EQ(store.size(), 4u);
  EXPECT_EQ(store.get("scene"), StoreValue::of(44.0));
  EXPECT_EQ(store.get("items[1]"), StoreValue::of("1e309 \" -1e999")) << "texts are never touched";
  EXPECT_EQ(store.get("tiny"), StoreValue::of(0.0));
  EXPECT_EQ(store.get("after"), StoreValue::of("kept"));
  for (const char* key : {"huge", "lower", "deep", "long"})
    EXPECT_TRUE(store.get(key).absent()) << key;
}

// The large number alone would cost one entry, but the text breaks off later and so the whole file
// is damaged. That is reported as one line, not two, and the file moved aside has its original
// text.
TEST_F(StoreTest, ANumberBeyondRangeInADamagedFileLeavesItDamaged) {
  fs::create_directories(dir_);
  writeBytes(file(), R"({"scene": 1e309, "items[1]": "no)");
  std::string printed;
  Store store = openQuiet(printed);
  EXPECT_EQ(lineCount(printed), 1u) << printed;
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(readBytes(aside(1)), R"({"scene": 1e309, "items[1]": "no)");
}

// JSON has no way to write NaN or infinity, so they are turned away when set. Each of the three
// attempts prints a line, and the value held before stays.
TEST_F(StoreTest, NonFiniteNumbersAreRefused) {
  Store store = open();
  store.set("scene", 3);
  ::testing::internal::CaptureStderr();
  store.set("scene", std::numeric_limits<double>::quiet_NaN());
  store.set("scene", std::numeric_limits<double>::infinity());
  EXPECT_FALSE(store.setIfNew("fresh", -std::numeric_limits<double>::infinity()));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(printed), 3u) << printed;
  EXPECT_EQ(store.get("scene"), StoreValue::of(3.0));
  EXPECT_TRUE(store.get("fresh").absent());
}

TEST_F(StoreTest, SaveFailureIsReportedWhenTheTargetIsAFolder) {
  Store store = open();
  store.set("scene", 9);
  // A folder with something in it takes the file's place after the store was opened, so the rename
  // at the end of a save has to fail.
  fs::create_directories(file() / "inside");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.save());
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(printed), 1u) << printed;
  EXPECT_TRUE(temps().empty()) << "a failed save cleans up after itself";
  EXPECT_TRUE(fs::is_directory(file() / "inside"));
  EXPECT_EQ(store.get("scene"), StoreValue::of(9.0)) << "memory is unaffected";
}

// The failure comes from the folder and not from the file, since a save has to create a new file
// beside the old one.
TEST_F(StoreTest, SaveFailureIsReportedWhenTheFolderIsReadOnly) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  Store store = open();
  store.set("scene", 9);
  ASSERT_TRUE(store.save());
  store.set("scene", 10);
  // Read and execute let the process list and enter the folder, but not create or rename anything
  // in it.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.save());
  const std::string printed = ::testing::internal::GetCapturedStderr();
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(lineCount(printed), 1u) << printed;
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(9.0)) << "the old file is untouched";
}

TEST_F(StoreTest, SaveFailureIsReportedWhenTheFolderCannotExist) {
  fs::create_directories(root_);
  writeBytes(root_ / "blocker", "a file where a folder should be");
  ::testing::internal::CaptureStderr();
  // The parent of the wanted folder is a regular file, so the folder cannot be created at open or
  // at save. Each of the two steps reports it with one line, and memory goes on working between
  // them.
  Store store = Store::open(root_ / "blocker" / "saves", "settings");
  const std::string opening = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(opening), 1u) << opening;
  EXPECT_EQ(store.size(), 0u);
  store.set("scene", 1);
  EXPECT_EQ(store.get("scene"), StoreValue::of(1.0)) << "the store still works in memory";
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.save());
  const std::string saving = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(saving), 1u) << saving;
}

TEST_F(StoreTest, SaveRecreatesAFolderRemovedSinceOpen) {
  Store store = open();
  // Removed after open had made it, so save cannot rely on the folder still being there.
  fs::remove_all(dir_);
  store.set("scene", 4);
  ASSERT_TRUE(store.save());
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(4.0));
}

// Unlike open, readFile leaves no trace: it creates no folder, prints nothing about the dropped
// flag, leaves a temporary alone and moves no damaged file.
TEST_F(StoreTest, ReadFileReadsWithoutTouchingTheDisk) {
  EXPECT_TRUE(Store::readFile(file()).empty());
  EXPECT_FALSE(fs::exists(dir_)) << "reading creates no folder";

  fs::create_directories(dir_);
  writeBytes(file(), R"({"scene": 44, "items[2]": "map", "flag": true})");
  writeBytes(temp(), R"({"scene": 45})");
  ::testing::internal::CaptureStderr();
  // Two of the three entries come back. The boolean is left out in silence, where open would print
  // a line.
  const auto entries = Store::readFile(file());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.at("scene"), StoreValue::of(44.0));
  EXPECT_EQ(entries.at("items[2]"), StoreValue::of("map"));
  EXPECT_TRUE(fs::exists(temp())) << "reading removes nothing";

  writeBytes(file(), "not json");
  EXPECT_TRUE(Store::readFile(file()).empty());
  EXPECT_EQ(readBytes(file()), "not json") << "reading moves nothing aside";
  EXPECT_FALSE(fs::exists(aside(1)));
}

TEST_F(StoreTest, SavingFourHundredKeysIsQuick) {
  Store store = open();
  for (int i = 0; i < 400; ++i)
    store.set("flag" + std::to_string(i), static_cast<double>(i % 2));
  // Saved once before the clock starts, so the timed saves replace an existing file of 400 keys.
  ASSERT_TRUE(store.save());
  // Loose bound, fsync included: only catches gross regressions.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) {
    store.set("flag0", static_cast<double>(i + 2)); // a real change, so each save writes
    ASSERT_TRUE(store.save());
  }
  // The mean of ten saves, so one slow write weighs only a tenth.
  const auto each = (std::chrono::steady_clock::now() - start) / 10;
  EXPECT_LT(each, std::chrono::milliseconds(200));
  EXPECT_EQ(Store::readFile(file()).size(), 400u);
}

// A save renames a new file into place, so a file that kept its inode was not written.
ino_t inodeOf(const fs::path& file) {
  // The word struct is needed, because the function stat has the same name and hides the type.
  struct stat info {};
  // 0 stands for a file that cannot be examined.
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

struct ChangeCase {
  const char* what;
  std::function<void(Store&)> act;
  // Whether the save after act is expected to replace the file.
  bool writes;
};

// A save with nothing new to write still returns true but leaves the file alone. Setting a value
// equal to the held one is no change, while a change followed by its undoing is one, so the store
// goes by what was set and not by a comparison with the disk.
TEST_F(StoreTest, SaveWritesOnlyWhenSomethingChanged) {
  const std::vector<ChangeCase> cases = {
      {"nothing", [](Store&) {}, false},
      {"the same number again", [](Store& s) { s.set("scene", 5); }, false},
      {"the same string again", [](Store& s) { s.set("items[1]", "rope"); }, false},
      {"setIfNew on a held key", [](Store& s) { s.setIfNew("scene", 7); }, false},
      {"a refused non-finite number", [](Store& s) { s.set("scene", std::nan("")); }, false},
      {"another number", [](Store& s) { s.set("scene", 6); }, true},
      {"a number where a string was", [](Store& s) { s.set("items[1]", 1); }, true},
      {"a new key", [](Store& s) { s.set("extra", "x"); }, true},
      {"setIfNew on a new key", [](Store& s) { s.setIfNew("fresh", 1); }, true},
      {"a change and back again", [](Store& s) { s.set("scene", 8); s.set("scene", 5); }, true},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    Store store = open();
    store.set("scene", 5);
    store.set("items[1]", "rope");
    ASSERT_TRUE(store.save());
    // The old file is still there while its replacement is written, so the two cannot share an
    // inode number.
    const ino_t before = inodeOf(file());
    ::testing::internal::CaptureStderr();
    // Captured because the refused NaN prints a line that is of no interest here.
    c.act(store);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store.save());
    EXPECT_EQ(inodeOf(file()) != before, c.writes);
    EXPECT_EQ(Store::readFile(file()), store.entries()) << "the disk holds what memory holds";
  }
}

// The skipping of unchanged saves begins with a store's first successful save. Loading alone does
// not count as having saved, so this save writes although nothing was set.
TEST_F(StoreTest, FirstSaveAfterOpenAlwaysWrites) {
  {
    Store store = open();
    store.set("scene", 3);
    ASSERT_TRUE(store.save());
  }
  const ino_t before = inodeOf(file());
  Store store = open();
  ASSERT_TRUE(store.save());
  EXPECT_NE(inodeOf(file()), before);
}

// Saves that had nothing to do must not make the store miss the change that follows them.
TEST_F(StoreTest, ChangeAfterSkippedSavesIsSaved) {
  Store store = open();
  store.set("scene", 1);
  ASSERT_TRUE(store.save());
  ASSERT_TRUE(store.save());
  ASSERT_TRUE(store.save());
  store.set("scene", 2);
  ASSERT_TRUE(store.save());
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(2.0));
}

TEST_F(StoreTest, DamagedFileIsReplacedByTheNextRealChange) {
  Store store = open();
  store.set("scene", 1);
  store.set("items[1]", "rope");
  ASSERT_TRUE(store.save());
  // Damages the file behind the open store's back. The save after it has nothing changed to write
  // and still reports success; the next real change must write the whole store from memory.
  writeBytes(file(), "{\"scene\": 1, \"items[1]\": \"ro");
  ASSERT_TRUE(store.save());
  store.set("scene", 2);
  ASSERT_TRUE(store.save());
  const auto onDisk = Store::readFile(file());
  EXPECT_EQ(onDisk, store.entries()) << "every key, not only the changed one";
  EXPECT_EQ(onDisk.size(), 2u);
}

// A failed save has to leave the change pending. If the store took it for saved, the second call
// would have nothing to do and the 9 would never reach the disk.
TEST_F(StoreTest, FailedSaveIsRetriedWithoutAFurtherChange) {
  Store store = open();
  store.set("scene", 9);
  fs::create_directories(file() / "inside");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store.save());
  ::testing::internal::GetCapturedStderr();
  fs::remove_all(file());
  ASSERT_TRUE(store.save());
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(9.0));
}

TEST_F(StoreTest, SaveWithoutSyncsIsStillCompleteAndAtomic) {
  Store store = open();
  EXPECT_TRUE(store.durable());
  // Durable is the default. With it off, the content, the clean-up of temporaries and the
  // reopening must be the same as with it on.
  store.setDurable(false);
  for (int i = 0; i < 50; ++i)
    store.set("flag" + std::to_string(i), static_cast<double>(i));
  ASSERT_TRUE(store.save());
  EXPECT_EQ(Store::readFile(file()), store.entries());
  EXPECT_TRUE(temps().empty());
  Store reopened = open();
  EXPECT_EQ(reopened.entries(), store.entries());
}

// Saved games written before keep reading the same: the file is, byte for
// byte, nlohmann's own layout of the object.
TEST_F(StoreTest, SavedTextIsNlohmannsLayoutOfTheObject) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, StoreValue>> entries;
  };
  // The text with a newline and a tab has six characters but is given a length of 7, which takes
  // in the literal's closing NUL, so an escaped NUL is covered as well. The numbers sit on both
  // sides of 1e15 and include -0.0 and the smallest denormal.
  const std::vector<Case> cases = {
      {"no keys", {}},
      {"one number", {{"scene", StoreValue::of(44.0)}}},
      {"numbers of every shape",
       {{"a", StoreValue::of(0.1)}, {"b", StoreValue::of(-0.0)}, {"c", StoreValue::of(1e300)},
        {"d", StoreValue::of(-12345678901234.0)}, {"e", StoreValue::of(5e-324)}, {"f", StoreValue::of(3.0)},
        {"g", StoreValue::of(999999999999999.0)}, {"h", StoreValue::of(1e15)}, {"i", StoreValue::of(-1e16)},
        {"j", StoreValue::of(0.0)}, {"k", StoreValue::of(-7.0)}, {"l", StoreValue::of(123.5)}}},
      {"strings to escape",
       {{"quote\"key", StoreValue::of("say \"hi\"\\")}, {"ctl", StoreValue::of(std::string("a\nb\tc\x01", 7))},
        {"hangul \xed\x95\x9c", StoreValue::of("\xec\x9d\xb4\xeb\xa6\x84")}}},
      {"invalid UTF-8", {{"bad\xff", StoreValue::of("\xc3(")}, {"ok", StoreValue::of("x")}}},
      {"the edges of plain ASCII", {{" ~", StoreValue::of(std::string("\x1f\x7f", 2))}, {"/", StoreValue::of("")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    Store store = open();
    // Started as an object on purpose: a default json value is null, and the case without keys
    // would then expect "null" instead of "{}".
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : c.entries) {
      if (value.isNumber()) {
        store.set(key, value.number());
        object[key] = value.number();
      } else {
        store.set(key, value.string());
        object[key] = value.string();
      }
    }
    ASSERT_TRUE(store.save());
    // One tab for each level, non-ASCII text left unescaped, invalid UTF-8 replaced rather than
    // thrown on, and a newline at the end. nlohmann sorts an object's keys, so the store must
    // write them in the same order whatever order they were set in.
    EXPECT_EQ(readBytes(file()), object.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n");
    Store reopened = open();
    EXPECT_EQ(reopened.size(), c.entries.size());
  }
}

TEST_F(StoreTest, AnythingUnderTheOldTemporaryNameBlocksNoSave) {
  // A folder with content cannot be removed like a leftover file. Opening must pass over it
  // without a line, and saves must work under another temporary name.
  fs::create_directories(temp() / "inside");
  std::string printed;
  Store store = openQuiet(printed);
  EXPECT_EQ(printed, "");
  for (int i = 0; i < 3; ++i) {
    store.set("scene", i);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(store.save());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(static_cast<double>(i)));
  }
  EXPECT_TRUE(fs::is_directory(temp() / "inside")) << "what is not a save of ours is left alone";
}

// A rename onto the link's own path would replace the link with a plain file and leave the real
// file old. The save therefore has to work in the folder of the file the link leads to.
TEST_F(StoreTest, ALinkedStoreIsSavedThroughToTheFileItNames) {
  struct Case {
    const char* what;
    std::string link;  // what the link says, seen from the store's folder
    bool present;      // the linked file is there already
  };
  const Case cases[] = {
      {"an absolute link", "", true},
      {"a relative link", "../elsewhere/real.json", true},
      {"a link to a file not there yet", "../elsewhere/real.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears root_ and not just dir_, because the linked file lies outside the store's folder.
    fs::remove_all(root_);
    const fs::path real = root_ / "elsewhere" / "real.json";
    fs::create_directories(real.parent_path());
    fs::create_directories(dir_);
    if (c.present) writeBytes(real, R"({"scene": 12})");
    // An empty text stands for the absolute path, which is known only now. The relative one is
    // resolved from dir_, so "../elsewhere" leads to root_/elsewhere.
    fs::create_symlink(c.link.empty() ? real : fs::path(c.link), file());

    std::string printed;
    Store store = openQuiet(printed);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(store.get("scene"), c.present ? StoreValue::of(12.0) : StoreValue{});
    store.set("scene", 13);
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(fs::is_symlink(file())) << "the link stays a link";
    EXPECT_EQ(Store::readFile(real).at("scene"), StoreValue::of(13.0));
    EXPECT_TRUE(temps().empty());
    // The real file must be alone in its folder, which shows that no temporary was left beside it
    // either.
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);
  }
}

TEST_F(StoreTest, ADamagedLinkedFileIsSetAsideBesideItAndTheLinkKept) {
  const fs::path real = root_ / "elsewhere" / "real.json";
  fs::create_directories(real.parent_path());
  fs::create_directories(dir_);
  writeBytes(real, "{\"scene\": 1");
  fs::create_symlink(real, file());
  std::string printed;
  Store store = openQuiet(printed);
  EXPECT_EQ(lineCount(printed), 1u) << printed;
  // The damaged file is renamed where it really lies and under its own name, real.json, not under
  // the name of the link.
  EXPECT_EQ(readBytes(root_ / "elsewhere" / "real.json.damaged-1"), "{\"scene\": 1");
  store.set("scene", 2);
  ASSERT_TRUE(store.save());
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(Store::readFile(real).at("scene"), StoreValue::of(2.0));
}

TEST_F(StoreTest, ADamagedFileThatCannotBeSetAsideIsNeverOverwritten) {
  // A name so long that "<name>.json.damaged-1" is beyond what the file system takes.
  const std::string name(243, 's');
  // 243 letters and ".json" make 248, within the usual limit of 255 bytes for a name, while
  // ".json.damaged-1" would make 258, beyond it.
  const fs::path damagedFile = dir_ / (name + ".json");
  fs::create_directories(dir_);
  writeBytes(damagedFile, "{\"scene\": 4");
  ::testing::internal::CaptureStderr();
  Store store = Store::open(dir_, name);
  // With the damaged file still in the way, both saves have to be refused, since writing would
  // destroy the one copy. The capture spans the open and both saves, so the single line expected
  // is for all three together.
  store.set("scene", 1);
  const bool saved = store.save();
  store.set("scene", 2);
  const bool savedAgain = store.save();
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(saved);
  EXPECT_FALSE(savedAgain);
  EXPECT_EQ(lineCount(printed), 1u) << printed;
  EXPECT_NE(printed.find("saves nothing"), std::string::npos) << printed;
  EXPECT_EQ(readBytes(damagedFile), "{\"scene\": 4") << "the damaged file is kept as it was";
  EXPECT_EQ(store.get("scene"), StoreValue::of(2.0)) << "the game plays on in memory";
}

// A good save that open cannot read, for a reason that may pass, is no damaged
// file: it stays where it is, as it is, and this run writes nothing over it.
// Each case runs in a child, which may give up root or open files for good.
struct UnreadableCase {
  const char* what;
  std::function<bool()> inChild;  // makes the file unreadable to this process; false if it cannot
};

TEST_F(StoreTest, AGoodSaveThatCannotBeReadIsLeftWhereItIs) {
  const UnreadableCase cases[] = {
      {"permission denied, as after a run under sudo",
       [] {
         // Root reads any file: the child plays an ordinary user whose save root now owns.
         if (::geteuid() == 0) return ::setgid(65534) == 0 && ::setuid(65534) == 0;
         return true;
       }},
      {"too many open files",
       [] {
         // dup returns the lowest free descriptor. A soft limit of that same number puts it out of
         // reach, since descriptors must stay below the limit, so the next open fails while those
         // already open go on working.
         const int lowest = ::dup(0);
         if (lowest < 0) return false;
         ::close(lowest);
         rlimit limit{};
         if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
         limit.rlim_cur = static_cast<rlim_t>(lowest);
         return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
       }},
  };
  const std::string good = "{\n\t\"scene\": 44.0\n}\n";
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    fs::create_directories(dir_);
    writeBytes(file(), good);
    // The case is told by the first word of its text, so rewording that text would skip the
    // permission set-up below.
    const bool denied = std::string(c.what).rfind("permission", 0) == 0;
    if (denied) {
      // The folder stays open to its user, so only the file itself is refused.
      fs::permissions(root_, fs::perms::all);
      fs::permissions(dir_, fs::perms::all);
      // As root, the file stays readable by its owner, and the child becomes someone else. As an
      // ordinary user the child still owns the file, so all its permissions are taken away.
      fs::permissions(file(), ::geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
    }
    // Kept outside dir_, so the store never meets it.
    const fs::path printedTo = root_ / "printed.txt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The output is redirected before the case is set up, because afterwards the child may no
      // longer be able to open a file.
      if (!printTo(printedTo)) ::_exit(10);
      if (!c.inChild()) ::_exit(11);
      Store store = open();
      // The child leaves through _exit, which skips the test's TearDown and does not flush output
      // buffers copied from the parent. Each step has its own exit code, so the parent can tell
      // which one failed.
      if (store.size() != 0) ::_exit(12);
      store.set("scene", 1);
      if (store.save()) ::_exit(14);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 11) << "the child could not set the case up";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string printed = readBytes(printedTo);
    // One line for the open and the refused save together.
    EXPECT_EQ(lineCount(printed), 1u) << printed;
    EXPECT_NE(printed.find("left it as it is"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(aside(1))) << "a good save is never called damaged";
    // Reading is allowed again, or the parent itself could not compare the bytes.
    fs::permissions(file(), fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(readBytes(file()), good);
    EXPECT_TRUE(temps().empty());
  }
}

TEST_F(StoreTest, AFolderIsHeldByOneLockAtATime) {
  std::string why;
  // dir_ does not exist yet, so taking the lock has to create the folder as well.
  std::optional<engine::FolderLock> first = engine::FolderLock::take(dir_, why);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->held());
  // The second attempt is refused even though it comes from the same process.
  EXPECT_FALSE(engine::FolderLock::take(dir_, why));
  EXPECT_NE(why.find("in use by another running game"), std::string::npos) << why;
  EXPECT_NE(why.find("--store"), std::string::npos) << why;
  EXPECT_TRUE(engine::FolderLock::take(root_ / "another", why)) << "other folders are free";
  // Destroying the lock object is what frees the folder.
  first.reset();
  EXPECT_TRUE(engine::FolderLock::take(dir_, why)) << "let go, the folder is free again";
}

// The largest save the next start reads is written; one byte more is not, and
// the last save the game can read stays on the disk.
TEST_F(StoreTest, ASaveIsNeverLargerThanTheNextStartReads) {
  Store sizing = open();
  sizing.set("scene", 3);
  sizing.set("note", std::string());
  ASSERT_TRUE(sizing.save());
  // Each x adds exactly one byte and needs no escaping, so a note of c.size - frame letters makes
  // a file of exactly c.size bytes.
  const std::size_t frame = static_cast<std::size_t>(fs::file_size(file())); // the file with an empty note
  const struct {
    std::size_t size;
    bool written;
  } cases[] = {{Store::kLargestFile, true}, {Store::kLargestFile + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    fs::remove_all(dir_);
    Store store = open();
    store.set("scene", 3);
    // A good small save first, so that the refused one has something it must leave in place.
    ASSERT_TRUE(store.save());
    const std::string before = readBytes(file());
    store.set("note", std::string(c.size - frame, 'x'));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.save(), c.written);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    if (c.written) {
      EXPECT_EQ(printed, "");
      EXPECT_EQ(fs::file_size(file()), c.size);
    } else {
      EXPECT_EQ(lineCount(printed), 1u) << printed;
      EXPECT_EQ(readBytes(file()), before) << "the last save is kept";
      EXPECT_TRUE(temps().empty());
    }
    std::string opening;
    // The other half of the rule: a file of exactly kLargestFile bytes must also be read again in
    // full and not be set aside.
    const Store again = openQuiet(opening);
    EXPECT_EQ(opening, "") << "the next start reads what was saved";
    EXPECT_EQ(again.get("scene"), StoreValue::of(3.0));
    EXPECT_FALSE(fs::exists(aside(1)));
  }
}

// A save read just under the limit, with keys this game does not know, is not
// written back over it when the game adds its own; it says so once, and saves
// again once the game's keys fit.
TEST_F(StoreTest, ASaveReadJustUnderTheLimitIsNotWrittenBackAboveIt) {
  fs::create_directories(dir_);
  // The text around the x's takes 17 bytes, so the file ends 3 bytes under the limit. One more key
  // cannot fit.
  const std::string unknown = "{\n\t\"later\": \"" + std::string(Store::kLargestFile - 20, 'x') + "\"\n}\n";
  ASSERT_LE(unknown.size(), Store::kLargestFile);
  writeBytes(file(), unknown);
  std::string printed;
  Store store = openQuiet(printed);
  ASSERT_EQ(printed, "");
  ASSERT_EQ(store.size(), 1u);
  ::testing::internal::CaptureStderr();
  store.set("scene", 12);
  EXPECT_FALSE(store.save());
  // A further change and a second failure must add no second line, though save still returns
  // false.
  store.set("scene", 13);
  EXPECT_FALSE(store.save());
  printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(printed), 1u) << printed;
  EXPECT_NE(printed.find("kept the last save"), std::string::npos) << printed;
  EXPECT_EQ(readBytes(file()), unknown);
  const Store next = openQuiet(printed);
  EXPECT_EQ(printed, "") << "never set aside as damaged";
  EXPECT_EQ(next.size(), 1u);

  // Shrinking the large value makes room. The scene of 13 set during the refused saves was kept in
  // memory and now reaches the disk.
  store.set("later", "small");
  EXPECT_TRUE(store.save());
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(13.0));
}

// A lock file of another kind (a pipe that cannot be written, a pipe, a
// folder) is never waited on: the lock holds nothing, with one line, and the
// game plays on. Each case runs in a child, which may give up root so that a
// read-only pipe is refused for writing as it is for a player.
TEST_F(StoreTest, ALockFileThatIsNoRegularFileIsNeverWaitedOn) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* named; // in the line
  } cases[] = {
      {"a pipe no one may write", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0444), 0); },
       "not a regular file"},
      {"a pipe",
       [](const fs::path& at) {
         ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
         // The mode given to mkfifo is cut down by the umask, so read and write for everyone are
         // set again explicitly.
         fs::permissions(at, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
       },
       "not a regular file"},
      {"a folder", [](const fs::path& at) { fs::create_directories(at); }, "cannot lock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    fs::create_directories(dir_);
    // Open to all, because the child may go on as another user and must still be able to reach and
    // use the folder.
    fs::permissions(root_, fs::perms::all);
    fs::permissions(dir_, fs::perms::all);
    c.make(dir_ / ".lock");
    const fs::path printedTo = root_ / "printed.txt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!printTo(printedTo)) ::_exit(10);
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(11);
      std::string why;
      // take has three outcomes: no lock object when the folder is refused (12), a lock that
      // really holds it (13), and one that holds nothing (0), the one wanted here since the game
      // may then play on.
      const auto lock = engine::FolderLock::take(dir_, why);
      ::_exit(!lock ? 12 : lock->held() ? 13 : 0);
    }
    int status = 0;
    pid_t ended = 0;
    // Looks every 10 ms, at most 500 times, which is about five seconds. A plain waitpid would
    // hang the test along with a child stuck on the pipe.
    for (int i = 0; i < 500 && ended == 0; ++i) {
      ended = ::waitpid(child, &status, WNOHANG);
      if (ended == 0) ::usleep(10000);
    }
    // The child is killed and then waited for, so no process stays behind when the next case
    // clears the folder.
    if (ended == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "still waiting on the lock file after five seconds";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 11) << "the child could not give up root";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the lock holds nothing and the game plays on";
    const std::string printed = readBytes(printedTo);
    EXPECT_EQ(lineCount(printed), 1u) << printed;
    EXPECT_NE(printed.find(c.named), std::string::npos) << printed;
  }
}

// The store's folder removed while the game runs: the save that makes it anew
// takes its lock again, so a second game is refused and this game's progress
// is what is on disk.
TEST_F(StoreTest, TheSaveThatRemakesARemovedFolderTakesItsLockAgain) {
  std::string why;
  auto taken = engine::FolderLock::take(dir_, why);
  ASSERT_TRUE(taken && taken->held());
  // Shared between the test and the store, so that the save can renew the very lock object the
  // test asks about at the end.
  const auto lock = std::make_shared<engine::FolderLock>(std::move(*taken));
  Store store = open();
  store.holdFolderWith(lock);
  store.set("scene", 1);
  ASSERT_TRUE(store.save());

  // Takes the lock's file away along with the save. The old lock no longer guards the path, and a
  // second game could take the new folder if the save did not lock it again.
  fs::remove_all(dir_);
  store.set("scene", 2);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(store.save());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(2.0));
  EXPECT_FALSE(engine::FolderLock::take(dir_, why)) << "a second game is kept out";
  // The process named is this one, which shows that the refusal comes from the lock the save took
  // again.
  EXPECT_NE(why.find("in use by another running game (process " + std::to_string(::getpid()) + ")"),
            std::string::npos)
      << why;

  // Nothing removed: the lock is kept as it is, and saves go on.
  store.set("scene", 3);
  EXPECT_TRUE(store.save());
  // Renewing a lock whose folder is still in place succeeds as well.
  EXPECT_TRUE(lock->renew(why));
}

// Where another game took the removed folder first, this one saves nothing
// more over it: one line, then silence.
TEST_F(StoreTest, AFolderTakenByAnotherGameMeanwhileGetsNoSave) {
  std::string why;
  auto taken = engine::FolderLock::take(dir_, why);
  ASSERT_TRUE(taken);
  Store store = open();
  store.holdFolderWith(std::make_shared<engine::FolderLock>(std::move(*taken)));
  store.set("scene", 1);
  ASSERT_TRUE(store.save());

  fs::remove_all(dir_);
  // Stands for a second game that made and locked the folder anew before the first one saved
  // again.
  const auto other = engine::FolderLock::take(dir_, why);
  ASSERT_TRUE(other && other->held());
  // This store is given no lock of its own. It merely puts the other game's 40 on the disk, which
  // the first store must then leave alone.
  Store theirs = open();
  theirs.set("scene", 40);
  ASSERT_TRUE(theirs.save());

  ::testing::internal::CaptureStderr();
  store.set("scene", 2);
  EXPECT_FALSE(store.save());
  store.set("scene", 3);
  // Refused again, but without a second line.
  EXPECT_FALSE(store.save());
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(printed), 1u) << printed;
  EXPECT_NE(printed.find("another running game"), std::string::npos) << printed;
  EXPECT_EQ(Store::readFile(file()).at("scene"), StoreValue::of(40.0)) << "the other game's save stands";
  EXPECT_EQ(store.get("scene"), StoreValue::of(3.0)) << "the game plays on in memory";
}

// A value built without content is absent, and of() picks the kind from its argument. Asking a
// text for its number throws instead of converting it, so callers have to check the kind first.
TEST(StoreValueTest, KindsAndAccessors) {
  EXPECT_TRUE(StoreValue{}.absent());
  const StoreValue number = StoreValue::of(2.5);
  EXPECT_TRUE(number.isNumber());
  EXPECT_FALSE(number.absent());
  EXPECT_EQ(number.number(), 2.5);
  const StoreValue text = StoreValue::of("none");
  EXPECT_TRUE(text.isString());
  EXPECT_EQ(text.string(), "none");
  EXPECT_THROW((void)text.number(), std::bad_variant_access);
}

} // namespace
