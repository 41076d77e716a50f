// CHuffmanFile: the stream of kind COMPRESS_HUFFMAN ("ZTCP0001"). Its coded data
// is an adaptive Huffman code: encoder and decoder start from the same small tree
// and update it in the same way after every content byte, so no code table is
// stored. A byte seen for the first time is sent as the escape symbol followed by
// its eight bits; symbol 256 ends the stream.
//
// The tree keeps the sibling property: nodes are numbered in order of
// non-increasing weight, node 0 is the root, and the two children of an inner
// node lie at child (odd) and child + 1 (even). An edge to an even node is a 1
// bit. When the root's weight reaches 32768 the leaf weights are halved and the
// inner nodes rebuilt.
#ifndef ROSTERMILL_STREAMS_HUFFMAN_FILE_H_
#define ROSTERMILL_STREAMS_HUFFMAN_FILE_H_

#include <cstdint>

#include "streams/coded_bits.h"
#include "streams/compressed_file.h"

namespace rm {

class CHuffmanFile : public CCompressedFile {
 public:
  static constexpr int kEndSymbol = 256;
  static constexpr int kEscapeSymbol = 257;
  static constexpr int kSymbolCount = 258;
  static constexpr int kMaxNodes = 2 * kSymbolCount - 1;  // 515
  static constexpr uint32_t kRebuildWeight = 32768;

  explicit CHuffmanFile(Env& env) : CCompressedFile(env) {}

  // Starts from the initial tree (root, end symbol, escape), then opens as
  // CCompressedFile::Open.
  bool Open(const std::string& path, uint32_t mode) override;
  // Decodes up to count content bytes; fewer only at the end of the stream: the
  // end symbol, the end of the file's coded bytes (a symbol cut off there is
  // dropped), or an escape that a damaged stream cannot hold (a byte that already
  // has its leaf). Returns 0 after the end, and when not reading.
  uint32_t Read(void* buffer, uint32_t count) override;
  // Appends count content bytes: encodes each and updates the tree after it.
  void WriteData(const void* data, uint32_t count) override;
  // Writing: sends the end symbol, then finishes the container (last partial
  // byte, header lengths). Reading: closes.
  void Close() override;

 private:
  void InitializeTree();
  // Sends the code of symbol's leaf (the escape's when it has none).
  void EncodeSymbol(int symbol, CodedBitWriter& out);
  // The rest of a code longer than 32 bits, from node up; low_word holds its
  // lowest 32 bits.
  void EncodeLongCode(int node, uint32_t low_word, CodedBitWriter& out);
  // Splits the lightest leaf into itself and a new leaf of weight 0 for symbol.
  void AddLeaf(int symbol);
  // Adds 1 to the weight of symbol's leaf and its ancestors, swapping nodes to
  // keep the sibling property.
  void UpdateModel(int symbol);
  void SwapNodes(int i, int j);
  void RebuildTree();

  // A node's child field holds the first child of an inner node, or the
  // complement of a leaf's symbol (so negative), which tells leaf from inner
  // node with the same load that the decoder's walk needs anyway.
  static bool IsLeaf(int32_t child) { return child < 0; }
  static int32_t LeafOf(int symbol) { return ~symbol; }
  static int SymbolOf(int32_t child) { return ~child; }

  // The node table, one array per field.
  int32_t leaf_of_[kSymbolCount] = {};  // node of each symbol's leaf, -1 if none
  int32_t next_free_node_ = 0;
  uint32_t weight_[kMaxNodes] = {};
  int32_t parent_[kMaxNodes] = {};  // -1 for the root
  int32_t child_[kMaxNodes] = {};

  CodedBitReader reader_;
  bool ended_ = false;
};

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_HUFFMAN_FILE_H_
