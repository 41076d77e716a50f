#include "streams/compressed_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/fault_injecting_env.h"
#include "streams/uncompressed_file.h"
#include "streams/zt_file_io.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm {
namespace {

class CompressedFileTest : public ::testing::Test {
 protected:
  test::TestEnv env_;
  test::TempDir dir_;
};

TEST_F(CompressedFileTest, SignatureProbe) {
  struct Case {
    std::string bytes;
    int32_t kind;
  } cases[] = {
      {"ZTCP0001", COMPRESS_HUFFMAN},
      {"ZTCP0002rest", COMPRESS_LZSS},
      {"ZTCP0003", COMPRESS_LZW},
      {"ZTCP000", COMPRESS_NONE},   // seven bytes
      {"ZTCP0004", COMPRESS_NONE},  // eighth byte matches none
      {"ztcp0001", COMPRESS_NONE},
      {"", COMPRESS_NONE},
  };
  for (const Case& c : cases) {
    std::string path = dir_.File("probe");
    test::WriteBytes(path, c.bytes);
    EXPECT_EQ(GetCompressionType(env_, path), c.kind) << c.bytes;
  }
  EXPECT_EQ(GetCompressionType(env_, dir_.File("missing")), COMPRESS_NONE);
}

TEST_F(CompressedFileTest, PathWinsOverKind) {
  std::string path = dir_.File("plain.txt");
  test::WriteBytes(path, "plain content");
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env_, path, COMPRESS_HUFFMAN);
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->Open(path, CFile::modeRead));
  EXPECT_EQ(stream->Type(), COMPRESS_NONE);
  EXPECT_EQ(stream->UncompressedLength(), 13u);
}

// A plain read around the 32000-byte buffer: every byte arrives, in order, for
// reads of any size.
TEST_F(CompressedFileTest, PlainReadAcrossBufferBoundary) {
  for (uint32_t size : {0u, 1u, 31999u, 32000u, 32001u, 70001u}) {
    std::string content(size, '\0');
    for (uint32_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7 + 3);
    std::string path = dir_.File("plain.bin");
    test::WriteBytes(path, content);
    for (uint32_t piece : {1u, 7u, 32000u, 100000u}) {
      CUncompressedFile stream(env_);
      ASSERT_TRUE(stream.Open(path, CFile::modeRead));
      EXPECT_EQ(stream.UncompressedLength(), size);
      std::string got;
      std::string buffer(piece, '\0');
      uint32_t n;
      while ((n = stream.Read(buffer.data(), piece)) > 0) got.append(buffer, 0, n);
      EXPECT_EQ(got, content) << "size " << size << " piece " << piece;
      EXPECT_EQ(stream.Read(buffer.data(), piece), 0u);
    }
  }
}

TEST_F(CompressedFileTest, PlainWriteHasNoHeader) {
  std::string path = dir_.File("out.bin");
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env_, "", COMPRESS_NONE);
  ASSERT_TRUE(stream->Open(path, CFile::modeCreate | CFile::modeWrite));
  std::string content(70000, 'x');
  content[0] = 'Z';
  stream->WriteData(content.data(), 10);
  stream->WriteData(content.data() + 10, static_cast<uint32_t>(content.size() - 10));
  EXPECT_EQ(stream->UncompressedLength(), 70000u);
  stream->Close();
  EXPECT_FALSE(stream->Failed());
  EXPECT_EQ(test::ReadBytes(path), content);
}

// Mode 1 appends a segment: its two lengths, then the stream's data, after the
// file's end. A reader of the file does not visit it.
TEST_F(CompressedFileTest, AppendModeAddsASegmentAfterTheFile) {
  // A plain stream: eight zero bytes (a plain stream writes no lengths), then
  // the content.
  const std::string plain = dir_.File("plain.txt");
  test::WriteBytes(plain, "abc");
  {
    std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env_, plain, COMPRESS_NONE);
    ASSERT_TRUE(stream->Open(plain, CFile::modeWrite));
    stream->WriteData("xyz", 3);
    stream->Close();
    EXPECT_FALSE(stream->Failed());
  }
  EXPECT_EQ(test::ReadBytes(plain), std::string("abc") + std::string(8, '\0') + "xyz");

  // A coded file: the segment's lengths are written when it closes, and the
  // file still reads as its first content.
  const std::string coded = dir_.File("coded.lzw");
  {
    std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env_, "", COMPRESS_LZW);
    ASSERT_TRUE(stream->Open(coded, CFile::modeCreate | CFile::modeWrite));
    stream->WriteData("first content", 13);
    stream->Close();
  }
  const std::string before = test::ReadBytes(coded);
  {
    std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env_, coded, COMPRESS_NONE);
    ASSERT_TRUE(stream->Open(coded, CFile::modeWrite));
    EXPECT_EQ(stream->Type(), COMPRESS_LZW) << "the file's signature decides";
    stream->WriteData("the appended segment", 20);
    stream->Close();
    EXPECT_FALSE(stream->Failed());
  }
  const std::string after = test::ReadBytes(coded);
  ASSERT_GT(after.size(), before.size() + 8);
  EXPECT_EQ(after.substr(0, before.size()), before);
  const std::string segment = after.substr(before.size());
  auto le32 = [&segment](std::size_t at) {
    uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = (value << 8) | static_cast<uint8_t>(segment[at + k]);
    return value;
  };
  EXPECT_EQ(le32(0), 20u);
  EXPECT_EQ(le32(4), segment.size() - 8);
  // The segment with a container header of its own reads as the appended text.
  test::WriteBytes(dir_.File("segment.lzw"), std::string("ZTCP0003") + segment);
  ZTFileIO io(env_);
  EXPECT_EQ(io.ReadTextFile(dir_.File("segment.lzw")), "the appended segment");
  EXPECT_EQ(io.ReadTextFile(coded), "first content");
}

TEST_F(CompressedFileTest, OpenRefusesUnknownModesAndLongPaths) {
  std::string path = dir_.File("never");
  CUncompressedFile stream(env_);
  EXPECT_FALSE(stream.Open(path, 0x1000));
  EXPECT_FALSE(stream.Open(path, 2));
  EXPECT_FALSE(test::Exists(path));
  EXPECT_FALSE(stream.IsStreamOpen());
  char byte;
  EXPECT_EQ(stream.Read(&byte, 1), 0u);

  // Folders of 100-character names, so that only the whole path is long.
  std::string folder = dir_.path();
  while (folder.size() < 850) {
    folder += std::string(100, 'd') + kPathSeparator;
    std::filesystem::create_directory(folder);
  }
  std::string at_limit = folder + std::string(999 - folder.size(), 'f');
  ASSERT_EQ(at_limit.size(), 999u);
  EXPECT_TRUE(stream.Open(at_limit, CFile::modeCreate | CFile::modeWrite));
  stream.Close();
  std::string too_long = at_limit + "g";
  EXPECT_FALSE(stream.Open(too_long, CFile::modeCreate | CFile::modeWrite));
  EXPECT_FALSE(test::Exists(too_long));
}

TEST_F(CompressedFileTest, BitPrimitivesAreMostSignificantFirst) {
  std::string path = dir_.File("bits");
  // Kind 0 only to get a stream that writes the header; the bits go through the
  // base primitives.
  CUncompressedFile writer(env_);
  ASSERT_TRUE(writer.Open(path, CFile::modeCreate | CFile::modeWrite));
  writer.PutBits(0b101, 3);
  writer.PutBits(0x1F, 5);  // completes the first byte: 1011 1111
  writer.PutBit(1);         // pending bit, written by hand below
  writer.PutBits(0, 7);
  writer.Close();
  EXPECT_EQ(test::ReadBytes(path), std::string("\xBF\x80", 2));

  CUncompressedFile reader(env_);
  ASSERT_TRUE(reader.Open(path, CFile::modeRead));
  EXPECT_EQ(reader.GetBits(3), 0b101u);
  EXPECT_EQ(reader.GetBits(6), 0b111111u);
  EXPECT_EQ(reader.GetBits(7), 0u);
  EXPECT_FALSE(reader.InputExhausted());
  EXPECT_EQ(reader.GetBit(), 0);
  EXPECT_TRUE(reader.InputExhausted());
}

}  // namespace
}  // namespace rm
