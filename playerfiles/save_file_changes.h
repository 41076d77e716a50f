// What an update changes in one save file, line by line: the reputations whose
// value changes, the reputation lines added or taken out, the rep_group line,
// and the lines the rewritten file no longer holds. The update's preview shows
// it; a real run writes exactly these changes.
#ifndef ROSTERMILL_PLAYERFILES_SAVE_FILE_CHANGES_H_
#define ROSTERMILL_PLAYERFILES_SAVE_FILE_CHANGES_H_

#include <string>
#include <vector>

namespace rm {

// One faction's "house = VALUE, NICK" line: old_value empty for a line the
// update adds, new_value empty for one it takes out.
struct ReputationChange {
  std::string nickname;
  std::string old_value;
  std::string new_value;
  bool operator==(const ReputationChange&) const = default;
};

struct SaveFileChanges {
  std::vector<ReputationChange> reputations;  // in the new file's order, then the removed ones
  std::string old_rep_group;                  // the lines' values, empty when absent
  std::string new_rep_group;
  std::vector<std::string> left_out;  // lines of the old file that the new one does not hold
  bool operator==(const SaveFileChanges&) const = default;
};

// The changes from old_lines (the file's lines as they are) to new_lines (as
// the update writes them).
SaveFileChanges CompareSaveFileLines(const std::vector<std::string>& old_lines,
                                     const std::vector<std::string>& new_lines);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_SAVE_FILE_CHANGES_H_
