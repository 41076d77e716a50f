#include "app/cli/json_output.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace rm::test {
namespace {

#ifndef _WIN32
// Names are kept byte for byte: UTF-8 characters as they are, any other byte
// as \xHH, so that two different names never print alike.
TEST(JsonOutputTest, NamesKeepEveryByte) {
  const struct {
    std::string stored;
    std::string shown;
  } rows[] = {
      {"[NH]Falcon", "[NH]Falcon"},
      {"Zo\xC3\xAB", "Zo\xC3\xAB"},                         // two-byte character
      {"\xE2\x82\xAC" "5", "\xE2\x82\xAC" "5"},             // three bytes
      {"\xF0\x9F\x9A\x80", "\xF0\x9F\x9A\x80"},             // four bytes
      {"Zo\xEB", "Zo\\xEB"},                                 // a Latin-1 byte
      {"\xC0\xAF", "\\xC0\\xAF"},                            // overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                   // a surrogate
      {"\xE2\x82", "\\xE2\\x82"},                            // cut short
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},          // above U+10FFFF
      {"a\x1B" "b", "a\x1B" "b"},                            // control bytes stay (JSON escapes them)
  };
  for (const auto& row : rows) EXPECT_EQ(cli::NameForJson(row.stored), row.shown) << row.stored;
}
#else
// The roster holds names in the system code page; JSON gives them in UTF-8.
TEST(JsonOutputTest, NamesInTheSystemCodePageBecomeUtf8) {
  if (::GetACP() != 1252) GTEST_SKIP() << "the rows are for code page 1252";
  EXPECT_EQ(cli::NameForJson("[NH]Falcon"), "[NH]Falcon");
  EXPECT_EQ(cli::NameForJson("Zo\xEB"), "Zo\xC3\xAB");
  EXPECT_EQ(cli::NameForJson("\x80" "5"), "\xE2\x82\xAC" "5");  // the euro sign
}
#endif

}  // namespace
}  // namespace rm::test
