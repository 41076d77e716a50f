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

// The 17 bytes of a match string at a window position, as numbers that compare
// like the bytes: the first eight and the next eight read big-endian, then the
// last byte.
struct MatchKey {
  uint64_t head;
  uint64_t middle;
  uint32_t last;
};

inline uint64_t LoadBigEndian64(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

inline MatchKey LoadKey(const uint8_t* bytes) {
  return MatchKey{LoadBigEndian64(bytes), LoadBigEndian64(bytes + 8), bytes[16]};
}

// The number of equal leading bytes (0 to 17) of two keys, without branches.
inline int CommonPrefix(const MatchKey& a, const MatchKey& b) {
  const int head = std::countl_zero(a.head ^ b.head) >> 3;  // 8 when equal
  const int middle = std::countl_zero(a.middle ^ b.middle) >> 3;
  const int tail = middle + (middle == 8 && a.last == b.last ? 1 : 0);
  return head + (head == 8 ? tail : 0);
}

// True when a's bytes are at least b's, compared from the first byte on.
inline bool NotSmaller(const MatchKey& a, const MatchKey& b) {
  const bool middle_decides = a.middle != b.middle;
  const bool tail = middle_decides ? a.middle > b.middle : a.last >= b.last;
  return a.head != b.head ? a.head > b.head : tail;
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
    tree_[kTreeRoot].child[kLarger] = static_cast<uint16_t>(current_position_);
    tree_[current_position_] = TreeNode{kTreeRoot, {kNoNode, kNoNode}};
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
  const MatchKey key = LoadKey(window_ + position);
  int test = tree_[kTreeRoot].child[kLarger];
  int best = 0;
  int best_position = match_position_;
  // A walk never visits more nodes than the tree has; the bound only guards
  // against links that lead in a circle.
  for (int steps = 0; steps <= kWindowSize; ++steps) {
    // Both children are fetched while the strings are compared, which keeps the
    // way down short; the walk is bound by these loads.
    const TreeNode& node = tree_[test];
    const int smaller = node.child[kSmaller];
    const int larger = node.child[kLarger];
    const MatchKey other = LoadKey(window_ + test);
    const int same = CommonPrefix(key, other);
    // A later node with an equal length wins.
    const bool longer = same >= best;
    best = longer ? same : best;
    best_position = longer ? test : best_position;
    if (same >= kLookAhead) {
      match_position_ = best_position;
      ReplaceNode(test, position);
      return best;
    }
    const bool go_larger = NotSmaller(key, other);
    const int next = go_larger ? larger : smaller;
    if (next == kNoNode) {
      match_position_ = best_position;
      tree_[test].child[go_larger ? kLarger : kSmaller] = static_cast<uint16_t>(position);
      tree_[position] = TreeNode{static_cast<uint16_t>(test), {kNoNode, kNoNode}};
      return best;
    }
    test = next;
  }
  match_position_ = best_position;
  return best;
}

void CLzssFile::DeleteString(int position) {
  if (tree_[position].parent == kNoNode) return;
  if (tree_[position].child[kLarger] == kNoNode) {
    ContractNode(position, tree_[position].child[kSmaller]);
  } else if (tree_[position].child[kSmaller] == kNoNode) {
    ContractNode(position, tree_[position].child[kLarger]);
  } else {
    // The largest node below the smaller child takes the place.
    int replacement = tree_[position].child[kSmaller];
    for (int steps = 0; tree_[replacement].child[kLarger] != kNoNode && steps <= kWindowSize; ++steps) {
      replacement = tree_[replacement].child[kLarger];
    }
    DeleteString(replacement);
    ReplaceNode(position, replacement);
  }
}

void CLzssFile::ContractNode(int old_node, int child) {
  tree_[child].parent = tree_[old_node].parent;
  TreeNode& parent = tree_[tree_[old_node].parent];
  const uint16_t link = static_cast<uint16_t>(child);
  if (parent.child[kLarger] == old_node) {
    parent.child[kLarger] = link;
  } else {
    parent.child[kSmaller] = link;
  }
  tree_[old_node].parent = kNoNode;
}

void CLzssFile::ReplaceNode(int old_node, int new_node) {
  TreeNode& parent = tree_[tree_[old_node].parent];
  const uint16_t link = static_cast<uint16_t>(new_node);
  if (parent.child[kSmaller] == old_node) {
    parent.child[kSmaller] = link;
  } else {
    parent.child[kLarger] = link;
  }
  tree_[new_node] = tree_[old_node];
  tree_[tree_[new_node].child[kSmaller]].parent = link;
  tree_[tree_[new_node].child[kLarger]].parent = link;
  tree_[old_node].parent = kNoNode;
}

}  // namespace rm
