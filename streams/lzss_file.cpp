#include "streams/lzss_file.h"

#include <bit>
#include <cstring>

namespace rm {
namespace {

constexpr int kPositionMask = CLzssFile::kWindowSize - 1;
constexpr int kEndOfStream = 0;   // the position that marks the end
constexpr int kNoNode = 0;        // a tree link that leads nowhere
constexpr int kLiteralBits = 9;   // flag and byte
constexpr int kReferenceBits = 17;  // flag, 12-bit position, 4-bit length
constexpr int kEndBits = 13;      // flag and 12-bit position 0

// The number of equal leading bytes (0 to 17) of the strings at a and b.
inline int CommonPrefix(const uint8_t* a, const uint8_t* b) {
  for (int offset = 0; offset < 16; offset += 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + offset, sizeof x);
    std::memcpy(&y, b + offset, sizeof y);
    uint64_t diff = x ^ y;
    if (diff != 0) {
      int bit = std::endian::native == std::endian::little ? std::countr_zero(diff) : std::countl_zero(diff);
      return offset + bit / 8;
    }
  }
  return a[16] == b[16] ? 17 : 16;
}

}  // namespace

bool CLzssFile::Open(const std::string& path, uint32_t mode) {
  SetKind(COMPRESS_LZSS);
  std::memset(window_, 0, sizeof window_);
  std::memset(tree_, 0, sizeof tree_);
  current_position_ = 1;
  look_ahead_full_ = false;
  fill_count_ = look_ahead_ = replace_left_ = match_length_ = match_position_ = 0;
  reader_.Reset();
  ended_ = false;
  carry_count_ = carry_index_ = 0;
  return CCompressedFile::Open(path, mode);
}

// ---------------------------------------------------------------------------
// Decoding

uint32_t CLzssFile::Read(void* buffer, uint32_t count) {
  if (!m_bCanRead || count == 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (carry_index_ < carry_count_ && done < count) out[done++] = carry_[carry_index_++];
  if (done == count || ended_) return done;
  carry_count_ = carry_index_ = 0;

  CodedBitReader in = reader_;
  int position = current_position_;
  while (done < count) {
    int available = in.Fill(*this, kReferenceBits);
    if (available < 1) break;
    if (in.Peek(1) != 0) {
      if (available < kLiteralBits) break;
      uint8_t c = static_cast<uint8_t>(in.Take(kLiteralBits));
      out[done++] = c;
      window_[position] = c;
      position = (position + 1) & kPositionMask;
      continue;
    }
    if (available < kEndBits) break;
    int match_position = static_cast<int>(in.Peek(kEndBits) & kPositionMask);
    if (match_position == kEndOfStream) {
      in.Skip(kEndBits);
      break;
    }
    if (available < kReferenceBits) break;
    int length = static_cast<int>(in.Take(kReferenceBits) & 15u) + 2;
    uint32_t direct = count - done < static_cast<uint32_t>(length) ? count - done : static_cast<uint32_t>(length);
    // Each byte is stored before the next is taken: a reference may overlap the
    // bytes it produces.
    for (uint32_t i = 0; i < direct; ++i) {
      uint8_t c = window_[(match_position + static_cast<int>(i)) & kPositionMask];
      out[done++] = c;
      window_[position] = c;
      position = (position + 1) & kPositionMask;
    }
    for (int i = static_cast<int>(direct); i < length; ++i) {
      uint8_t c = window_[(match_position + i) & kPositionMask];
      carry_[carry_count_++] = c;
      window_[position] = c;
      position = (position + 1) & kPositionMask;
    }
  }
  // The loop ends early only at the end marker or where the coded bytes run out.
  if (done < count) ended_ = true;
  while (carry_index_ < carry_count_ && done < count) out[done++] = carry_[carry_index_++];
  current_position_ = position;
  reader_ = in;
  return done;
}

// ---------------------------------------------------------------------------
// Encoding

void CLzssFile::WriteData(const void* data, uint32_t count) {
  if (!m_bCanWrite) return;
  m_nUncompressedLength += count;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  Encode(bytes, bytes + count, false);
}

void CLzssFile::Close() {
  if (!m_bOpen) return;
  if (m_bCanWrite) {
    Encode(nullptr, nullptr, true);
    CodedBitWriter out(*this);
    out.Put(kEndOfStream, kEndBits);
  }
  FinishCodedStream();
}

void CLzssFile::Encode(const uint8_t* next, const uint8_t* end, bool final) {
  CodedBitWriter out(*this);
  if (!look_ahead_full_) {
    while (fill_count_ < kLookAhead && next != end) StoreByte(1 + fill_count_++, *next++);
    if (fill_count_ < kLookAhead && !final) return;
    look_ahead_full_ = true;
    look_ahead_ = fill_count_;
    tree_[kTreeRoot].larger = current_position_;
    tree_[current_position_] = TreeNode{kTreeRoot, kNoNode, kNoNode};
    match_length_ = match_position_ = 0;
    replace_left_ = 0;
  }
  for (;;) {
    while (replace_left_ > 0) {
      // Until Close, the window only moves on when the byte that enters it is here.
      if (next == end && !final) return;
      const int incoming = (current_position_ + kLookAhead) & kPositionMask;
      DeleteString(incoming);
      if (next != end) {
        StoreByte(incoming, *next++);
      } else {
        --look_ahead_;
      }
      current_position_ = (current_position_ + 1) & kPositionMask;
      if (look_ahead_ > 0) match_length_ = AddString(current_position_);
      --replace_left_;
    }
    if (look_ahead_ == 0) return;
    if (match_length_ > look_ahead_) match_length_ = look_ahead_;
    if (match_length_ <= 1) {
      out.Put(0x100u | window_[current_position_], kLiteralBits);
      replace_left_ = 1;
    } else {
      out.Put(static_cast<uint32_t>(match_position_ << 4 | (match_length_ - 2)), kReferenceBits);
      replace_left_ = match_length_;
    }
  }
}

// The tree is walked exactly as the stored links lead. Node 0 is an ordinary
// slot: links that lead nowhere hold 0, so the relinking steps below also write
// node 0's fields, and deleting position 0 then acts on whatever those fields
// hold. The coded bits depend on this, so it is kept as it is.
int CLzssFile::AddString(int position) {
  if (position == kEndOfStream) return 0;
  int test = tree_[kTreeRoot].larger;
  int best = 0;
  // A walk never visits more nodes than the tree has; the bound only guards
  // against links that lead in a circle.
  for (int steps = 0; steps <= kWindowSize; ++steps) {
    int same = CommonPrefix(window_ + position, window_ + test);
    if (same >= best) {
      best = same;
      match_position_ = test;
      if (best >= kLookAhead) {
        ReplaceNode(test, position);
        return best;
      }
    }
    int32_t& child = window_[position + same] >= window_[test + same] ? tree_[test].larger : tree_[test].smaller;
    if (child == kNoNode) {
      child = position;
      tree_[position] = TreeNode{test, kNoNode, kNoNode};
      return best;
    }
    test = child;
  }
  return best;
}

void CLzssFile::DeleteString(int position) {
  if (tree_[position].parent == kNoNode) return;
  if (tree_[position].larger == kNoNode) {
    ContractNode(position, tree_[position].smaller);
  } else if (tree_[position].smaller == kNoNode) {
    ContractNode(position, tree_[position].larger);
  } else {
    // The largest node below the smaller child takes the place.
    int replacement = tree_[position].smaller;
    for (int steps = 0; tree_[replacement].larger != kNoNode && steps <= kWindowSize; ++steps) {
      replacement = tree_[replacement].larger;
    }
    DeleteString(replacement);
    ReplaceNode(position, replacement);
  }
}

void CLzssFile::ContractNode(int old_node, int child) {
  tree_[child].parent = tree_[old_node].parent;
  TreeNode& parent = tree_[tree_[old_node].parent];
  if (parent.larger == old_node) {
    parent.larger = child;
  } else {
    parent.smaller = child;
  }
  tree_[old_node].parent = kNoNode;
}

void CLzssFile::ReplaceNode(int old_node, int new_node) {
  TreeNode& parent = tree_[tree_[old_node].parent];
  if (parent.smaller == old_node) {
    parent.smaller = new_node;
  } else {
    parent.larger = new_node;
  }
  tree_[new_node] = tree_[old_node];
  tree_[tree_[new_node].smaller].parent = new_node;
  tree_[tree_[new_node].larger].parent = new_node;
  tree_[old_node].parent = kNoNode;
}

}  // namespace rm
