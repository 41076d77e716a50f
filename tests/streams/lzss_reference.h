// A plain, whole-content LZSS encoder that the tests hold CLzssFile's coded bits
// against: one pass over the content, positions taken modulo the window size at
// every access, no mirrored window, no streaming state, bits collected one by
// one. It also counts how often deleting position 0 found node 0 linked into
// the tree.
//
// With node0_ordinary false it treats node 0 as a pure "no node" marker
// instead: its fields are never written and position 0 is never deleted. That
// gives other coded bits for some contents, and a test uses it to show that its
// contents tell the two apart.
#ifndef ROSTERMILL_TESTS_STREAMS_LZSS_REFERENCE_H_
#define ROSTERMILL_TESTS_STREAMS_LZSS_REFERENCE_H_

#include <cstdint>
#include <string>

namespace rm::test {

struct LzssReferenceResult {
  std::string coded;           // the coded bytes, last byte filled with zero bits
  int linked_node0_deletions;  // deletions of position 0 that found node 0 linked
};

LzssReferenceResult LzssReferenceEncode(const std::string& content, bool node0_ordinary = true);

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_STREAMS_LZSS_REFERENCE_H_
