/*
 * Encodes a whole content with LZSS in one pass and keeps every string of the window in a binary
 * search tree whose links live in tree_, with the root in the extra slot kRoot. Run fills the
 * look-ahead, then loops: it emits a literal or a reference, and for each byte consumed it deletes
 * the oldest string, stores the next input byte over it, advances the position and inserts the new
 * string with Add, which also returns the next match. Index 0 doubles as the null link, so
 * Contract and Replace write node 0's parent through null children unless node0_ordinary is false.
 */
#include "tests/streams/lzss_reference.h"

#include <vector>

namespace rm::test {
namespace {

constexpr int kWindow = 4096;
constexpr int kLookAhead = 17;
constexpr int kRoot = kWindow;

struct Node {
  int parent = 0;
  int smaller = 0;
  int larger = 0;
};

class Reference {
 public:
  Reference(const std::string& content, bool node0_ordinary) : content_(content), node0_ordinary_(node0_ordinary) {}

  LzssReferenceResult Run() {
    int position = 1;
    int look_ahead = 0;
    while (look_ahead < kLookAhead && next_ < content_.size()) {
      window_[position + look_ahead] = static_cast<uint8_t>(content_[next_++]);
      ++look_ahead;
    }
    tree_[kRoot].larger = position;
    tree_[position] = Node{kRoot, 0, 0};
    int match_length = 0;
    int match_position = 0;
    while (look_ahead > 0) {
      // Near the end fewer bytes remain than the match found, so the reference is cut to them.
      if (match_length > look_ahead) match_length = look_ahead;
      int replace;
      // A literal takes 9 bits; a reference stores lengths 2 to 17 as 0 to 15, so a 16-byte match
      // stores 14.
      if (match_length <= 1) {
        Put(1, 1);
        Put(window_[position], 8);
        replace = 1;
      } else {
        Put(0, 1);
        Put(static_cast<uint32_t>(match_position), 12);
        Put(static_cast<uint32_t>(match_length - 2), 4);
        replace = match_length;
      }
      for (int i = 0; i < replace; ++i) {
        // The slot 17 ahead holds the oldest string; it leaves the tree before its byte is
        // overwritten.
        const int incoming = (position + kLookAhead) % kWindow;
        if (incoming == 0 && tree_[0].parent != 0) ++linked_node0_deletions_;
        Delete(incoming);
        if (next_ < content_.size()) {
          window_[incoming] = static_cast<uint8_t>(content_[next_++]);
        } else {
          --look_ahead;
        }
        position = (position + 1) % kWindow;
        if (look_ahead > 0) match_length = Add(position, match_position);
      }
    }
    // The end marker is a reference to position 0, 13 zero bits; Add never inserts position 0, so
    // no real reference points there.
    Put(0, 1);
    Put(0, 12);
    std::string coded;
    for (std::size_t i = 0; i < bits_.size(); i += 8) {
      int byte = 0;
      // Bits go out most significant first, and the last byte is padded with zeros.
      for (std::size_t b = 0; b < 8; ++b) byte = byte << 1 | (i + b < bits_.size() && bits_[i + b] ? 1 : 0);
      coded.push_back(static_cast<char>(byte));
    }
    return LzssReferenceResult{coded, linked_node0_deletions_};
  }

 private:
  void Put(uint32_t value, int width) {
    for (int bit = width - 1; bit >= 0; --bit) bits_.push_back(((value >> bit) & 1u) != 0);
  }

  int Add(int n, int& match_position) {
    if (n == 0) return 0;
    int test = tree_[kRoot].larger;
    int best = 0;
    for (;;) {
      int i = 0;
      int delta = 0;
      for (; i < kLookAhead; ++i) {
        delta = window_[(n + i) % kWindow] - window_[(test + i) % kWindow];
        if (delta != 0) break;
      }
      // Ties go to the node met later on the path.
      if (i >= best) {
        best = i;
        match_position = test;
        if (best >= kLookAhead) {
          // On a full 17-byte match the new position takes the old node's place, and the old node
          // leaves the tree.
          Replace(test, n);
          return best;
        }
      }
      int& child = delta >= 0 ? tree_[test].larger : tree_[test].smaller;
      if (child == 0) {
        child = n;
        tree_[n] = Node{test, 0, 0};
        return best;
      }
      test = child;
    }
  }

  void Delete(int p) {
    if (!node0_ordinary_ && p == 0) return;
    // Parent 0 means not in the tree; in plain mode node 0 counts as linked once Contract or
    // Replace wrote its parent.
    if (tree_[p].parent == 0) return;
    if (tree_[p].larger == 0) {
      Contract(p, tree_[p].smaller);
    } else if (tree_[p].smaller == 0) {
      Contract(p, tree_[p].larger);
    } else {
      // With two children, the largest node of the smaller subtree is cut out and takes p's place.
      int q = tree_[p].smaller;
      while (tree_[q].larger != 0) q = tree_[q].larger;
      Delete(q);
      Replace(p, q);
    }
  }

  void Contract(int old_node, int new_node) {
    // When new_node is 0, only plain mode writes node 0's parent.
    if (node0_ordinary_ || new_node != 0) tree_[new_node].parent = tree_[old_node].parent;
    if (tree_[tree_[old_node].parent].larger == old_node) {
      tree_[tree_[old_node].parent].larger = new_node;
    } else {
      tree_[tree_[old_node].parent].smaller = new_node;
    }
    tree_[old_node].parent = 0;
  }

  void Replace(int old_node, int new_node) {
    int parent = tree_[old_node].parent;
    if (tree_[parent].smaller == old_node) {
      tree_[parent].smaller = new_node;
    } else {
      tree_[parent].larger = new_node;
    }
    tree_[new_node] = tree_[old_node];
    if (node0_ordinary_ || tree_[new_node].smaller != 0) tree_[tree_[new_node].smaller].parent = new_node;
    if (node0_ordinary_ || tree_[new_node].larger != 0) tree_[tree_[new_node].larger].parent = new_node;
    tree_[old_node].parent = 0;
  }

  const std::string& content_;
  const bool node0_ordinary_;
  std::size_t next_ = 0;
  uint8_t window_[kWindow] = {};
  Node tree_[kWindow + 1];
  std::vector<bool> bits_;
  int linked_node0_deletions_ = 0;
};

}  // namespace

LzssReferenceResult LzssReferenceEncode(const std::string& content, bool node0_ordinary) {
  return Reference(content, node0_ordinary).Run();
}

}  // namespace rm::test
