/*
 * Checks ParseGuiOptions. The two folder options are accepted in either order, and an empty
 * argument list leaves both folders empty. Each malformed list is refused with an error that names
 * the fault and also holds the usage text kGuiUsage.
 */
#include "ui/gui_options.h"

#include <gtest/gtest.h>

namespace rm {
namespace {

TEST(GuiOptionsTest, FoldersInAnyOrder) {
  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseGuiOptions({"--accounts", "C:\\srv\\Accts", "--program-dir", "D:\\rm"}, &options, &error));
  EXPECT_EQ(options.program_dir, "D:\\rm");
  EXPECT_EQ(options.accounts, "C:\\srv\\Accts");
  AppOptions none;
  EXPECT_TRUE(ParseGuiOptions({}, &none, &error));
  EXPECT_TRUE(none.program_dir.empty() && none.accounts.empty());
}

TEST(GuiOptionsTest, FaultsAreNamedWithTheUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* names;
  } cases[] = {
      {{"--verbose"}, "Unknown option \"--verbose\""},
      {{"--accounts"}, "--accounts needs a folder"},
      {{"--program-dir", ""}, "--program-dir needs a folder"},
      {{"--accounts", "a", "--accounts", "b"}, "--accounts is given twice"},
  };
  for (const Case& c : cases) {
    AppOptions options;
    std::string error;
    EXPECT_FALSE(ParseGuiOptions(c.args, &options, &error));
    // Both checks are substring searches, so the error may carry more text around the named fault
    // and the usage.
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
    EXPECT_NE(error.find(kGuiUsage), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace rm
