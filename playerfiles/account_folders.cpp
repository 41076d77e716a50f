/*
 * Lists a folder into the entry table that ZTFileIO holds, splits paths into folder, name and
 * extension, tests that a path stays below a folder, and runs a file dialog through io's Env.
 * ListFolder clears the table and hands each name that Env reports to AddFolderEntry. The listing
 * stops once the table is full. BrowseForFile builds the dialog request, then splits the chosen
 * path with SplitPath to fill the result.
 */
#include "playerfiles/account_folders.h"

#include <cctype>
#include <utility>
#include <vector>

namespace rm {
namespace {

// OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT.
constexpr uint32_t kFileDialogFlags = 6;

// Where the text before a path without any separator is taken to lie.
constexpr const char* kNoFolder = "..\\";

// The last position above 0 of text that holds one of chars; 0 when none does.
// Position 0 is never examined.
std::size_t LastPositionAboveZero(const std::string& text, const char* chars) {
  // k runs from size-1 down to 1, so text of 0 or 1 characters is never searched.
  for (std::size_t k = text.size(); k-- > 1;) {
    for (const char* c = chars; *c != '\0'; ++c) {
      if (text[k] == *c) return k;
    }
  }
  return 0;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A save dialog's path carries the default extension: "." + ext is appended
// unless the path already ends in ext (in any letter case).
std::string WithExtension(const std::string& path, const std::string& ext) {
  // Only the path is lowered, so ext must be lower case to match. Example: "roster" becomes
  // "roster.txt", while "ROSTER.TXT" stays as it is.
  if (path.size() < ext.size() + 2 || Lowered(path.substr(path.size() - ext.size())) != ext) {
    return path + "." + ext;
  }
  return path;
}

}  // namespace

const std::vector<FolderEntry>& ListFolder(ZTFileIO& io, const std::string& folder, LinkPolicy links,
                                           Status* status) {
  io.FolderEntries().clear();
  ListFolderOptions options;
  options.max_entries = kMaxFolderEntries;
  options.links = links;
  // The callback returns false once the table holds kMaxFolderEntries, which ends the listing.
  Status listed = io.env().ListFolder(folder, options, [&io, &folder](const std::string& name, uint32_t size) {
    AddFolderEntry(io, folder, name, size);
    return io.FolderEntries().size() < kMaxFolderEntries;
  });
  if (status != nullptr) *status = std::move(listed);
  return io.FolderEntries();
}

bool AddFolderEntry(ZTFileIO& io, const std::string& folder, const std::string& name, uint32_t size) {
  // Skipped names return true, so the listing goes on.
  if (name.empty() || name == "." || name == "..") return true;
  std::vector<FolderEntry>& entries = io.FolderEntries();
  if (entries.size() >= kMaxFolderEntries) return false;
  entries.push_back(FolderEntry{folder + name, size});
  return true;
}

PathParts SplitPath(const std::string& path) {
  PathParts parts;
  // A path of two characters or fewer gives three empty parts.
  if (path.size() <= 2) return parts;
  // A separator at position 0 is not found. Example: "\file.txt" gives Folder "..\", Name "\file"
  // and Extension ".txt".
  const std::size_t separator = LastPositionAboveZero(path, "\\/");
  if (separator != 0) {
    parts.Folder = path.substr(0, separator + 1);
    parts.Name = path.substr(separator + 1);
  } else {
    parts.Folder = kNoFolder;
    parts.Name = path;
  }
  // A name of two characters or fewer keeps any dot: "a." stays as the name. A dot at position 0
  // is ignored too, so ".cfg" has no extension.
  if (parts.Name.size() <= 2) return parts;
  const std::size_t dot = LastPositionAboveZero(parts.Name, ".");
  if (dot != 0) {
    parts.Extension = parts.Name.substr(dot);
    parts.Name.resize(dot);
  }
  return parts;
}

bool IsPathBelowFolder(const std::string& path, const std::string& folder) {
  // The prefix comparison is byte for byte and case-sensitive.
  if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/' || path[i] == '\\') {
      // Every part between separators is checked, the last one included. With folder "C:\acc\",
      // "C:\acc\x\..\y" is refused, while "C:\acc\..a" passes.
      if (path.compare(start, i - start, "..") == 0 && i - start == 2) return false;
      start = i + 1;
    }
  }
  return true;
}

BrowseResult BrowseForFile(ZTFileIO& io, const std::string& title, const std::string& name, const std::string& ext,
                           const std::string& description, const std::string& folder, FileDialogKind kind) {
  FileDialogRequest request;
  request.open = kind == FileDialogKind::kOpen;
  request.flags = kFileDialogFlags;
  request.filter = description + " (*." + ext + ")|*." + ext + "|All Files (*.*)|*.*|";
  request.title = title;
  // The dialog proposes a file name only when name is given.
  if (!name.empty()) request.default_file = name + "." + ext;
  request.initial_folder = folder;

  BrowseResult result;
  const FileDialogResult answer = io.env().ShowFileDialog(request);
  if (answer.confirmed) {
    result.Chosen = 1;
    result.Path = request.open ? answer.path : WithExtension(answer.path, ext);
  }
  // An unconfirmed dialog leaves Path empty, so every part comes back empty.
  PathParts parts = SplitPath(result.Path);
  result.Folder = std::move(parts.Folder);
  result.Name = std::move(parts.Name);
  result.Extension = std::move(parts.Extension);
  return result;
}

}  // namespace rm
