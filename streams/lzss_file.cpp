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

// Eight bytes of the window as a number that compares like the bytes.
inline uint64_t LoadBigEndian64(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// The number of equal leading bytes (8 to 17) of two match strings whose first
// eight bytes are equal.
inline uint32_t SameAfterHead(const uint8_t* a, const uint8_t* b) {
  const uint64_t middle = LoadBigEndian64(a + 8) ^ LoadBigEndian64(b + 8);
  if (middle != 0) return 8 + (static_cast<uint32_t>(std::countl_zero(middle)) >> 3);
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
//
// The way down is a chain of dependent loads whose side is as good as random.
// Most nodes differ from the new string within its first eight bytes, so a step
// compares those as one big-endian number and picks the next node with a
// conditional move; only nodes that share the first eight bytes go the long way.
int CLzssFile::AddString(int position) {
  if (position == kEndOfStream) return 0;
  const uint8_t* const window = window_;
  const uint64_t head = LoadBigEndian64(window + position);
  uint32_t test = tree_[kTreeRoot].child[kLarger];
  uint32_t best = 0;
  uint32_t best_position = static_cast<uint32_t>(match_position_);
  // A walk never visits more nodes than the tree has; the bound only guards
  // against links that lead in a circle.
  for (int steps = 0; steps <= kWindowSize; ++steps) {
    const TreeNode& node = tree_[test];
    const uint32_t smaller = node.child[kSmaller];
    const uint32_t larger = node.child[kLarger];
    const uint64_t other = LoadBigEndian64(window + test);
    uint32_t same;
    uint32_t next;
    if (__builtin_expect(head != other, 1)) {
      same = static_cast<uint32_t>(std::countl_zero(head ^ other)) >> 3;
      next = head > other ? larger : smaller;
    } else {
      same = SameAfterHead(window + position, window + test);
      if (same >= static_cast<uint32_t>(kLookAhead)) {
        // The whole string matches: the new position takes the old one's place,
        // and as a later node of equal length it is the match.
        match_position_ = static_cast<int>(test);
        ReplaceNode(static_cast<int>(test), position);
        return kLookAhead;
      }
      next = window[position + same] > window[test + same] ? larger : smaller;
    }
    // A later node with an equal length wins. Masks rather than a jump: whether
    // a node is longer is as hard to predict as the side.
    const uint32_t longer = 0u - static_cast<uint32_t>(same >= best);
    best ^= (best ^ same) & longer;
    best_position ^= (best_position ^ test) & longer;
    if (next == kNoNode) {
      match_position_ = static_cast<int>(best_position);
      // Fewer than 17 bytes are equal: the strings differ at byte same.
      const bool go_larger = window[position + same] > window[test + same];
      tree_[test].child[go_larger ? kLarger : kSmaller] = static_cast<uint16_t>(position);
      tree_[position] = TreeNode{static_cast<uint16_t>(test), {kNoNode, kNoNode}};
      return static_cast<int>(best);
    }
    test = next;
  }
  match_position_ = static_cast<int>(best_position);
  return static_cast<int>(best);
}

// Which link of a node is rewritten is decided by stored node numbers that
// follow no pattern, so the relinking below picks it by index rather than by a
// jump that would often be mispredicted. The order of the tests is what decides
// the bits (it matters when a parent's two links are equal, as node 0's can be).
void CLzssFile::DeleteString(int position) {
  const TreeNode& node = tree_[position];
  if (node.parent == kNoNode) return;
  const int smaller = node.child[kSmaller];
  const int larger = node.child[kLarger];
  if (smaller == kNoNode || larger == kNoNode) {
    ContractNode(position, larger == kNoNode ? smaller : larger);
    return;
  }
  // The largest node below the smaller child takes the place.
  int replacement = smaller;
  for (int steps = 0; tree_[replacement].child[kLarger] != kNoNode && steps <= kWindowSize; ++steps) {
    replacement = tree_[replacement].child[kLarger];
  }
  DeleteString(replacement);
  ReplaceNode(position, replacement);
}

void CLzssFile::ContractNode(int old_node, int child) {
  const int parent_node = tree_[old_node].parent;
  tree_[child].parent = static_cast<uint16_t>(parent_node);
  TreeNode& parent = tree_[parent_node];
  const Side side = parent.child[kLarger] == old_node ? kLarger : kSmaller;
  parent.child[side] = static_cast<uint16_t>(child);
  tree_[old_node].parent = kNoNode;
}

void CLzssFile::ReplaceNode(int old_node, int new_node) {
  TreeNode& parent = tree_[tree_[old_node].parent];
  const uint16_t link = static_cast<uint16_t>(new_node);
  const Side side = parent.child[kSmaller] == old_node ? kSmaller : kLarger;
  parent.child[side] = link;
  tree_[new_node] = tree_[old_node];
  tree_[tree_[new_node].child[kSmaller]].parent = link;
  tree_[tree_[new_node].child[kLarger]].parent = link;
  tree_[old_node].parent = kNoNode;
}

}  // namespace rm
