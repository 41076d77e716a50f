#include "platform/dialog/list_order.h"

#include <algorithm>

namespace rm {

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// <0, 0 or >0 as a compares to b, bytes folded by fold.
template <typename F>
int CompareBytes(const std::string& a, const std::string& b, F fold) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = fold(static_cast<unsigned char>(a[i]));
    const unsigned char cb = fold(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool ListOrderLess(const std::string& a, const std::string& b) {
  const int folded = CompareBytes(a, b, Fold);
  if (folded != 0) return folded < 0;
  return CompareBytes(a, b, [](unsigned char c) { return c; }) < 0;
}

int SortedInsertPosition(int count, const std::function<std::string(int)>& entry, const std::string& text) {
  int low = 0, high = count;  // the answer lies in [low, high]
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (ListOrderLess(text, entry(mid))) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

}  // namespace rm
