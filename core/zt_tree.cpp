#include "core/zt_tree.h"

namespace rm {
namespace {

// Byte order of unsigned values, as the index compares names.
int CompareKeys(const std::string& a, const std::string& b) {
  // std::string::compare uses char_traits<char>::compare, which compares as
  // unsigned char.
  return a.compare(b);
}

}  // namespace

bool ZTTree::FindOrInsert(const std::string& key) {
  if (key.empty() || node_count_ >= kMaxNameIndexNodes) return false;
  const int32_t fresh = static_cast<int32_t>(node_count_);
  if (node_count_ > 0) {
    int32_t node = 0;
    for (;;) {
      int order = CompareKeys(key, nodes_[node].Key);
      if (order == 0) return true;
      int32_t& link = order < 0 ? nodes_[node].Left : nodes_[node].Right;
      if (link == 0) {
        link = fresh;
        break;
      }
      node = link;
    }
  }
  if (nodes_.size() <= node_count_) nodes_.emplace_back();
  Node& added = nodes_[fresh];
  added.Key = key;
  added.Left = 0;
  added.Right = 0;
  ++node_count_;
  return false;
}

void ZTTree::Clear(Seed seed) {
  node_count_ = 0;
  if (seed == Seed::kWithRoot) FindOrInsert("mzzzzz");
}

}  // namespace rm
