// The account folders of the server: listing a folder into io's folder entry
// table, splitting paths, and asking the user for a file with the file dialog.
#ifndef ROSTERMILL_PLAYERFILES_ACCOUNT_FOLDERS_H_
#define ROSTERMILL_PLAYERFILES_ACCOUNT_FOLDERS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "streams/zt_file_io.h"

namespace rm {

struct PathParts {
  std::string Folder;     // up to and including the last separator ("..\" when none)
  std::string Name;       // after the separator, without the extension
  std::string Extension;  // from the last "." of the name, dot included
};

struct BrowseResult {
  std::string Folder;
  std::string Name;
  std::string Extension;
  int Chosen = 0;    // 1 when the user confirmed the dialog
  std::string Path;  // the chosen full path
};

// Fills io's folder entry table with the entries of folder (which ends with a
// separator), its regular files and folders, at most 15000, never links, and
// returns that table. With LinkPolicy::kRefuse a folder that is itself a link is
// not listed. A folder that cannot be listed gives an empty table; *status (when
// given) says why.
const std::vector<FolderEntry>& ListFolder(ZTFileIO& io, const std::string& folder,
                                           LinkPolicy links = LinkPolicy::kFollow, Status* status = nullptr);

// Appends folder + name with its size, skipping "", "." and ".."; false when the
// table is full.
bool AddFolderEntry(ZTFileIO& io, const std::string& folder, const std::string& name, uint32_t size);

PathParts SplitPath(const std::string& path);

// Whether path names something below folder (which ends with a separator): it
// starts with folder, goes on with at least one character, and none of its parts
// is "..", so that it cannot lead out of folder again.
bool IsPathBelowFolder(const std::string& path, const std::string& folder);

// Which file dialog BrowseForFile shows.
enum class FileDialogKind { kOpen, kSave };

// Shows the platform's file dialog with the filter
// "<description> (*.<ext>)|*.<ext>|All Files (*.*)|*.*|" and returns the choice.
// A save dialog's choice carries ext.
BrowseResult BrowseForFile(ZTFileIO& io, const std::string& title, const std::string& name, const std::string& ext,
                           const std::string& description, const std::string& folder, FileDialogKind kind);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_ACCOUNT_FOLDERS_H_
