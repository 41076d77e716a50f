/*
 * Encodes and decodes the LZW code stream of CLzwFile. Open allocates the encoder's hash table,
 * the decoder's code-indexed dictionary and a spill stack, and seeds codes 0 to 255 as single
 * bytes. Both directions then share next_code_, width_ and width_limit_. WriteData grows a pending
 * string through the hash table and, whenever a byte fails to extend it, sends the string's code
 * and adds a new entry. Close sends the pending string and the end code. Read rebuilds the same
 * entries one code behind the encoder, keeping a string that overflows the caller's buffer on the
 * stack for the next call.
 */
#include "streams/lzw_file.h"

#include <cstring>
#include <new>

namespace rm {
namespace {

constexpr int kStartWidth = 9;
constexpr int kWidestCode = 15;
// Largest code that fits in 9 bits; the width grows once next_code_ passes it.
constexpr uint32_t kStartWidthLimit = 511;

}  // namespace

bool CLzwFile::Open(const std::string& path, uint32_t mode) {
  SetKind(COMPRESS_LZW);
  started_ = false;
  string_code_ = 0;
  stack_index_ = stack_count_ = 0;
  phase_ = Phase::kFirstCode;
  old_code_ = 0;
  first_byte_ = 0;
  reader_.Reset();
  // On failure all three pointers are left null, and Read's check of dictionary_ then returns 0.
  hash_.reset(new (std::nothrow) HashEntry[kHashTableSize]);
  dictionary_.reset(new (std::nothrow) Dictionary);
  stack_.reset(new (std::nothrow) uint8_t[kDecodeStackSize]);
  if (!hash_ || !dictionary_ || !stack_) {
    hash_.reset();
    dictionary_.reset();
    stack_.reset();
    return false;
  }
  // Read's length sums start from these lengths of 1; Expand ends each chain at a code below 256
  // and takes that code as the byte itself.
  for (uint32_t code = 0; code < 256; ++code) {
    dictionary_->parent[code] = 0;
    dictionary_->character[code] = static_cast<uint8_t>(code);
    dictionary_->length[code] = 1;
  }
  ResetEncoder();
  return CCompressedFile::Open(path, mode);
}

void CLzwFile::ResetEncoder() {
  std::memset(hash_.get(), 0xFF, sizeof(HashEntry) * kHashTableSize);  // every code -1
  next_code_ = kFirstFreeCode;
  width_ = kStartWidth;
  width_limit_ = kStartWidthLimit;
}

// The decoder looks codes up by number and never reads a code that it has not
// made since the last reset, so its reset leaves the old entries in place.
void CLzwFile::ResetDecoder() {
  next_code_ = kFirstFreeCode;
  width_ = kStartWidth;
  width_limit_ = kStartWidthLimit;
}

// ---------------------------------------------------------------------------
// Encoding

void CLzwFile::WriteData(const void* data, uint32_t count) {
  if (!m_bCanWrite || count == 0) return;
  m_nUncompressedLength += count;
  const uint8_t* next = static_cast<const uint8_t*>(data);
  const uint8_t* end = next + count;
  // The first byte only opens the pending string; a code goes out only when a later byte fails to
  // extend it, so one-byte content is sent entirely by Close.
  if (!started_) {
    started_ = true;
    string_code_ = *next++;
  }
  CodedBitWriter out(*this);
  HashEntry* const table = hash_.get();
  uint32_t string_code = string_code_;
  while (next != end) {
    const uint32_t c = *next++;
    // Open addressing: the probe steps backwards by a fixed step, wrapping.
    uint32_t index = (c << 7) ^ string_code;
    // A step equal to the table size would wrap index 0 back onto itself forever, hence 1.
    // Otherwise the walk advances by the first index modulo the prime size: 193, 386, 579 and so
    // on. It visits every slot, and a reset comes before more than 32509 entries exist, so a free
    // slot is always reached.
    const uint32_t step = index == 0 ? 1 : kHashTableSize - index;
    for (;;) {
      const HashEntry& entry = table[index];
      if (entry.code < 0) break;
      if (entry.parent == string_code && entry.character == c) break;
      index = index >= step ? index - step : index + kHashTableSize - step;
    }
    HashEntry& entry = table[index];
    if (entry.code >= 0) {
      string_code = static_cast<uint32_t>(entry.code);
      continue;
    }
    entry.code = static_cast<int16_t>(next_code_);
    entry.parent = static_cast<uint16_t>(string_code);
    entry.character = static_cast<uint8_t>(c);
    ++next_code_;
    out.Put(string_code, width_);
    string_code = c;
    // The reset code goes out at the current width, before the encoder falls back to 9 bits.
    if (next_code_ > kHighestCode) {
      out.Put(kResetCode, width_);
      ResetEncoder();
    } else if (next_code_ > width_limit_) {
      out.Put(kWidthCode, width_);
      ++width_;
      width_limit_ = width_limit_ * 2 + 1;
    }
  }
  string_code_ = string_code;
}

void CLzwFile::Close() {
  if (!m_bOpen) return;
  if (m_bCanWrite) {
    CodedBitWriter out(*this);
    if (started_) out.Put(string_code_, width_);
    out.Put(kEndCode, width_);
  }
  FinishCodedStream();
}

// ---------------------------------------------------------------------------
// Decoding

uint8_t CLzwFile::Expand(uint32_t code, uint32_t length, uint8_t* out) const {
  // The parent chain yields the string from its last byte back to its first, so it is filled from
  // the end.
  uint8_t* p = out + length;
  if (code == next_code_) {
    // The string being defined by this very code: the last string and its own
    // first byte.
    *--p = first_byte_;
    code = old_code_;
  }
  const Dictionary& d = *dictionary_;
  while (code > 255) {
    *--p = d.character[code];
    code = d.parent[code];
  }
  *--p = static_cast<uint8_t>(code);
  return *p;
}

uint32_t CLzwFile::Read(void* buffer, uint32_t count) {
  if (!m_bCanRead || count == 0 || !dictionary_) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  if (stack_index_ < stack_count_) {
    uint32_t take = stack_count_ - stack_index_ < count ? stack_count_ - stack_index_ : count;
    std::memcpy(out, stack_.get() + stack_index_, take);
    stack_index_ += take;
    done = take;
  }
  if (done == count || phase_ == Phase::kEnded) return done;

  CodedBitReader in = reader_;
  Dictionary& d = *dictionary_;
  bool ended = false;
  while (done < count) {
    if (in.Fill(*this, width_) < width_) {
      ended = true;
      break;
    }
    const uint32_t code = in.Take(width_);
    if (phase_ == Phase::kFirstCode) {
      // The first code after a start or reset is always a single byte.
      if (code > 255) {
        ended = true;
        break;
      }
      old_code_ = code;
      first_byte_ = static_cast<uint8_t>(code);
      out[done++] = static_cast<uint8_t>(code);
      phase_ = Phase::kRunning;
      continue;
    }
    if (code == kResetCode) {
      ResetDecoder();
      phase_ = Phase::kFirstCode;
      continue;
    }
    if (code == kWidthCode) {
      if (width_ == kWidestCode) {
        ended = true;
        break;
      }
      ++width_;
      continue;
    }
    // The end code, and codes a damaged stream may hold: one beyond the next code
    // to be made, or any once the dictionary is full (the encoder resets first).
    if (code == kEndCode || code > next_code_ || next_code_ > kHighestCode) {
      ended = true;
      break;
    }
    // Example: old_code_ is a single byte, and code equals next_code_ (259), so the string has 2
    // bytes, that byte twice.
    const uint32_t length = code == next_code_ ? d.length[old_code_] + 1u : d.length[code];
    if (length > kDecodeStackSize) {
      ended = true;
      break;
    }
    uint8_t first;
    // A string that does not fit is built whole on the stack, and the part beyond count waits
    // there for the next Read.
    if (length <= count - done) {
      first = Expand(code, length, out + done);
      done += length;
    } else {
      first = Expand(code, length, stack_.get());
      const uint32_t take = count - done;
      std::memcpy(out + done, stack_.get(), take);
      done += take;
      stack_index_ = take;
      stack_count_ = length;
    }
    // This entry is made only after Expand, which needs next_code_ unchanged and first_byte_ from
    // the previous string when code equals next_code_.
    d.parent[next_code_] = static_cast<uint16_t>(old_code_);
    d.character[next_code_] = first;
    d.length[next_code_] = static_cast<uint16_t>(d.length[old_code_] + 1u);
    ++next_code_;
    old_code_ = code;
    first_byte_ = first;
  }
  // Later Reads then return only the bytes still on the stack, then 0.
  if (ended) phase_ = Phase::kEnded;
  reader_ = in;
  return done;
}

}  // namespace rm
