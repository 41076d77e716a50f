// CLzssFile: the stream of kind COMPRESS_LZSS ("ZTCP0002"). Its coded data is
// an LZSS bit stream over a 4096-byte sliding window: a literal is a 1 bit and
// the byte; a back-reference is a 0 bit, the absolute window position of the
// match (12 bits, 1 to 4095) and its length less 2 (4 bits, lengths 2 to 17); a
// 0 bit followed by position 0 ends the stream. The first content byte goes to
// window position 1. The encoder finds its matches in a binary search tree of
// window positions.
#ifndef ROSTERMILL_STREAMS_LZSS_FILE_H_
#define ROSTERMILL_STREAMS_LZSS_FILE_H_

#include <cstdint>

#include "streams/coded_bits.h"
#include "streams/compressed_file.h"

namespace rm {

class CLzssFile : public CCompressedFile {
 public:
  static constexpr int kWindowSize = 4096;
  static constexpr int kLookAhead = 17;  // longest match
  static constexpr int kTreeRoot = kWindowSize;

  explicit CLzssFile(Env& env) : CCompressedFile(env) {}

  // Starts a fresh window and match tree, then opens as CCompressedFile::Open.
  bool Open(const std::string& path, uint32_t mode) override;
  // Decodes up to count content bytes; fewer only at the end of the stream,
  // which is the end marker or the end of the file's coded bytes (a token cut
  // off there is dropped). Returns 0 after the end, and when not reading.
  uint32_t Read(void* buffer, uint32_t count) override;
  // Appends count content bytes and encodes as far as the look-ahead allows.
  // The coded bits do not depend on how the content is split into calls.
  void WriteData(const void* data, uint32_t count) override;
  // Writing: encodes the rest of the content and the end marker, then finishes
  // the container (last partial byte, header lengths). Reading: closes.
  void Close() override;

 private:
  enum Side { kSmaller = 0, kLarger = 1 };
  // Links are node numbers (0 to 4096); 16 bits keep the whole tree in the
  // first-level cache, which the encoder's speed depends on.
  struct TreeNode {
    uint16_t parent;
    uint16_t child[2];  // indexed by Side
  };

  // Stores a content byte at a window position, keeping the mirrored start.
  void StoreByte(int position, uint8_t value) {
    window_[position] = value;
    if (position < kLookAhead) window_[kWindowSize + position] = value;
  }
  // Consumes content from [next, end) and emits the tokens it allows. With
  // final set, the content is complete and the look-ahead is drained.
  void Encode(const uint8_t* next, const uint8_t* end, bool final);
  // Inserts position into the tree; returns the longest match length found and
  // sets match_position_.
  int AddString(int position);
  void DeleteString(int position);
  // child takes old_node's place below old_node's parent (old_node has at most
  // one child).
  void ContractNode(int old_node, int child);
  // new_node takes old_node's place with old_node's parent and children.
  void ReplaceNode(int old_node, int new_node);

  // Shared by both directions.
  int current_position_ = 1;
  // Positions 0 to 16 appear again after the last position, so that a match
  // of up to 17 bytes can be compared without wrapping.
  uint8_t window_[kWindowSize + kLookAhead] = {};

  // Encoder.
  bool look_ahead_full_ = false;  // the first 17 bytes have arrived (or Close came)
  int fill_count_ = 0;
  int look_ahead_ = 0;
  int replace_left_ = 0;  // window steps still owed for the last token
  int match_length_ = 0;
  int match_position_ = 0;
  TreeNode tree_[kWindowSize + 1] = {};

  // Decoder.
  CodedBitReader reader_;
  bool ended_ = false;
  uint8_t carry_[kLookAhead] = {};  // bytes of a match that did not fit the caller's buffer
  int carry_count_ = 0;
  int carry_index_ = 0;
};

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_LZSS_FILE_H_
