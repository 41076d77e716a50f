// CLzwFile: the stream of kind COMPRESS_LZW ("ZTCP0003"). Its coded data is an
// LZW code stream. Codes start 9 bits wide and grow to 15; the encoder announces
// every width step with the width code and every dictionary reset with the reset
// code, so the decoder never changes the width by itself.
//
//   0-255  single bytes          257  codes are one bit wider from here on
//   256    end of the stream     258  the dictionary starts afresh (9 bits)
//   259-32767  strings of the dictionary, given in order
#ifndef ROSTERMILL_STREAMS_LZW_FILE_H_
#define ROSTERMILL_STREAMS_LZW_FILE_H_

#include <cstdint>
#include <memory>

#include "streams/coded_bits.h"
#include "streams/compressed_file.h"

namespace rm {

class CLzwFile : public CCompressedFile {
 public:
  static constexpr uint32_t kEndCode = 256;
  static constexpr uint32_t kWidthCode = 257;
  static constexpr uint32_t kResetCode = 258;
  static constexpr uint32_t kFirstFreeCode = 259;
  static constexpr uint32_t kHighestCode = 32767;
  static constexpr uint32_t kHashTableSize = 35023;  // a prime above the 32768 codes
  static constexpr uint32_t kDecodeStackSize = 35023;

  explicit CLzwFile(Env& env) : CCompressedFile(env) {}

  // Allocates the dictionary (kept until destruction; a second Open replaces it)
  // and starts a fresh one, then opens as CCompressedFile::Open. Returns false
  // without opening the file when the dictionary cannot be allocated.
  bool Open(const std::string& path, uint32_t mode) override;
  // Decodes up to count content bytes; fewer only at the end of the stream: the
  // end code, the end of the file's coded bytes (a code cut off there is
  // dropped), or a code that a damaged stream cannot hold (a string not yet in
  // the dictionary, a width past 15 bits, a dictionary past its last code).
  // Returns 0 after the end, and when not reading.
  uint32_t Read(void* buffer, uint32_t count) override;
  // Appends count content bytes and encodes them.
  void WriteData(const void* data, uint32_t count) override;
  // Writing: sends the pending string and the end code, then finishes the
  // container (last partial byte, header lengths). Reading: closes.
  void Close() override;

 private:
  // Encoder dictionary entry: the string (parent code, character) has code
  // value `code`; -1 marks a free entry.
  struct HashEntry {
    int16_t code;
    uint16_t parent;
    uint8_t character;
  };
  // Decoder dictionary, indexed by code.
  struct Dictionary {
    uint16_t parent[kHighestCode + 1];
    uint8_t character[kHighestCode + 1];
    uint16_t length[kHighestCode + 1];  // bytes of the code's string
  };

  void ResetEncoder();
  void ResetDecoder();
  // Writes the string of code (length bytes) to out and returns its first byte.
  // The code may be the one about to be made: the last string and its own first
  // byte.
  uint8_t Expand(uint32_t code, uint32_t length, uint8_t* out) const;

  std::unique_ptr<HashEntry[]> hash_;
  std::unique_ptr<Dictionary> dictionary_;
  std::unique_ptr<uint8_t[]> stack_;  // a string that did not fit the caller's buffer

  uint32_t next_code_ = kFirstFreeCode;
  int width_ = 9;
  uint32_t width_limit_ = 511;

  // Encoder.
  bool started_ = false;
  uint32_t string_code_ = 0;

  // Decoder.
  enum class Phase { kFirstCode, kRunning, kEnded };
  CodedBitReader reader_;
  Phase phase_ = Phase::kFirstCode;
  uint32_t old_code_ = 0;
  uint8_t first_byte_ = 0;  // first byte of the last string delivered
  uint32_t stack_index_ = 0;
  uint32_t stack_count_ = 0;
};

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_LZW_FILE_H_
