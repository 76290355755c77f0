#pragma once

// Persistent key-value store: a flat map from string keys to numbers or
// strings, kept in memory and written to one JSON file on save().

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

class FolderLock;

// One value of the store: absent, a number or a UTF-8 string.
struct StoreValue {
  std::variant<std::monostate, double, std::string> v;

  bool absent() const { return std::holds_alternative<std::monostate>(v); }
  bool isNumber() const { return std::holds_alternative<double>(v); }
  bool isString() const { return std::holds_alternative<std::string>(v); }

  // Precondition: the kind matches (otherwise std::bad_variant_access).
  double number() const { return std::get<double>(v); }
  const std::string& string() const { return std::get<std::string>(v); }

  // Absent equals only absent, so it never equals a number or a string.
  friend bool operator==(const StoreValue&, const StoreValue&) = default;

  static StoreValue of(double value) { return StoreValue{value}; }
  static StoreValue of(std::string value) { return StoreValue{std::move(value)}; }
};

class Store {
public:
  // Transparent comparator so lookups by string_view allocate nothing.
  using Entries = std::map<std::string, StoreValue, std::less<>>;

  // The largest file open reads; anything larger is set aside as damaged, so
  // save never writes one.
  static constexpr std::size_t kLargestFile = 8 * 1024 * 1024;

  // Opens the store `name` (file "<name>.json") in folder `dir`, creating the
  // folder if needed. Never throws on file content: a file that was read and
  // is not a JSON object, or no regular file at all (a folder, a pipe), is
  // moved aside without being waited on to "<name>.json.damaged-<n>" and the
  // store starts empty; entries that are neither a string nor a finite number
  // (one beyond a double's range included) are dropped. A leftover temporary
  // file from an interrupted save is removed, never loaded.
  // A file that cannot be read for a passing reason (no permission, too many
  // open files, an I/O error), or a damaged one that cannot be moved aside, is
  // left exactly as it is: the store starts empty and this run saves nothing,
  // so the file is never overwritten. Either way it says so in one line.
  // A "<name>.json" that is a symbolic link is read and saved through to the
  // file it names.
  static Store open(const std::filesystem::path& dir, std::string_view name);

  // Replaces the key's value in memory; it reaches the disk with the next
  // save(). Non-finite numbers cannot be stored in JSON, so they are refused
  // (one console line) and the key keeps its previous value.
  void set(std::string_view key, double value);
  void set(std::string_view key, std::string value);

  // The value last set or loaded, or an absent value.
  StoreValue get(std::string_view key) const;

  // Sets the value only when the key holds nothing; true if it set.
  bool setIfNew(std::string_view key, double value);
  bool setIfNew(std::string_view key, std::string value);

  // Writes every key atomically and durably (temporary file, fsync, rename,
  // fsync of the folder), so a crash leaves either the old or the new file.
  // Returns false, after one console line on stderr, if the disk refused; the
  // file on disk is then the previous one (or the new one, if only the final
  // folder sync failed). Memory is unaffected either way.
  // When nothing has changed since the last save that succeeded, it writes
  // nothing and returns true; the first save after open always writes.
  // A store that open left off its file writes nothing and returns false,
  // without a further line.
  // A save larger than kLargestFile is not written (one line, however many
  // such saves follow): the file on disk stays the last one the game can read.
  bool save();

  // Saves only while `lock` holds the store's folder. Where the folder was
  // removed since, the save that makes it again takes the lock again first;
  // where that fails (another game holds the folder now), nothing is saved,
  // then or later in this run, after one line.
  void holdFolderWith(std::shared_ptr<FolderLock> lock) { folderLock_ = std::move(lock); }

  // Without syncs a save is still atomic (a killed process leaves the old or
  // the new file), but a power loss may lose it. On by default.
  void setDurable(bool durable) { durable_ = durable; }
  bool durable() const { return durable_; }

  const std::filesystem::path& file() const { return file_; }
  std::size_t size() const { return entries_.size(); }
  const Entries& entries() const { return entries_; }

  // Reads a store file afresh from disk without opening it for writing: no
  // folder is created, nothing is moved or removed, nothing is printed. A
  // missing or damaged file reads as empty; bad entries are skipped.
  static std::map<std::string, StoreValue, std::less<>> readFile(const std::filesystem::path& file);

private:
  Store(std::filesystem::path dir, std::filesystem::path file) : dir_(std::move(dir)), file_(std::move(file)) {}

  void put(std::string_view key, StoreValue value);
  bool putIfNew(std::string_view key, StoreValue value);

  std::filesystem::path dir_;
  std::filesystem::path file_;
  Entries entries_;
  bool changed_ = true; // since the last save that succeeded
  bool durable_ = true;
  bool keepOff_ = false; // the file on disk is one this run must not overwrite
  bool tooLargeSaid_ = false; // since the last save that was not too large
  std::shared_ptr<FolderLock> folderLock_;
};

// Holds a store folder for one running game, so that two games never save
// over each other. The system lets go when the process ends, however it ends,
// so a killed game never keeps the next one out.
class FolderLock {
public:
  // Takes `dir` (creating it if needed) through a lock file in it, for the
  // life of the returned lock. Nullopt, with `why` saying so, when another
  // process holds the folder. Where the folder can hold no lock (a read-only
  // file system, a file system without locks, a lock file that is no regular
  // file, such as a pipe, which is never waited on) the lock holds nothing and
  // the game plays on; there is one console line unless nothing could be
  // saved there anyway.
  static std::optional<FolderLock> take(const std::filesystem::path& dir, std::string& why);

  // True while this lock still holds its folder. Where the folder or its lock
  // file was removed since, takes the folder again (making it anew); false,
  // with `why` saying so, where that cannot be done. A lock that held nothing
  // from the start stays so, and is true.
  bool renew(std::string& why);

  FolderLock(FolderLock&& other) noexcept : dir_(std::move(other.dir_)), fd_(std::exchange(other.fd_, -1)) {}
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  bool held() const { return fd_ >= 0; }

private:
  FolderLock(std::filesystem::path dir, int fd) : dir_(std::move(dir)), fd_(fd) {}
  std::filesystem::path dir_;
  int fd_ = -1;
};

} // namespace engine
