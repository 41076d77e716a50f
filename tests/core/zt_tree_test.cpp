#include "core/zt_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace rm {
namespace {

TEST(ZTTreeTest, InsertsOnceAndFindsAfterwards) {
  ZTTree tree;
  EXPECT_FALSE(tree.FindOrInsert("Bob"));
  EXPECT_TRUE(tree.FindOrInsert("Bob"));
  EXPECT_FALSE(tree.FindOrInsert("bob"));  // letter case matters
  EXPECT_FALSE(tree.FindOrInsert("Bo"));
  EXPECT_FALSE(tree.FindOrInsert("Bobb"));
  for (const char* key : {"Bob", "bob", "Bo", "Bobb"}) EXPECT_TRUE(tree.FindOrInsert(key)) << key;
  EXPECT_EQ(tree.NodeCount(), 4u);
}

TEST(ZTTreeTest, TheScansDotSuffixMakesRepeatedNamesUnique) {
  ZTTree tree;
  tree.Clear(ZTTree::Seed::kWithRoot);
  std::string unique[3];
  for (std::string& name : unique) {
    name = "Bob";
    while (tree.FindOrInsert(name)) name += ".";
  }
  EXPECT_EQ(unique[0], "Bob");
  EXPECT_EQ(unique[1], "Bob.");
  EXPECT_EQ(unique[2], "Bob..");
}

TEST(ZTTreeTest, SeedingPutsMzzzzzAtTheRoot) {
  ZTTree tree;
  tree.FindOrInsert("x");
  tree.Clear(ZTTree::Seed::kWithRoot);
  EXPECT_EQ(tree.NodeCount(), 1u);
  EXPECT_TRUE(tree.FindOrInsert("mzzzzz"));
  EXPECT_FALSE(tree.FindOrInsert("x"));  // forgotten by Clear
  tree.Clear(ZTTree::Seed::kNone);
  EXPECT_EQ(tree.NodeCount(), 0u);
  EXPECT_FALSE(tree.FindOrInsert("mzzzzz"));
  EXPECT_TRUE(tree.FindOrInsert("mzzzzz"));
}

TEST(ZTTreeTest, EmptyKeysAreNeverInserted) {
  ZTTree tree;
  EXPECT_FALSE(tree.FindOrInsert(""));
  EXPECT_FALSE(tree.FindOrInsert(""));
  EXPECT_EQ(tree.NodeCount(), 0u);
}

TEST(ZTTreeTest, ComparesBytesAsUnsignedValues) {
  // "\xE9" (above 0x7F) sorts after "z"; with signed bytes it would sort first,
  // and the key would be looked for on the wrong side.
  ZTTree tree;
  tree.FindOrInsert("m");
  tree.FindOrInsert("z");
  tree.FindOrInsert("\xE9");
  tree.FindOrInsert("a");
  EXPECT_TRUE(tree.FindOrInsert("\xE9"));
  EXPECT_TRUE(tree.FindOrInsert("z"));
  EXPECT_EQ(tree.NodeCount(), 4u);
}

TEST(ZTTreeTest, AFullPoolTakesEveryNewKeyAsNewWithoutAddingIt) {
  ZTTree tree;
  // Keys in an order that keeps the unbalanced tree shallow enough to fill fast.
  for (uint32_t i = 0; i < kMaxNameIndexNodes; ++i) {
    uint32_t mixed = (i * 2654435761u);
    ASSERT_FALSE(tree.FindOrInsert(std::to_string(mixed) + "#" + std::to_string(i)));
  }
  EXPECT_EQ(tree.NodeCount(), kMaxNameIndexNodes);
  EXPECT_FALSE(tree.FindOrInsert("new"));
  EXPECT_FALSE(tree.FindOrInsert("new"));
  EXPECT_EQ(tree.NodeCount(), kMaxNameIndexNodes);
  // A full pool answers before it looks: even a key that is there reads as new.
  EXPECT_FALSE(tree.FindOrInsert(std::to_string(0u) + "#0"));
  tree.Clear(ZTTree::Seed::kNone);
  EXPECT_FALSE(tree.FindOrInsert("new"));
  EXPECT_TRUE(tree.FindOrInsert("new"));
}

}  // namespace
}  // namespace rm
