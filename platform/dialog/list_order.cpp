#include "platform/dialog/list_order.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rm {

namespace {

// The characters that count at the first level, lowest first; letters once, in
// lower case.
constexpr char kFirstLevelOrder[] =
    " \t\n\v\f\r!\"#$%&()*,./:;?@[\\]^_`{|}~+<=>0123456789abcdefghijklmnopqrstuvwxyz";
// The characters that count only as marks, lowest first.
constexpr char kMarkOrder[] =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"
    "\x7f'-";

struct Weight {
  bool mark = false;
  uint16_t value = 0;
};

constexpr unsigned char FoldCase(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

constexpr std::array<Weight, 256> MakeWeights() {
  std::array<Weight, 256> weights{};
  uint16_t next = 0;
  for (const char* p = kFirstLevelOrder; *p; ++p) weights[static_cast<unsigned char>(*p)] = {false, next++};
  for (int c = 'A'; c <= 'Z'; ++c) weights[c] = weights[FoldCase(static_cast<unsigned char>(c))];
  // Bytes above 127 after every ASCII character, by value. NUL never reaches a
  // list (texts end there) and is given the lowest mark.
  for (int c = 128; c < 256; ++c) weights[c] = {false, static_cast<uint16_t>(next + c)};
  weights[0] = {true, 0};
  uint16_t mark = 1;
  for (const char* p = kMarkOrder; *p; ++p) weights[static_cast<unsigned char>(*p)] = {true, mark++};
  return weights;
}

constexpr std::array<Weight, 256> kWeights = MakeWeights();

Weight WeightOf(char c) { return kWeights[static_cast<unsigned char>(c)]; }

// The next character at or after i that is (mark) or is not (!mark) a mark;
// text.size() when there is none.
std::size_t Next(const std::string& text, std::size_t i, bool mark) {
  while (i < text.size() && WeightOf(text[i]).mark != mark) ++i;
  return i;
}

int CompareFirstLevel(const std::string& a, const std::string& b) {
  std::size_t i = Next(a, 0, false), j = Next(b, 0, false);
  for (; i < a.size() && j < b.size(); i = Next(a, i + 1, false), j = Next(b, j + 1, false)) {
    const uint16_t wa = WeightOf(a[i]).value, wb = WeightOf(b[j]).value;
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int CompareMarks(const std::string& a, const std::string& b) {
  std::size_t i = Next(a, 0, true), j = Next(b, 0, true);
  for (; i < a.size() && j < b.size(); i = Next(a, i + 1, true), j = Next(b, j + 1, true)) {
    if (i != j) return i > j ? -1 : 1;  // the mark further into its text first
    const uint16_t wa = WeightOf(a[i]).value, wb = WeightOf(b[j]).value;
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Only called when the first two levels are equal: the texts then have the same
// characters at the same places but for the case of letters.
int CompareCase(const std::string& a, const std::string& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const bool a_lower = a[i] >= 'a' && a[i] <= 'z';
    return a_lower ? -1 : 1;
  }
  return 0;
}

}  // namespace

int ListOrderCompare(const std::string& a, const std::string& b) {
  if (int first = CompareFirstLevel(a, b)) return first;
  if (int marks = CompareMarks(a, b)) return marks;
  return CompareCase(a, b);
}

bool ListOrderLess(const std::string& a, const std::string& b) { return ListOrderCompare(a, b) < 0; }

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
