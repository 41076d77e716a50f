// LineTable: the lines of one character file, each with its line kind, kept in one
// text buffer with an offset per line. Holds at most its capacity of lines;
// appending to a full table does nothing and reports false.
#ifndef ROSTERMILL_STREAMS_LINE_TABLE_H_
#define ROSTERMILL_STREAMS_LINE_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rm {

inline constexpr uint32_t kMaxLinesPerFile = 30000;

class LineTable {
 public:
  uint32_t Count() const { return static_cast<uint32_t>(kinds_.size()); }
  bool Empty() const { return kinds_.empty(); }
  // Line i (without its line feed) and its kind; i must be below Count().
  std::string_view Text(uint32_t i) const {
    return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }
  int Kind(uint32_t i) const { return kinds_[i]; }

  // Appends a line; false (and nothing appended) when the table is full.
  bool Append(std::string_view line, int kind) {
    if (kinds_.size() >= kMaxLinesPerFile) return false;
    if (starts_.empty()) starts_.push_back(0);
    text_.append(line);
    starts_.push_back(static_cast<uint32_t>(text_.size()));
    kinds_.push_back(static_cast<uint8_t>(kind));
    return true;
  }
  void Clear() {
    text_.clear();
    starts_.clear();
    kinds_.clear();
  }
  // Gives the memory back, for a slot that no longer holds a player.
  void Release() { LineTable().Swap(*this); }
  void Swap(LineTable& other) {
    text_.swap(other.text_);
    starts_.swap(other.starts_);
    kinds_.swap(other.kinds_);
  }
  // Total bytes of line text held.
  std::size_t TextBytes() const { return text_.size(); }

 private:
  std::string text_;
  std::vector<uint32_t> starts_;  // Count() + 1 offsets once a line was added
  std::vector<uint8_t> kinds_;
};

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_LINE_TABLE_H_
