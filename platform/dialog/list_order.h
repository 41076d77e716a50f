// The order of sorted list boxes and combo boxes. The layer sorts entries itself,
// not the backend, so that an entry has the same position on every backend; the
// order is the one native sorted lists give ASCII names (as Wine's show it, which
// tests/ui/win32/win32_backend_test.cpp checks), so that the headless backend and
// the command line show what a user sees.
#ifndef ROSTERMILL_PLATFORM_DIALOG_LIST_ORDER_H_
#define ROSTERMILL_PLATFORM_DIALOG_LIST_ORDER_H_

#include <functional>
#include <string>

namespace rm {

// <0, 0 or >0 as a comes before, with or after b in list order. 0 only when the
// texts are identical. For ASCII text, in this order of precedence:
//  1. The characters that count at the first level, compared one by one, with
//     the shorter text first when one is the start of the other: space, tab,
//     line feed, vertical tab, form feed, carriage return, then
//       ! " # $ % & ( ) * , . / : ; ? @ [ \ ] ^ _ ` { | } ~ + < = >
//     then the digits, then the letters, case-insensitively. Hyphens,
//     apostrophes and the control characters 1-8, 14-31 and 127 do not count
//     here: "a-b" and "ab" are equal at this level.
//  2. Those marks, compared in the order they appear: the text without marks
//     first; at the first pair of marks that differ, the one further into its
//     text first; at the same place, the lower one first (the control
//     characters in code order, then the apostrophe, then the hyphen).
//  3. Case: at the first letter whose case differs, the lower-case one first.
// A native sorted list compares levels 1 and 2 only: where texts differ only in
// case, their order there depends on the order in which they were added. Level
// 3 is the order of the system's case-sensitive string comparison. Bytes above
// 127 are not modelled: they count at the first level, after every ASCII
// character, by byte value.
int ListOrderCompare(const std::string& a, const std::string& b);

// True when a comes before b in list order.
bool ListOrderLess(const std::string& a, const std::string& b);

// The position at which text joins count entries that are already in list order
// (entry(i) gives the i-th): after every entry that is not greater than text, so
// equal entries keep the order in which they were added.
int SortedInsertPosition(int count, const std::function<std::string(int)>& entry,
                         const std::string& text);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_LIST_ORDER_H_
