/*
 * Keeps copies of the save files that an update replaces. An UpdateBackup starts its run folder
 * only at the first Keep (StartRun). Each file goes to its accounts-relative path below that
 * folder (PathBelow), as a checked hard link or a copy (CopyInto), and is recorded as a
 * BackupEntry. Forget drops an entry whose replacement failed. Finish, called once at the end,
 * writes the manifest or removes an empty run, then prunes old runs. The manifest text round-trips
 * through FormatBackupManifest and ParseBackupManifest using the escape helpers.
 */
#include "operations/update_backups.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "playerfiles/account_folders.h"
#include "playerfiles/save_file_io.h"
#include "streams/compressed_file.h"

namespace rm {
namespace {

// ParseBackupManifest rejects any text whose first line is not exactly this.
constexpr char kManifestHeader[] = "rostermill backup 1";

// Escapes the backslash itself as well as tab and line breaks, so a path can never split a
// manifest field or line and unescaping stays unambiguous. For example, a literal backslash
// becomes two backslashes and a real tab becomes backslash-t.
std::string EscapeManifestPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// The inverse of EscapeManifestPath. It returns false on a lone trailing backslash or on an escape
// it does not know, such as backslash-q.
bool UnescapeManifestPath(std::string_view text, std::string* path) {
  path->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      *path += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': *path += '\\'; break;
      case 't': *path += '\t'; break;
      case 'n': *path += '\n'; break;
      case 'r': *path += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// Every separator ends a part, and empty parts are kept. "a\n" gives {"a", ""} and empty text
// gives one empty part, which is why the manifest parser skips empty lines.
std::vector<std::string_view> SplitOn(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Accepts only digits, plus lowercase a to f in base 16, with no sign or uppercase letters. Empty
// text, or text over 20 characters, is rejected.
bool ParseNumber(std::string_view text, int base, uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t number = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return false;
    number = number * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  *value = number;
  return true;
}

}  // namespace

// Keeps what follows AccountsRoot's length and turns system separators into '/', so manifest paths
// look the same on every system.
std::string AccountsRelativePath(const RosterStore& store, const std::string& path) {
  if (!IsPathBelowFolder(path, store.AccountsRoot)) return std::string();
  std::string relative = path.substr(store.AccountsRoot.size());
  std::replace(relative.begin(), relative.end(), kPathSeparator, '/');
  return relative;
}

Status WriteFileBytes(ZTFileIO& io, const std::string& path, std::string_view bytes) {
  ReplaceFileOptions options;
  options.links = LinkPolicy::kRefuse;
  // The bytes are written as they are (COMPRESS_NONE), through WriteWholeFile with links refused.
  return io.WriteWholeFile(
      path, COMPRESS_NONE,
      [bytes](CCompressedFile& stream) { stream.WriteData(bytes.data(), static_cast<uint32_t>(bytes.size())); },
      options);
}

std::string BackupsFolder(const RosterStore& store) {
  return store.ProgramFolder + kBackupsFolderName + kPathSeparator;
}

// Flooring to days gives the date, and the remainder within that day gives the time. All fields
// are zero-padded to a fixed width, so 8 h 15 min 0 s becomes "T08-15-00Z" and names sort in time
// order, which BackupRunNames relies on.
std::string BackupRunName(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto day = floor<days>(when);
  const year_month_day date(day);
  const hh_mm_ss<seconds> time(floor<seconds>(when - day));
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%02u-%02uT%02d-%02d-%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return name;
}

std::string FormatBackupManifest(const std::vector<BackupEntry>& entries) {
  // The second line names the columns, and the parser skips it by starting at line index 2.
  std::string text = std::string(kManifestHeader) + "\npath\told size\told checksum\tnew size\tnew checksum\n";
  for (const BackupEntry& entry : entries) {
    char numbers[96];
    // Hashes are written as 16 zero-padded hex digits and sizes in decimal, matching the bases
    // ParseBackupManifest reads.
    std::snprintf(numbers, sizeof numbers, "\t%" PRIu64 "\t%016" PRIx64 "\t%" PRIu64 "\t%016" PRIx64 "\n",
                  entry.old_size, entry.old_hash, entry.new_size, entry.new_hash);
    text += EscapeManifestPath(entry.path) + numbers;
  }
  return text;
}

// Each non-empty line must have exactly five valid fields. The first bad line returns false, and
// entries then still holds the lines parsed before it.
bool ParseBackupManifest(std::string_view text, std::vector<BackupEntry>* entries) {
  entries->clear();
  std::vector<std::string_view> lines = SplitOn(text, '\n');
  if (lines.size() < 2 || lines[0] != kManifestHeader) return false;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::vector<std::string_view> fields = SplitOn(lines[i], '\t');
    BackupEntry entry;
    if (fields.size() != 5 || !UnescapeManifestPath(fields[0], &entry.path) ||
        !ParseNumber(fields[1], 10, &entry.old_size) || !ParseNumber(fields[2], 16, &entry.old_hash) ||
        !ParseNumber(fields[3], 10, &entry.new_size) || !ParseNumber(fields[4], 16, &entry.new_hash)) {
      return false;
    }
    entries->push_back(entry);
  }
  return true;
}

// Also rejects names containing a backslash or a colon, so a name cannot carry a Windows separator
// or drive. No separator is added before the first name because folder already ends with one:
// "a/b.fl" below "R\" gives "R\a", then "R\a\b.fl".
bool PathBelow(const std::string& folder, const std::string& relative, std::string* path) {
  if (relative.empty()) return false;
  std::string joined = folder;
  for (std::string_view name : SplitOn(relative, '/')) {
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos) {
      return false;
    }
    if (joined.size() > folder.size()) joined += kPathSeparator;
    joined += name;
  }
  *path = joined;
  return true;
}

Status UpdateBackup::StartRun() {
  Env& env = context_.env;
  const std::string backups = BackupsFolder(context_.store);
  // The backups folder is created without its trailing separator.
  Status created = env.CreateFolder(backups.substr(0, backups.size() - 1));
  if (!created.ok()) return created;
  // Two runs within one second get "-002", "-003", ... after the time.
  const std::string name = BackupRunName(std::chrono::system_clock::now());
  // The first try (k = 1) gets no suffix. Any name that ProbeFolder does not report as not found
  // is skipped. run_folder_ is set only on success, so a failed start is tried again at the next
  // Keep.
  for (int k = 1; k < 1000; ++k) {
    char suffix[8] = "";
    if (k > 1) std::snprintf(suffix, sizeof suffix, "-%03d", k);  // sorts as it counts
    const std::string folder = backups + name + suffix;
    if (env.ProbeFolder(folder).code() != Status::Code::kNotFound) continue;
    created = env.CreateFolder(folder);
    if (!created.ok()) return created;
    run_folder_ = folder + kPathSeparator;
    return Status::Ok();
  }
  return Status(Status::Code::kIOError, backups + name + ": too many backups in one second");
}

Status UpdateBackup::CopyInto(const std::string& path, const std::string& backup, std::string_view old_bytes) {
  Env& env = context_.env;
  // A hard link costs nothing; it must then hold the very bytes the update
  // read, or the file was swapped in between and a copy of those bytes is made.
  if (env.HardLink(path, backup).ok()) {
    ReadFileOptions options;
    options.links = LinkPolicy::kRefuse;
    // Reading one byte more than old_bytes lets a longer file show up as a difference in length.
    options.max_bytes = old_bytes.size() + 1;
    ByteBuffer linked;
    if (env.ReadFile(backup, options, &linked, nullptr).ok() &&
        std::string_view(linked.data(), linked.size()) == old_bytes) {
      return Status::Ok();
    }
    // If the read-back fails or differs, the link is removed before a plain copy of old_bytes is
    // written in its place.
    env.DeleteFile(backup);
  }
  return WriteFileBytes(context_.io, backup, old_bytes);
}

// An entry is pushed only after the copy succeeds, so the manifest lists only files that are
// present in the run folder.
Status UpdateBackup::Keep(const std::string& path, std::string_view old_bytes, std::string_view new_bytes) {
  const std::string relative = AccountsRelativePath(context_.store, path);
  if (relative.empty()) {
    return Status(Status::Code::kInvalidPath, path + ": not below the accounts folder, so not kept");
  }
  if (run_folder_.empty()) {
    Status started = StartRun();
    if (!started.ok()) return Status(started.code(), "could not keep a backup: " + started.message());
  }
  std::string backup;
  if (!PathBelow(run_folder_, relative, &backup)) {
    return Status(Status::Code::kInvalidPath, path + ": its name cannot be kept in a backup");
  }
  // The folders between the run's folder and the file.
  for (std::size_t at = backup.find(kPathSeparator, run_folder_.size()); at != std::string::npos;
       at = backup.find(kPathSeparator, at + 1)) {
    Status created = context_.env.CreateFolder(backup.substr(0, at));
    if (!created.ok()) return Status(created.code(), "could not keep a backup: " + created.message());
  }
  Status kept = CopyInto(path, backup, old_bytes);
  if (!kept.ok()) return Status(kept.code(), "could not keep a backup: " + kept.message());
  entries_.push_back(BackupEntry{relative, old_bytes.size(), HashFileBytes(old_bytes), new_bytes.size(),
                                 HashFileBytes(new_bytes)});
  return Status::Ok();
}

// Removes the first entry with the same accounts-relative path as Keep computed, together with its
// file. If nothing matches, it does nothing.
void UpdateBackup::Forget(const std::string& path) {
  const std::string relative = AccountsRelativePath(context_.store, path);
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (entry->path != relative) continue;
    std::string backup;
    if (PathBelow(run_folder_, relative, &backup)) context_.env.DeleteFile(backup);
    entries_.erase(entry);
    return;
  }
}

// An empty run_folder_ means no Keep ever started a run.
Status UpdateBackup::Finish() {
  if (run_folder_.empty()) return Status::Ok();
  if (entries_.empty()) {
    // Every kept file's replacement failed: no backup of this run.
    RemoveFolderTree(context_.env, run_folder_);
    run_folder_.clear();
    return Status::Ok();
  }
  // Pruning runs whether or not the manifest was written, and it counts this run among those kept.
  Status written = WriteFileBytes(context_.io, run_folder_ + kBackupManifestName, FormatBackupManifest(entries_));
  PruneBackups(context_, context_.kept_backups);
  return written;
}

// Only folders whose names are at least 20 characters long, with '-' at position 4 and 'T' at
// position 10, are counted. Sorting them puts the oldest first, and a "-002" name sorts after the
// unsuffixed name from the same second.
std::vector<std::string> BackupRunNames(RosterContext& context) {
  std::vector<std::string> names;
  const std::string backups = BackupsFolder(context.store);
  ListFolderOptions options;
  options.links = LinkPolicy::kRefuse;
  context.env.ListFolder(backups, options, [&](const std::string& name, uint32_t) {
    // Only the run folders the program made: a date and time.
    if (name.size() >= 20 && name[4] == '-' && name[10] == 'T' && context.env.ProbeFolder(backups + name).ok()) {
      names.push_back(name);
    }
    return true;
  });
  std::sort(names.begin(), names.end());
  return names;
}

// A keep of 0 prunes nothing, which matches kept_backups 0 meaning no backups are made. With 22
// runs and keep 20, indexes 0 and 1 are removed. Writing the test as i + keep < size avoids an
// unsigned subtraction when there are fewer runs than keep.
void PruneBackups(RosterContext& context, uint32_t keep) {
  if (keep == 0) return;
  std::vector<std::string> names = BackupRunNames(context);
  for (std::size_t i = 0; i + keep < names.size(); ++i) {
    RemoveFolderTree(context.env, BackupsFolder(context.store) + names[i] + kPathSeparator);
  }
}

// Links are refused while listing. Entries that probe as folders are removed recursively, and all
// others are deleted. Failures inside are not returned: only the listing's status and the final
// RemoveFolder's status are, and that folder is named without its trailing separator.
Status RemoveFolderTree(Env& env, const std::string& folder) {
  std::vector<std::string> names;
  ListFolderOptions options;
  options.links = LinkPolicy::kRefuse;
  Status listed = env.ListFolder(folder, options, [&](const std::string& name, uint32_t) {
    if (name != "." && name != "..") names.push_back(name);
    return true;
  });
  if (!listed.ok()) return listed;
  for (const std::string& name : names) {
    const std::string path = folder + name;
    if (env.ProbeFolder(path).ok()) {
      RemoveFolderTree(env, path + kPathSeparator);
    } else {
      env.DeleteFile(path);
    }
  }
  return env.RemoveFolder(folder.substr(0, folder.size() - 1));
}

}  // namespace rm
