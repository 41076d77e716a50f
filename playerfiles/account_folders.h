// The account folders of the server: listing a folder into io's folder entry
// table, splitting paths, and asking the user for a file with the file dialog.
#ifndef ROSTERMILL_PLAYERFILES_ACCOUNT_FOLDERS_H_
#define ROSTERMILL_PLAYERFILES_ACCOUNT_FOLDERS_H_

#include <cstdint>
#include <string>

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

// Empties io's folder entry table and fills it with the entries of folder (which
// ends with a separator), at most 15000. A folder that cannot be listed gives an
// empty table.
void ListFolder(ZTFileIO& io, const std::string& folder);

// Appends folder + name with its size, skipping "", "." and ".."; false when the
// table is full.
bool AddFolderEntry(ZTFileIO& io, const std::string& folder, const std::string& name, uint32_t size);

PathParts SplitPath(const std::string& path);

// Shows the platform's file dialog (open = 1: open, 0: save) with the filter
// "<description> (*.<ext>)|*.<ext>|All Files (*.*)|*.*|" and returns the choice.
BrowseResult BrowseForFile(ZTFileIO& io, const std::string& title, const std::string& name, const std::string& ext,
                           const std::string& description, const std::string& folder, int open);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_ACCOUNT_FOLDERS_H_
