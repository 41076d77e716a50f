/*
 * Exercises the pack and unpack commands through their entry functions, with a real platform
 * environment and a fresh temporary folder per test. Each test writes its inputs, calls Pack or
 * Unpack, which keep the captured standard error in error_, and then checks the exit status, the
 * bytes written and the printed reason. The tests cover a round trip through each of the three
 * kinds, replacing an existing output, usage and file errors that must leave the output untouched,
 * and damaged containers.
 */
#include "app/cli/pack_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "streams/compressed_file.h"
#include "tests/support/temp_dir.h"

namespace rm::cli {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class PackCommandsTest : public ::testing::Test {
 protected:
  PackCommandsTest() : env_(CreatePlatformEnv()) { options_.quiet = true; }

  // Runs a command and keeps what it printed on standard error.
  int Pack(const std::vector<std::string>& args) {
    ::testing::internal::CaptureStderr();
    int status = PackCommand(*env_, options_, args);
    error_ = ::testing::internal::GetCapturedStderr();
    return status;
  }
  int Unpack(const std::vector<std::string>& args) {
    ::testing::internal::CaptureStderr();
    int status = UnpackCommand(*env_, options_, args);
    error_ = ::testing::internal::GetCapturedStderr();
    return status;
  }
  // One line, naming the command.
  void ExpectOneLineReason(const std::string& part) {
    // A failure message must start with the program's prefix at offset 0. This check also catches
    // an empty error_, which the line check below would let through because find and size() - 1
    // both give npos.
    EXPECT_EQ(error_.find("rostermill: "), 0u) << error_;
    EXPECT_NE(error_.find(part), std::string::npos) << error_;
    // The only newline must be the last character, so the reason is exactly one terminated line.
    EXPECT_EQ(error_.find('\n'), error_.size() - 1) << error_;
  }

  test::TempDir dir_;
  std::unique_ptr<Env> env_;
  CommonOptions options_;
  std::string error_;
};

TEST_F(PackCommandsTest, PackThenUnpackGivesTheBytesBackForEveryKind) {
  std::string content;
  // Each of the 5000 rows ends in CR LF and a NUL byte, so the round trip also covers non-text
  // bytes. The rows repeat, so every kind must produce a file smaller than the input.
  for (int i = 0; i < 5000; ++i) content += "Liberty Navy, li_n_grp, [LN]\r\n" + std::to_string(i % 17) + '\0';
  const std::string in = dir_.File("in.txt");
  WriteBytes(in, content);
  const struct {
    const char* name;
    const char* signature;
  } kinds[] = {{"huffman", "ZTCP0001"}, {"lzss", "ZTCP0002"}, {"lzw", "ZTCP0003"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::string packed = dir_.File(std::string("packed.") + kind.name);
    ASSERT_EQ(Pack({"--kind", kind.name, in, packed}), kExitOk) << error_;
    const std::string file = ReadBytes(packed);
    // Each kind marks its container with its own 8-byte signature at the start of the file.
    EXPECT_EQ(file.substr(0, 8), kind.signature);
    EXPECT_LT(file.size(), content.size());
    const std::string out = dir_.File(std::string("out.") + kind.name);
    ASSERT_EQ(Unpack({packed, out}), kExitOk) << error_;
    EXPECT_TRUE(ReadBytes(out) == content);
  }
  // A plain file unpacks to itself; so does an empty one.
  ASSERT_EQ(Unpack({in, dir_.File("plain.out")}), kExitOk);
  EXPECT_TRUE(ReadBytes(dir_.File("plain.out")) == content);
  WriteBytes(dir_.File("empty"), "");
  ASSERT_EQ(Pack({"--kind", "lzw", dir_.File("empty"), dir_.File("empty.lzw")}), kExitOk);
  ASSERT_EQ(Unpack({dir_.File("empty.lzw"), dir_.File("empty.out")}), kExitOk);
  EXPECT_EQ(ReadBytes(dir_.File("empty.out")), "");
}

TEST_F(PackCommandsTest, PackReplacesAnExistingOutput) {
  const std::string in = dir_.File("in");
  const std::string out = dir_.File("out");
  WriteBytes(in, "new content");
  // The old output is far larger than the new content, so any leftover tail after the replacement
  // would show.
  WriteBytes(out, std::string(100000, 'o'));
  ASSERT_EQ(Pack({"--kind", "lzss", in, out}), kExitOk);
  // Input and output are the same path here, so the unpacked result must replace the packed file
  // it was read from.
  ASSERT_EQ(Unpack({out, out}), kExitOk);
  EXPECT_EQ(ReadBytes(out), "new content");
}

TEST_F(PackCommandsTest, FailuresExplainThemselvesAndLeaveTheOutputAlone) {
  const std::string in = dir_.File("in");
  const std::string out = dir_.File("out");
  WriteBytes(in, "content");
  WriteBytes(out, "old");
  const struct {
    const char* name;
    bool pack;
    std::vector<std::string> args;
    int status;
    const char* reason;
  } cases[] = {
      {"unknown kind", true, {"--kind", "zip", in, out}, kExitUsage, "unknown kind 'zip'"},
      {"no kind", true, {in, out}, kExitUsage, "usage"},
      {"kind without value", true, {in, out, "--kind"}, kExitUsage, "--kind needs"},
      {"missing input", true, {"--kind", "lzw", dir_.File("missing"), out}, kExitFailed, "cannot open"},
      {"unwritable output", true, {"--kind", "lzw", in, dir_.File("no/such/folder/out")}, kExitFailed,
       "cannot write"},
      {"unpack missing input", false, {dir_.File("missing"), out}, kExitFailed, "cannot open"},
      {"unpack one path", false, {in}, kExitUsage, "usage"},
      {"unpack unwritable output", false, {in, dir_.File("no/such/folder/out")}, kExitFailed, "cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.pack ? Pack(c.args) : Unpack(c.args), c.status);
    ExpectOneLineReason(c.reason);
    // The output was written as "old" before the loop, so every failing case, usage or I/O, must
    // leave those bytes alone.
    EXPECT_EQ(ReadBytes(out), "old");
  }
}

TEST_F(PackCommandsTest, UnpackRefusesAContainerThatDoesNotHoldItsStatedContent) {
  const std::string in = dir_.File("in");
  const std::string packed = dir_.File("packed");
  const std::string out = dir_.File("out");
  WriteBytes(in, std::string(5000, 'a') + "tail");
  WriteBytes(out, "old");
  ASSERT_EQ(Pack({"--kind", "huffman", in, packed}), kExitOk);
  std::string file = ReadBytes(packed);
  // The stated length one byte short, then one byte long, then the data cut.
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    std::string damaged = file;
    // Offset 8 is the first byte after the 8-byte signature.
    if (change == 0) damaged[8] = static_cast<char>(damaged[8] - 1);
    if (change == 1) damaged[8] = static_cast<char>(damaged[8] + 1);
    if (change == 2) damaged.resize(damaged.size() / 2);
    WriteBytes(packed, damaged);
    // Each damaged form must fail with "is damaged" and must not overwrite the existing output.
    EXPECT_EQ(Unpack({packed, out}), kExitFailed);
    ExpectOneLineReason("is damaged");
    EXPECT_EQ(ReadBytes(out), "old");
  }
}

}  // namespace
}  // namespace rm::cli
