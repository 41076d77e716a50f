// ZTTree: the name index of the scan. A set of names with insert-if-absent,
// kept as an unbalanced binary search tree in a pool of at most 300000 nodes.
// Node 0 is the root; a child index of 0 means "no child", which works because
// children are always inserted after their parents. Names compare byte by byte
// as unsigned values, case-sensitively.
#ifndef ROSTERMILL_CORE_ZT_TREE_H_
#define ROSTERMILL_CORE_ZT_TREE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace rm {

inline constexpr uint32_t kMaxNameIndexNodes = 300000;

class ZTTree {
 public:
  virtual ~ZTTree() = default;

  // True when key was already in the tree. False when it has been inserted now,
  // and also false, without inserting, when key is empty or the pool is full.
  bool FindOrInsert(const std::string& key);
  // Whether Clear seeds the emptied tree with "mzzzzz" as its root, the only
  // balancing the tree gets (names tend to spread around it).
  enum class Seed { kNone, kWithRoot };
  // Empties the tree; with Seed::kWithRoot, inserts "mzzzzz" as the root.
  void Clear(Seed seed);

  uint32_t NodeCount() const { return node_count_; }

 private:
  struct Node {
    int32_t Left = 0;
    int32_t Right = 0;
    std::string Key;
  };
  // Nodes are reused across Clear; the pool grows on first use up to its capacity.
  std::vector<Node> nodes_;
  uint32_t node_count_ = 0;
};

}  // namespace rm

#endif  // ROSTERMILL_CORE_ZT_TREE_H_
