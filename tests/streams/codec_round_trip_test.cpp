// Every codec over a table of contents: the content comes back whatever the
// read count, the file does not depend on how the content was split into
// WriteData calls, and a file cut short decodes to a prefix of the content.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "streams/compressed_file.h"
#include "streams/huffman_file.h"
#include "streams/lzss_file.h"
#include "streams/lzw_file.h"
#include "streams/zt_file_io.h"
#include "tests/streams/codec_fixture.h"
#include "tests/streams/sample_content.h"

namespace rm::test {
namespace {

struct Content {
  const char* name;
  std::string bytes;
};

// Each byte value from 0 to 255 appears once, so every literal is coded at least once.
std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

// The contents are built once, in a function-local static, on the first call, and every test
// shares them.
const std::vector<Content>& Contents() {
  static const std::vector<Content> contents = {
      {"empty", ""},
      {"one byte", "\x7f"},
      {"all byte values", AllByteValues()},
      {"100000 equal bytes", std::string(100000, 'e')},
      // Long enough for LZW's widths up to 15 bits and two dictionary resets.
      {"random bytes", RandomBytes(100000, 11)},
      {"text", SampleText(120000, 12)},
      {"binary records", BinaryRecords(50000, 13)},
  };
  return contents;
}

const int32_t kCodecs[] = {COMPRESS_HUFFMAN, COMPRESS_LZSS, COMPRESS_LZW};

class CodecRoundTripTest : public CodecTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CodecRoundTripTest, ContentComesBackWithEveryReadCount) {
  for (const Content& content : Contents()) {
    SCOPED_TRACE(content.name);
    const std::string file = Encode(GetParam(), content.bytes);
    ASSERT_GE(file.size(), kContainerHeaderSize);
    EXPECT_EQ(file.substr(0, 8), SignatureOf(GetParam()));
    // whole is the content's size, or 1 for empty content, so the read count is never zero.
    const uint32_t whole = content.bytes.empty() ? 1u : static_cast<uint32_t>(content.bytes.size());
    // The counts are single bytes, an odd 7, a small 16, the 32000 default and the whole content
    // in one read.
    for (uint32_t count : {1u, 7u, 16u, 32000u, whole}) {
      SCOPED_TRACE(count);
      EXPECT_TRUE(Decode(file, count) == content.bytes);
    }
  }
}

TEST_P(CodecRoundTripTest, FileDoesNotDependOnHowTheContentIsSplit) {
  for (const Content& content : Contents()) {
    SCOPED_TRACE(content.name);
    const std::string whole = Encode(GetParam(), content.bytes);
    // Pieces of 1, 7, 17, 4096 and 32001 must each give exactly the file that one single write
    // gives.
    for (std::size_t piece : {1u, 7u, 17u, 4096u, 32001u}) {
      SCOPED_TRACE(piece);
      EXPECT_TRUE(Encode(GetParam(), content.bytes, piece) == whole);
    }
  }
}

TEST_P(CodecRoundTripTest, FileCutShortDecodesToAPrefix) {
  const std::string content = SampleText(20000, 21);
  const std::string file = Encode(GetParam(), content);
  const std::size_t header = kContainerHeaderSize;
  // The cuts keep only the header, the header plus one coded byte, a third of the file, and all
  // but the last byte.
  for (std::size_t keep : {header, header + 1, file.size() / 3, file.size() - 1}) {
    SCOPED_TRACE(keep);
    const std::string decoded = Decode(file.substr(0, keep), 100);
    // The last byte may hold only end-of-data bits.
    if (keep < file.size() - 1) {
      EXPECT_LT(decoded.size(), content.size());
    }
    // Whatever is decoded must match the start of the content, so a cut file may lose bytes but
    // never give wrong ones.
    EXPECT_TRUE(content.compare(0, decoded.size(), decoded) == 0);
  }
}

TEST_P(CodecRoundTripTest, OverstatedLengthDeliversOnlyTheContent) {
  const std::string content = SampleText(3000, 22);
  std::string file = Encode(GetParam(), content);
  // Bytes 8 to 11 are the uncompressed length that follows the eight-byte signature.
  file[8] = file[9] = file[10] = file[11] = '\xff';  // claims 4 GiB
  // Decoding must stop where the coded data ends, not where the length claims.
  EXPECT_EQ(Decode(file), content);
}

std::string CodecName(const ::testing::TestParamInfo<int32_t>& info) {
  static const char* const kNames[] = {"Huffman", "Lzss", "Lzw"};
  return kNames[info.param];
}

// Each TEST_P runs once for each codec in kCodecs.
INSTANTIATE_TEST_SUITE_P(Codecs, CodecRoundTripTest, ::testing::ValuesIn(kCodecs), CodecName);

class CodecFactoryTest : public CodecTest {};

TEST_F(CodecFactoryTest, SignatureOfAnExistingFilePicksTheCodec) {
  for (int32_t kind : kCodecs) {
    SCOPED_TRACE(kind);
    const std::string path = dir_.File("kind" + std::to_string(kind));
    WriteBytes(path, Encode(kind, "content"));
    // The file's signature wins over the kind given.
    std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env(), path, COMPRESS_NONE);
    ASSERT_TRUE(stream);
    switch (kind) {
      case COMPRESS_HUFFMAN: EXPECT_TRUE(dynamic_cast<CHuffmanFile*>(stream.get())); break;
      case COMPRESS_LZSS: EXPECT_TRUE(dynamic_cast<CLzssFile*>(stream.get())); break;
      // LZW is the only kind left in kCodecs, so it takes the default.
      default: EXPECT_TRUE(dynamic_cast<CLzwFile*>(stream.get())); break;
    }
    ASSERT_TRUE(stream->Open(path, CFile::modeRead));
    EXPECT_EQ(stream->Type(), kind);
    // "content" is 7 bytes long.
    EXPECT_EQ(stream->UncompressedLength(), 7u);
  }
}

TEST_F(CodecFactoryTest, ReadTextFileDecodesEverySignature) {
  const std::string text = SampleText(70000, 31);
  ZTFileIO io(env());
  for (int32_t kind : {COMPRESS_NONE, COMPRESS_HUFFMAN, COMPRESS_LZSS, COMPRESS_LZW}) {
    SCOPED_TRACE(kind);
    const std::string path = dir_.File("text" + std::to_string(kind));
    // The COMPRESS_NONE case writes the text raw, so ReadTextFile must also take files that carry
    // no signature.
    WriteBytes(path, kind == COMPRESS_NONE ? text : Encode(kind, text));
    EXPECT_TRUE(io.ReadTextFile(path) == text);
    EXPECT_TRUE(io.FileOk());
  }
}

TEST_F(CodecFactoryTest, ReadTextFileTakesOnlyWhatTheStreamHolds) {
  // A container that claims far more content than its coded bytes hold.
  ZTFileIO io(env());
  for (int32_t kind : kCodecs) {
    SCOPED_TRACE(kind);
    std::string file = Encode(kind, "short");
    // Byte 11 is the most significant byte of the uncompressed length; 0x7f there claims over two
    // billion bytes.
    file[11] = '\x7f';
    const std::string path = dir_.File("claim" + std::to_string(kind));
    WriteBytes(path, file);
    EXPECT_EQ(io.ReadTextFile(path), "short");
  }
}

TEST_F(CodecFactoryTest, StreamThatIsNotOpenDoesNothing) {
  for (int32_t kind : kCodecs) {
    SCOPED_TRACE(kind);
    // The empty path gives a stream that is never opened, so the write and read below must do
    // nothing.
    std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env(), std::string(), kind);
    ASSERT_TRUE(stream);
    char buffer[4];
    stream->WriteData("abc", 3);
    EXPECT_EQ(stream->Read(buffer, sizeof buffer), 0u);
    stream->Close();
    // Opened for reading, a stream writes nothing.
    const std::string path = dir_.File("read" + std::to_string(kind));
    const std::string file = Encode(kind, "xyz");
    WriteBytes(path, file);
    // Once opened for reading, the stream must ignore writes, and the file keeps its encoded
    // bytes.
    ASSERT_TRUE(stream->Open(path, CFile::modeRead));
    stream->WriteData("abc", 3);
    stream->Close();
    EXPECT_EQ(ReadBytes(path), file);
  }
}

}  // namespace
}  // namespace rm::test
