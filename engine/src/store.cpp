#include "engine/store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "writeall.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// A store file is a few kilobytes; anything far larger is not one of ours, and
// reading it whole could exhaust memory.
constexpr off_t kMaxFileSize = static_cast<off_t>(Store::kLargestFile);

// Every problem is one console line, written with a single call so lines from
// different sources never interleave.
[[gnu::format(printf, 1, 2)]] void consoleLine(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "store: %s\n", line);
}

std::string errnoText(int err) { return std::strerror(err); }

// Streams the file through nlohmann's SAX interface instead of building a DOM:
// nested values at any depth cost a counter, not an allocation per level.
class EntryReader final : public nlohmann::json_sax<nlohmann::json> {
public:
  Store::Entries entries;
  std::vector<std::string> dropped; // keys whose value was neither number nor string
  bool topLevelObject = false;
  bool notAnObject = false; // the parse was stopped on a top-level value of another kind
  bool outOfRange = false;  // the parse was stopped on a number beyond a double's range

  bool null() override { return other(); }
  bool boolean(bool) override { return other(); }
  bool number_integer(number_integer_t value) override { return number(static_cast<double>(value)); }
  bool number_unsigned(number_unsigned_t value) override { return number(static_cast<double>(value)); }
  bool number_float(number_float_t value, const string_t&) override { return number(value); }
  bool string(string_t& value) override {
    if (depth_ != 1) return nested();
    keep(StoreValue::of(std::move(value)));
    return true;
  }
  bool binary(binary_t&) override { return other(); }

  bool start_object(std::size_t) override {
    if (depth_ == 0) topLevelObject = true;
    return open();
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }

  bool key(string_t& value) override {
    if (depth_ == 1) key_ = std::move(value);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    outOfRange = error.id == 406; // nlohmann's "number overflow"
    return false;
  }

private:
  bool number(double value) {
    if (depth_ != 1) return nested();
    if (!std::isfinite(value)) return drop();
    keep(StoreValue::of(value));
    return true;
  }
  bool other() { return depth_ == 1 ? drop() : nested(); }
  // Inside a dropped entry everything is skipped; a top-level value that is
  // not an object stops the parse, since the file is then no store.
  bool nested() {
    if (depth_ > 1) return true;
    notAnObject = true;
    return false;
  }
  bool open() {
    if (depth_ == 0 && !topLevelObject) return nested();
    if (depth_ == 1) drop();
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  void keep(StoreValue value) { entries.insert_or_assign(std::move(key_), std::move(value)); }
  // A later duplicate wins, as in any JSON reader; a bad one removes the key.
  bool drop() {
    entries.erase(key_);
    dropped.push_back(std::move(key_));
    return true;
  }

  int depth_ = 0;
  std::string key_;
};

// Damaged: read and found to be no store. Unreadable: not read at all, for a
// reason that may pass (permissions, too many open files, the disk), so the
// file may well hold a good save.
enum class Outcome { Missing, Loaded, Damaged, Unreadable };

struct Reading {
  Outcome outcome = Outcome::Missing;
  std::string problem; // why the file is damaged or unreadable
  Store::Entries entries;
  std::vector<std::string> dropped;
};

Reading failed(Outcome outcome, std::string problem) {
  Reading reading;
  reading.outcome = outcome;
  reading.problem = std::move(problem);
  return reading;
}

Reading damaged(std::string problem) { return failed(Outcome::Damaged, std::move(problem)); }

// nlohmann gives up on a whole file at one number beyond a double's range.
// Such a number is one bad value: spelt null, it is dropped as any other is.
// Strings are copied as they stand, so no key or text is ever changed.
std::string overflowsAsNull(const std::string& text, bool& changed) {
  auto inNumber = [](char ch) { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == 'e' || ch == 'E'; };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i + 1;
    if (text[i] == '"') {
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, text.size());
    } else if (text[i] == '-' || (text[i] >= '0' && text[i] <= '9')) {
      while (end < text.size() && inNumber(text[end])) ++end;
      const std::string token = text.substr(i, end - i);
      char* parsedTo = nullptr;
      const double value = std::strtod(token.c_str(), &parsedTo);
      if (parsedTo == token.c_str() + token.size() && std::isinf(value)) {
        out += "null";
        changed = true;
        i = end;
        continue;
      }
    }
    out.append(text, i, end - i);
    i = end;
  }
  return out;
}

bool readWhole(int fd, std::string& content, int& err) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (content.size() + static_cast<std::size_t>(got) > static_cast<std::size_t>(kMaxFileSize)) {
      err = EFBIG;
      return false;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

// Reads and parses a store file; never throws on content, never changes the disk.
Reading readStoreFile(const fs::path& file) {
  // Without blocking: a pipe in the file's place would otherwise wait for a
  // writer for ever. The check below sets any such file aside.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // No file (or no folder) is the ordinary fresh start.
    if (err == ENOENT || err == ENOTDIR) return {};
    return failed(Outcome::Unreadable, "cannot open it: " + errnoText(err));
  }
  struct stat info {};
  std::string content;
  int err = 0;
  bool ok = true;
  std::string problem;
  Outcome outcome = Outcome::Damaged;
  if (::fstat(fd, &info) != 0) {
    ok = false;
    outcome = Outcome::Unreadable;
    problem = "cannot inspect it: " + errnoText(errno);
  } else if (!S_ISREG(info.st_mode)) {
    ok = false;
    problem = "it is not a regular file";
  } else if (info.st_size > kMaxFileSize) {
    ok = false;
    problem = "it is too large";
  } else {
    content.reserve(static_cast<std::size_t>(info.st_size));
    if (!readWhole(fd, content, err)) {
      ok = false;
      // Grown past the limit while read, it is as damaged as one found too large.
      outcome = err == EFBIG ? Outcome::Damaged : Outcome::Unreadable;
      problem = err == EFBIG ? "it is too large" : "cannot read it: " + errnoText(err);
    }
  }
  ::close(fd);
  if (!ok) return failed(outcome, std::move(problem));

  EntryReader first;
  EntryReader second;
  EntryReader* reader = &first;
  bool parsed = nlohmann::json::sax_parse(content, &first);
  if (!parsed && first.outOfRange) {
    bool changed = false;
    const std::string tamed = overflowsAsNull(content, changed);
    if (changed && nlohmann::json::sax_parse(tamed, &second)) {
      parsed = true;
      reader = &second;
    }
  }
  if (!parsed) return damaged(reader->notAnObject ? "it is not a JSON object" : "it is not valid JSON");

  Reading reading;
  reading.outcome = Outcome::Loaded;
  reading.entries = std::move(reader->entries);
  reading.dropped = std::move(reader->dropped);
  return reading;
}

// Moves a damaged file to the first free "<file>.damaged-<n>", so earlier ones
// are kept for inspection. Returns the new path, or empty on failure.
fs::path moveAside(const fs::path& file, std::string& problem) {
  for (int n = 1; n < 100000; ++n) {
    fs::path aside = file;
    aside += ".damaged-" + std::to_string(n);
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(aside, ec).type();
    if (type == fs::file_type::not_found) {
      if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
      problem = errnoText(errno);
      return {};
    }
    if (type == fs::file_type::none) {
      problem = ec.message();
      return {};
    }
  }
  problem = "too many damaged files already";
  return {};
}

// The file a path names once symbolic links are followed, even to a file not
// there yet, so a store kept elsewhere through a link stays there. Empty, with
// `err` set, for a loop of links or a link that cannot be read.
fs::path throughLinks(fs::path file, int& err) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
    std::error_code ec;
    const fs::path target = fs::read_symlink(file, ec);
    if (ec) {
      err = ec.value();
      return {};
    }
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  err = ELOOP;
  return {};
}

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Every save writes a temporary of its own, "<file>.tmp-<process>-<n>", made
// with O_EXCL: two saves never share one, and no stray entry under a name of
// old blocks a save.
int createTemp(const fs::path& file, fs::path& temp) {
  static unsigned next = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++next);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A temporary left by an interrupted save may be incomplete; the real file is
// still the last complete save, so the leftover is discarded. The folder is
// the running game's own, so no save of another game is under way. Only plain
// files are removed: anything else under such a name is no save of ours.
void discardLeftovers(const fs::path& file) {
  const std::string old = file.filename().string() + ".tmp";
  const std::string ours = old + "-";
  std::error_code ec;
  for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name != old && name.rfind(ours, 0) != 0) continue;
    std::error_code kind;
    if (it->symlink_status(kind).type() != fs::file_type::regular) continue;
    if (::unlink(it->path().c_str()) == 0) consoleLine("discarded %s left by an interrupted save", it->path().c_str());
  }
}

// The text of one key or value, exactly as nlohmann prints it inside an
// object. The common cases are written here: plain ASCII needs no escaping,
// and a whole double below 10^15 prints with ".0", as nlohmann prints it.
void appendJson(std::string& text, const std::string& value) {
  const bool plain = std::all_of(value.begin(), value.end(), [](char ch) {
    return ch >= 0x20 && ch <= 0x7e && ch != '"' && ch != '\\';
  });
  if (!plain) {
    text += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  text += '"';
  text += value;
  text += '"';
}

void appendJson(std::string& text, double value) {
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    char digits[24];
    char* end = digits;
    if (std::signbit(value)) *end++ = '-';
    end = std::to_chars(end, digits + sizeof digits, static_cast<long long>(std::fabs(value))).ptr;
    text.append(digits, end);
    text += ".0";
    return;
  }
  text += nlohmann::json(value).dump();
}

// One key per line keeps the file readable; invalid UTF-8 is replaced rather
// than thrown on. nlohmann prints doubles in the shortest form that reads
// back to the same value. Written entry by entry, as nlohmann's own
// dump(1, '\t') lays out the object, without building the object first.
std::string serialize(const Store::Entries& entries) {
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : entries) {
    if (value.absent()) continue;
    text += first ? "\n\t" : ",\n\t";
    first = false;
    appendJson(text, key);
    text += ": ";
    if (value.isNumber())
      appendJson(text, value.number());
    else
      appendJson(text, value.string());
  }
  text += first ? "}\n" : "\n}\n";
  return text;
}

// Makes the rename itself durable. Some file systems cannot sync a folder
// (EINVAL); that is no refusal of the data.
bool syncFolder(const fs::path& dir, int& err) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  bool ok = true;
  if (::fsync(fd) != 0 && errno != EINVAL) {
    err = errno;
    ok = false;
  }
  ::close(fd);
  return ok;
}

// JSON has no spelling for NaN or infinity; refusing them here keeps memory
// and disk in agreement.
bool finiteOrRefused(std::string_view key, double value) {
  if (std::isfinite(value)) return true;
  consoleLine("refused non-finite number for key \"%.*s\"", static_cast<int>(key.size()), key.data());
  return false;
}

} // namespace

Store Store::open(const fs::path& dir, std::string_view name) {
  Store store(dir, dir / (std::string(name) + ".json"));
  std::error_code ec;
  if (!dir.empty()) {
    fs::create_directories(dir, ec);
    if (ec) consoleLine("cannot create folder %s: %s", dir.c_str(), ec.message().c_str());
  }
  const char* const untouched = "left it as it is; this run starts a new game and saves nothing";

  int err = 0;
  const fs::path target = throughLinks(store.file_, err);
  if (target.empty()) {
    store.keepOff_ = true;
    consoleLine("cannot follow %s: %s; %s", store.file_.c_str(), errnoText(err).c_str(), untouched);
    return store;
  }
  discardLeftovers(target);

  Reading reading = readStoreFile(target);
  switch (reading.outcome) {
  case Outcome::Missing:
    break;
  case Outcome::Unreadable:
    // Perhaps a good save behind a passing fault: never called damaged.
    store.keepOff_ = true;
    consoleLine("%s: %s; %s", store.file_.c_str(), reading.problem.c_str(), untouched);
    break;
  case Outcome::Damaged: {
    // Kept aside rather than deleted, and so never overwritten by the next save.
    std::string problem;
    const fs::path aside = moveAside(target, problem);
    if (!aside.empty()) {
      consoleLine("%s is damaged (%s); moved it to %s and started empty", store.file_.c_str(),
                  reading.problem.c_str(), aside.c_str());
    } else {
      store.keepOff_ = true;
      consoleLine("%s is damaged (%s); could not move it aside (%s); %s", store.file_.c_str(),
                  reading.problem.c_str(), problem.c_str(), untouched);
    }
    break;
  }
  case Outcome::Loaded:
    store.entries_ = std::move(reading.entries);
    for (const std::string& key : reading.dropped)
      consoleLine("%s: dropped key \"%s\": its value is neither a string nor a finite number", store.file_.c_str(),
                  key.c_str());
    break;
  }
  return store;
}

std::map<std::string, StoreValue, std::less<>> Store::readFile(const fs::path& file) {
  return readStoreFile(file).entries;
}

void Store::put(std::string_view key, StoreValue value) {
  const auto it = entries_.lower_bound(key);
  if (it != entries_.end() && it->first == key) {
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    entries_.emplace_hint(it, std::string(key), std::move(value));
  }
  changed_ = true;
}

bool Store::putIfNew(std::string_view key, StoreValue value) {
  const auto it = entries_.lower_bound(key);
  if (it != entries_.end() && it->first == key) return false;
  entries_.emplace_hint(it, std::string(key), std::move(value));
  changed_ = true;
  return true;
}

void Store::set(std::string_view key, double value) {
  if (finiteOrRefused(key, value)) put(key, StoreValue::of(value));
}

void Store::set(std::string_view key, std::string value) { put(key, StoreValue::of(std::move(value))); }

StoreValue Store::get(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? StoreValue{} : it->second;
}

bool Store::setIfNew(std::string_view key, double value) {
  if (entries_.contains(key)) return false; // a held value wins, even over a bad new one
  return finiteOrRefused(key, value) && putIfNew(key, StoreValue::of(value));
}

bool Store::setIfNew(std::string_view key, std::string value) { return putIfNew(key, StoreValue::of(std::move(value))); }

bool Store::save() {
  if (keepOff_) return false;
  if (!changed_) return true;
  const std::string content = serialize(entries_);
  // The next start would set a larger file aside as damaged and begin a new
  // game: the last save it can read is worth more than this one.
  if (content.size() > kLargestFile) {
    if (!tooLargeSaid_)
      consoleLine("could not save %s: it would take %zu bytes, more than the %zu a start reads; kept the last save",
                  file_.c_str(), content.size(), kLargestFile);
    tooLargeSaid_ = true;
    return false;
  }
  tooLargeSaid_ = false;

  // The folder may have been removed since open, or failed to be created then.
  std::error_code ec;
  if (!dir_.empty()) fs::create_directories(dir_, ec);
  // Made anew, the folder is free for any game: this one takes it again
  // before it writes, or writes nothing more over another game's saves.
  if (std::string why; folderLock_ && !folderLock_->renew(why)) {
    keepOff_ = true;
    consoleLine("could not save %s: %s; this run saves nothing more", file_.c_str(), why.c_str());
    return false;
  }

  int err = 0;
  const fs::path target = throughLinks(file_, err);
  if (target.empty()) {
    consoleLine("could not save %s: cannot follow it: %s", file_.c_str(), errnoText(err).c_str());
    return false;
  }
  fs::path temp;
  const int fd = createTemp(target, temp);
  if (fd < 0) {
    consoleLine("could not save %s: cannot create %s: %s", file_.c_str(), temp.c_str(), errnoText(errno).c_str());
    return false;
  }
  const char* step = nullptr;
  // The data must be on the disk before the rename makes it the real file.
  if (!detail::writeAll(fd, content.data(), content.size())) {
    step = "cannot write";
    err = errno;
  } else if (durable_ && ::fsync(fd) != 0) {
    step = "cannot sync";
    err = errno;
  }
  if (::close(fd) != 0 && !step) {
    step = "cannot close";
    err = errno;
  }
  if (!step && ::rename(temp.c_str(), target.c_str()) != 0) {
    step = "cannot rename";
    err = errno;
  }
  if (step) {
    ::unlink(temp.c_str());
    consoleLine("could not save %s: %s %s: %s", file_.c_str(), step, temp.c_str(), errnoText(err).c_str());
    return false;
  }
  // The new file is in place whatever the folder sync says below.
  changed_ = false;
  if (durable_ && !syncFolder(folderOf(target), err)) {
    consoleLine("saved %s but cannot sync its folder: %s", file_.c_str(), errnoText(err).c_str());
    return false;
  }
  return true;
}

namespace {

fs::path lockFile(const fs::path& dir) { return (dir.empty() ? fs::path(".") : dir) / ".lock"; }

enum class Taking { Held, Busy, Unlockable };

// Opens and locks the folder's lock file, never waiting: not on another
// holder, nor on a pipe or device in the lock file's place. Held leaves the
// descriptor in `fd`; Busy says who holds it in `problem`; Unlockable says
// why not, or nothing where no save could be made there either.
Taking lockFolder(const fs::path& dir, int& fd, std::string& problem) {
  std::error_code ec;
  if (!dir.empty()) fs::create_directories(dir, ec);
  const fs::path file = lockFile(dir);
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  const int openErr = errno;
  // A lock needs no write access: a lock file already there serves as it is.
  if (fd < 0 && (openErr == EROFS || openErr == EACCES)) fd = ::open(file.c_str(), O_RDONLY | kFlags);
  const std::string cannot = "cannot lock " + file.string() + ": ";
  if (fd < 0) {
    // On a read-only file system nothing can be saved to fight over.
    if (openErr != EROFS) problem = cannot + errnoText(openErr);
    return Taking::Unlockable;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fd = -1;
    problem = cannot + "it is not a regular file (remove it so that the game can hold its folder)";
    return Taking::Unlockable;
  }
  int err = 0;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    err = errno;
    if (err != EINTR) break;
    err = 0;
  }
  if (err == EWOULDBLOCK) {
    char holder[32] = {};
    const ssize_t got = ::pread(fd, holder, sizeof holder - 1, 0);
    ::close(fd);
    fd = -1;
    problem = got > 0 ? " (process " + std::string(holder, static_cast<std::size_t>(got)) + ")" : "";
    return Taking::Busy;
  }
  if (err != 0) {
    ::close(fd);
    fd = -1;
    problem = cannot + errnoText(err);
    return Taking::Unlockable;
  }
  // Who holds it, for the refusal a second game prints.
  const std::string pid = std::to_string(::getpid());
  // A lock file that cannot be written still locks.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t wrote = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return Taking::Held;
}

} // namespace

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    dir_ = std::move(other.dir_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<FolderLock> FolderLock::take(const fs::path& dir, std::string& why) {
  int fd = -1;
  std::string problem;
  switch (lockFolder(dir, fd, problem)) {
  case Taking::Held:
    break;
  case Taking::Busy:
    why = "the saved game in " + dir.string() + " is in use by another running game" + problem +
          "; close that game first, or give this one a folder of its own with --store DIR";
    return std::nullopt;
  case Taking::Unlockable:
    if (!problem.empty()) consoleLine("%s; a second game on it could save over this one", problem.c_str());
    break;
  }
  return FolderLock(dir, fd);
}

bool FolderLock::renew(std::string& why) {
  if (fd_ < 0) return true;
  // The lock file we hold is still the folder's own: nothing happened to it.
  struct stat mine {};
  struct stat there {};
  if (::fstat(fd_, &mine) == 0 && ::lstat(lockFile(dir_).c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
      mine.st_ino == there.st_ino)
    return true;
  int fd = -1;
  std::string problem;
  switch (lockFolder(dir_, fd, problem)) {
  case Taking::Held:
    ::close(fd_);
    fd_ = fd;
    return true;
  case Taking::Busy:
    why = "its folder was removed, and another running game" + problem + " holds it now";
    return false;
  case Taking::Unlockable:
    why = "its folder was removed, and " + (problem.empty() ? "it cannot be locked again" : problem);
    return false;
  }
  return false;
}

} // namespace engine
