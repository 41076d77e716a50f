// LineTable: the lines of one character file, each with its line kind. The table
// holds one text and the offset at which each line starts; every line is followed
// in the text by exactly one terminator byte, so that line i ends one byte before
// line i + 1 starts. A parse hands the table the whole text of a file, whose
// lines stay where they are (no line is copied); lines can also be appended one
// by one. Holds at most its capacity of lines; appending to a full table does
// nothing and reports false.
#ifndef ROSTERMILL_STREAMS_LINE_TABLE_H_
#define ROSTERMILL_STREAMS_LINE_TABLE_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/byte_buffer.h"

namespace rm {

inline constexpr uint32_t kMaxLinesPerFile = 30000;

class LineTable {
 public:
  uint32_t Count() const { return static_cast<uint32_t>(kinds_.size()); }
  bool Empty() const { return kinds_.empty(); }
  // Line i (without its terminator) and its kind; i must be below Count().
  std::string_view Text(uint32_t i) const {
    return std::string_view(text_.data() + starts_[i], starts_[i + 1] - 1 - starts_[i]);
  }
  int Kind(uint32_t i) const { return kinds_[i]; }

  // Appends a copy of line; false (and nothing appended) when the table is full.
  bool Append(std::string_view line, int kind) {
    if (kinds_.size() >= kMaxLinesPerFile) return false;
    if (starts_.empty()) starts_.push_back(static_cast<uint32_t>(text_.size()));
    text_.insert(text_.end(), line.begin(), line.end());
    text_.push_back('\n');
    starts_.push_back(static_cast<uint32_t>(text_.size()));
    kinds_.push_back(static_cast<uint8_t>(kind));
    return true;
  }

  // Empties the table and makes text, from position begin on, its lines: LF and
  // NUL end a line, and characters after the last terminator form one more line.
  // kind_of(line) gives each line's kind (and may look at each line on the way).
  // The text becomes the table's own; no line is copied. Lines beyond the
  // capacity are dropped, with the text they took; returns false when there were
  // such lines.
  template <typename KindOf>
  bool TakeLines(ByteBuffer text, std::size_t begin, KindOf&& kind_of) {
    Clear();
    text_ = std::move(text);
    if (begin >= text_.size()) {
      text_.clear();
      return true;
    }
    const char* const base = text_.data();
    const char* const end = base + text_.size();
    const char* cursor = base + begin;
    // Zero bytes are rare: find the next one once, not for every line.
    auto next_zero = [end](const char* from) {
      const void* found = std::memchr(from, '\0', static_cast<std::size_t>(end - from));
      return found != nullptr ? static_cast<const char*>(found) : end;
    };
    const char* zero = next_zero(cursor);
    // Save files run to about forty bytes a line.
    const std::size_t expected_lines = (text_.size() - begin) / 32 + 2;
    starts_.reserve(std::min<std::size_t>(expected_lines, kMaxLinesPerFile + 1));
    kinds_.reserve(std::min<std::size_t>(expected_lines, kMaxLinesPerFile));
    starts_.push_back(static_cast<uint32_t>(begin));
    bool complete = true;
    while (cursor < end) {
      if (kinds_.size() >= kMaxLinesPerFile) {
        complete = false;
        break;
      }
      const char* line_end =
          static_cast<const char*>(std::memchr(cursor, '\n', static_cast<std::size_t>(zero - cursor)));
      if (line_end == nullptr) line_end = zero;
      kinds_.push_back(static_cast<uint8_t>(kind_of(std::string_view(cursor, static_cast<std::size_t>(line_end - cursor)))));
      starts_.push_back(static_cast<uint32_t>(line_end - base) + 1);
      cursor = line_end + 1;
      if (line_end == zero && cursor < end) zero = next_zero(cursor);
    }
    if (!complete) {
      // Keep only the text of the lines kept.
      text_.resize(starts_.back());
      text_.shrink_to_fit();
    } else if (!kinds_.empty() && starts_.back() > text_.size()) {
      text_.push_back('\n');  // the last line had no terminator of its own
    }
    if (kinds_.empty()) Clear();
    return complete;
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
  // Total bytes of text held.
  std::size_t TextBytes() const { return text_.size(); }

 private:
  ByteBuffer text_;
  std::vector<uint32_t> starts_;  // Count() + 1 offsets once a line was added
  std::vector<uint8_t> kinds_;
};

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_LINE_TABLE_H_
