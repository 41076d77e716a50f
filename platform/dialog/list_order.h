// The order of sorted list boxes and combo boxes. The layer sorts entries itself,
// not the backend, so that an entry has the same position on every backend.
#ifndef ROSTERMILL_PLATFORM_DIALOG_LIST_ORDER_H_
#define ROSTERMILL_PLATFORM_DIALOG_LIST_ORDER_H_

#include <functional>
#include <string>

namespace rm {

// True when a comes before b: compared byte by byte with ASCII letters folded to
// lower case; texts equal that way are ordered by their plain bytes (unsigned).
bool ListOrderLess(const std::string& a, const std::string& b);

// The position at which text joins count entries that are already in list order
// (entry(i) gives the i-th): after every entry that is not greater than text, so
// equal entries keep the order in which they were added.
int SortedInsertPosition(int count, const std::function<std::string(int)>& entry,
                         const std::string& text);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_LIST_ORDER_H_
