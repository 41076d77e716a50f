// CodedBitReader and CodedBitWriter: the codecs' fast bit input and output.
// They move the coded data most significant bit first, exactly as the stream's
// GetBit and PutBit do, but keep the bits in a 64-bit accumulator and move bytes
// between the stream buffer and the accumulator in blocks. A codec copies one
// into a local variable for the length of a Read or WriteData, so that its inner
// loop makes no call and touches no member per bit.
#ifndef ROSTERMILL_STREAMS_CODED_BITS_H_
#define ROSTERMILL_STREAMS_CODED_BITS_H_

#include <bit>
#include <cstdint>
#include <cstring>

#include "streams/compressed_file.h"

namespace rm {

// Bit input over the coded bytes of a stream opened for reading. The reader owns
// the bytes it has taken from the stream's buffer, so a codec keeps it as part of
// its decoder state from one Read to the next.
class CodedBitReader {
 public:
  // Forgets every bit taken so far (a freshly opened stream).
  void Reset() {
    acc_ = 0;
    bits_ = 0;
    next_ = end_ = nullptr;
  }

  // Makes at least want bits (at most 57) available as long as the file has
  // them. Returns the number of bits available, fewer than want only when the
  // file has run out.
  int Fill(CCompressedFile& file, int want) {
    if (bits_ < want) Refill(file);
    return bits_;
  }
  int Available() const { return bits_; }

  // The next n bits (1 to 32) as a number, first bit highest; n must not exceed
  // Available().
  uint32_t Peek(int n) const { return static_cast<uint32_t>(acc_ >> (64 - n)); }
  void Skip(int n) {
    acc_ <<= n;
    bits_ -= n;
  }
  uint32_t Take(int n) {
    uint32_t value = Peek(n);
    Skip(n);
    return value;
  }
  // All Available() bits, from the top down (the bits below them are not part of
  // the stream). For a caller that consumes bits in a loop of its own and then
  // calls Skip.
  uint64_t Window() const { return acc_; }
  // One bit; Available() must be at least 1.
  uint32_t TakeBit() {
    uint32_t bit = static_cast<uint32_t>(acc_ >> 63);
    acc_ <<= 1;
    --bits_;
    return bit;
  }

 private:
  void Refill(CCompressedFile& file) {
    while (bits_ <= 56) {
      if (next_ == end_ && !file.TakeCodedBytes(next_, end_)) return;
      if (end_ - next_ >= 8) {
        // Eight bytes at once. The accumulator takes the whole bytes that fit; the
        // bits of the next byte that also land in it are that byte's own bits, so
        // the next refill ORs the same values over them.
        uint64_t word;
        std::memcpy(&word, next_, sizeof word);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        acc_ |= word >> bits_;
        next_ += (63 - bits_) >> 3;
        bits_ |= 56;
        return;
      }
      acc_ |= static_cast<uint64_t>(*next_++) << (56 - bits_);
      bits_ += 8;
    }
  }

  uint64_t acc_ = 0;  // the next bits_ bits of the stream, from the top down
  int bits_ = 0;
  const uint8_t* next_ = nullptr;  // bytes taken from the stream buffer, not yet in acc_
  const uint8_t* end_ = nullptr;
};

// Bit output into a stream opened for writing. It takes over the stream's
// partial byte when made and hands the partial byte back, with every whole byte
// written to the stream, when it is destroyed; a codec makes one for each
// WriteData and for its end of data in Close.
class CodedBitWriter {
 public:
  explicit CodedBitWriter(CCompressedFile& file) : file_(file) {
    bits_ = 7 - std::countr_zero(file.m_nBitMask & 0xFFu);
    acc_ = bits_ > 0 ? file.m_nBitRack >> (8 - bits_) : 0;
  }
  ~CodedBitWriter() { Finish(); }
  CodedBitWriter(const CodedBitWriter&) = delete;
  CodedBitWriter& operator=(const CodedBitWriter&) = delete;

  // Sends the low count bits (1 to 32) of value, bit count - 1 first.
  void Put(uint32_t value, int count) {
    acc_ = (acc_ << count) | (value & (0xFFFFFFFFu >> (32 - count)));
    bits_ += count;
    if (bits_ >= 32) Drain32();
  }

  // Writes every whole byte to the stream and leaves the remaining bits (fewer
  // than eight) in the stream's partial byte, as PutBit would have left them.
  void Finish() {
    while (bits_ >= 8) {
      bits_ -= 8;
      block_[used_++] = static_cast<uint8_t>(acc_ >> bits_);
    }
    FlushBlock();
    file_.m_nBitRack = bits_ > 0 ? static_cast<uint32_t>((acc_ << (8 - bits_)) & 0xFFu) : 0;
    file_.m_nBitMask = 0x80u >> bits_;
  }

 private:
  static constexpr uint32_t kBlockSize = 4096;

  void Drain32() {
    bits_ -= 32;
    uint32_t word = static_cast<uint32_t>(acc_ >> bits_);
    block_[used_] = static_cast<uint8_t>(word >> 24);
    block_[used_ + 1] = static_cast<uint8_t>(word >> 16);
    block_[used_ + 2] = static_cast<uint8_t>(word >> 8);
    block_[used_ + 3] = static_cast<uint8_t>(word);
    used_ += 4;
    if (used_ > kBlockSize - 8) FlushBlock();
  }
  void FlushBlock() {
    if (used_ > 0) file_.PutCodedBytes(block_, used_);
    used_ = 0;
  }

  CCompressedFile& file_;
  uint64_t acc_;   // the low bits_ bits are pending output
  int bits_;
  uint32_t used_ = 0;
  uint8_t block_[kBlockSize];
};

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_CODED_BITS_H_
