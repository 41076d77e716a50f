#include "streams/huffman_file.h"

#include <cstring>
#include <utility>

namespace rm {
namespace {

constexpr int kRoot = 0;
constexpr int kNoParent = -1;

}  // namespace

bool CHuffmanFile::Open(const std::string& path, uint32_t mode) {
  SetKind(COMPRESS_HUFFMAN);
  InitializeTree();
  reader_.Reset();
  ended_ = false;
  return CCompressedFile::Open(path, mode);
}

void CHuffmanFile::InitializeTree() {
  for (int32_t& node : leaf_of_) node = -1;
  std::memset(weight_, 0, sizeof weight_);
  std::memset(parent_, 0, sizeof parent_);
  std::memset(child_, 0, sizeof child_);
  weight_[0] = 2;
  parent_[0] = kNoParent;
  child_[0] = 1;
  weight_[1] = weight_[2] = 1;
  child_[1] = LeafOf(kEndSymbol);
  child_[2] = LeafOf(kEscapeSymbol);
  leaf_of_[kEndSymbol] = 1;
  leaf_of_[kEscapeSymbol] = 2;
  next_free_node_ = 3;
}

// ---------------------------------------------------------------------------
// Encoding

void CHuffmanFile::WriteData(const void* data, uint32_t count) {
  if (!m_bCanWrite || count == 0) return;
  m_nUncompressedLength += count;
  const uint8_t* next = static_cast<const uint8_t*>(data);
  const uint8_t* end = next + count;
  CodedBitWriter out(*this);
  for (; next != end; ++next) {
    const int symbol = *next;
    EncodeSymbol(symbol, out);
    if (leaf_of_[symbol] < 0) {
      out.Put(static_cast<uint32_t>(symbol), 8);
      AddLeaf(symbol);
    }
    UpdateModel(symbol);
  }
}

void CHuffmanFile::Close() {
  if (!m_bOpen) return;
  if (m_bCanWrite) {
    CodedBitWriter out(*this);
    EncodeSymbol(kEndSymbol, out);
  }
  FinishCodedStream();
}

void CHuffmanFile::EncodeSymbol(int symbol, CodedBitWriter& out) {
  int node = leaf_of_[symbol] >= 0 ? leaf_of_[symbol] : leaf_of_[kEscapeSymbol];
  // The walk to the root takes the code's bits lowest first. A code is rarely
  // longer than 32 bits, but the tree allows up to kMaxNodes / 2.
  uint32_t code = 0;
  int bits = 0;
  while (node != kRoot && bits < 32) {
    code |= static_cast<uint32_t>((node & 1) == 0) << bits;
    ++bits;
    node = parent_[node];
  }
  if (node != kRoot) {
    EncodeLongCode(node, code, out);
    return;
  }
  out.Put(code, bits);
}

void CHuffmanFile::EncodeLongCode(int node, uint32_t low_word, CodedBitWriter& out) {
  uint32_t full_words[kMaxNodes / 32 + 1];
  int word_count = 0;
  full_words[word_count++] = low_word;
  uint32_t code = 0;
  int bits = 0;
  while (node != kRoot) {
    code |= static_cast<uint32_t>((node & 1) == 0) << bits;
    if (++bits == 32) {
      full_words[word_count++] = code;
      code = 0;
      bits = 0;
    }
    node = parent_[node];
  }
  if (bits > 0) out.Put(code, bits);
  while (word_count > 0) out.Put(full_words[--word_count], 32);
}

// ---------------------------------------------------------------------------
// The model, shared by both directions

void CHuffmanFile::AddLeaf(int symbol) {
  const int lightest = next_free_node_ - 1;
  const int moved = next_free_node_;
  const int added = next_free_node_ + 1;
  next_free_node_ += 2;

  weight_[moved] = weight_[lightest];
  child_[moved] = child_[lightest];
  parent_[moved] = lightest;
  leaf_of_[SymbolOf(child_[moved])] = moved;

  child_[lightest] = moved;

  weight_[added] = 0;
  parent_[added] = lightest;
  child_[added] = LeafOf(symbol);
  leaf_of_[symbol] = added;
}

void CHuffmanFile::UpdateModel(int symbol) {
  if (weight_[kRoot] == kRebuildWeight) RebuildTree();
  int node = leaf_of_[symbol];
  while (node != kNoParent) {
    // Fetched before the search so that the common case, no swap, does not wait
    // for it.
    const int parent = parent_[node];
    const uint32_t weight = ++weight_[node];
    int target = node;
    while (target > kRoot && weight_[target - 1] < weight) --target;
    if (target != node) {
      SwapNodes(node, target);
      node = parent_[target];
    } else {
      node = parent;
    }
  }
}

void CHuffmanFile::SwapNodes(int i, int j) {
  if (IsLeaf(child_[i])) {
    leaf_of_[SymbolOf(child_[i])] = j;
  } else {
    parent_[child_[i]] = j;
    parent_[child_[i] + 1] = j;
  }
  if (IsLeaf(child_[j])) {
    leaf_of_[SymbolOf(child_[j])] = i;
  } else {
    parent_[child_[j]] = i;
    parent_[child_[j] + 1] = i;
  }
  // Each position keeps its own parent.
  std::swap(weight_[i], weight_[j]);
  std::swap(child_[i], child_[j]);
}

void CHuffmanFile::RebuildTree() {
  // The leaves move to the end, in order, with their weights halved (rounded up).
  int j = next_free_node_ - 1;
  for (int i = j; i >= kRoot; --i) {
    if (!IsLeaf(child_[i])) continue;
    weight_[j] = (weight_[i] + 1) / 2;
    parent_[j] = parent_[i];
    child_[j] = child_[i];
    --j;
  }
  // Inner nodes are made from the last pair upwards, each put in front of the
  // first node that is not heavier, so the weights stay in order.
  for (int i = next_free_node_ - 2; j >= kRoot; i -= 2, --j) {
    const uint32_t weight = weight_[i] + weight_[i + 1];
    int k = j + 1;
    while (k < i && weight < weight_[k]) ++k;
    --k;
    const std::size_t moved = static_cast<std::size_t>(k - j);
    std::memmove(&weight_[j], &weight_[j + 1], moved * sizeof weight_[0]);
    std::memmove(&parent_[j], &parent_[j + 1], moved * sizeof parent_[0]);
    std::memmove(&child_[j], &child_[j + 1], moved * sizeof child_[0]);
    weight_[k] = weight;
    child_[k] = i;
  }
  for (int i = next_free_node_ - 1; i >= kRoot; --i) {
    if (IsLeaf(child_[i])) {
      leaf_of_[SymbolOf(child_[i])] = i;
    } else {
      parent_[child_[i]] = i;
      parent_[child_[i] + 1] = i;
    }
  }
}

// ---------------------------------------------------------------------------
// Decoding

uint32_t CHuffmanFile::Read(void* buffer, uint32_t count) {
  if (!m_bCanRead || count == 0 || ended_) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  CodedBitReader in = reader_;
  while (done < count) {
    // The walk runs over a copy of the buffered bits; codes longer than what is
    // buffered (rare) continue after a refill.
    int32_t child = child_[kRoot];
    while (!IsLeaf(child)) {
      const int available = in.Fill(*this, 57);
      if (available == 0) break;
      uint64_t bits = in.Window();
      int used = 0;
      while (!IsLeaf(child) && used < available) {
        child = child_[child + static_cast<int32_t>(bits >> 63)];
        bits <<= 1;
        ++used;
      }
      in.Skip(used);
    }
    if (!IsLeaf(child)) break;  // the coded bytes ran out inside a code
    int symbol = SymbolOf(child);
    if (symbol == kEndSymbol) break;
    if (symbol == kEscapeSymbol) {
      if (in.Fill(*this, 8) < 8) break;
      symbol = static_cast<int>(in.Take(8));
      // Only a damaged stream escapes a byte that has its leaf already; the tree
      // has room for every byte exactly once.
      if (leaf_of_[symbol] >= 0 || next_free_node_ + 2 > kMaxNodes) break;
      AddLeaf(symbol);
    }
    out[done++] = static_cast<uint8_t>(symbol);
    UpdateModel(symbol);
  }
  if (done < count) ended_ = true;
  reader_ = in;
  return done;
}

}  // namespace rm
