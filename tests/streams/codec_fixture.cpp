/*
 * Builds the codec fixture. BitPacker and Bytes make coded data by hand, and Container wraps it in
 * the header a compressed stream writes. CodecTest runs content through the real stream classes on
 * disk: Encode writes through a stream of the given kind and returns the file's bytes. Decode
 * stores given bytes and reads them back through the stream the factory picks for that file.
 * ExpectKnownCodings ties the two together. Each call takes a new file name numbered by files_, so
 * no call reads another's output.
 */
#include "tests/streams/codec_fixture.h"

#include <vector>

#include "streams/compressed_file.h"

namespace rm::test {

// Because used_ starts at 8, the first bit opens a new byte, and each bit lands at 0x80 >> used_.
// Example: Put(0b101, 3) on an empty packer gives 0xA0 with used_ at 3.
BitPacker& BitPacker::Put(uint32_t value, int width) {
  for (int bit = width - 1; bit >= 0; --bit) {
    if (used_ == 8) {
      bytes_.push_back('\0');
      used_ = 0;
    }
    if ((value >> bit) & 1u) bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> used_));
    ++used_;
  }
  return *this;
}

std::string BitPacker::Bytes() const { return bytes_; }

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

std::string Container(int32_t kind, uint32_t content_length, const std::string& coded) {
  std::string file = SignatureOf(kind);
  // Each length takes four bytes, least significant first, so a length of 7 becomes 07 00 00 00.
  const uint32_t lengths[2] = {content_length, static_cast<uint32_t>(coded.size())};
  for (uint32_t length : lengths) {
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<char>((length >> shift) & 0xFF));
  }
  return file + coded;
}

CodecTest::CodecTest() : env_(CreatePlatformEnv()) {}

std::string CodecTest::Encode(int32_t kind, std::string_view content, std::size_t piece) {
  const std::string path = dir_.File("encoded" + std::to_string(files_++));
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(*env_, std::string(), kind);
  EXPECT_TRUE(stream && stream->Open(path, CFile::modeCreate | CFile::modeWrite));
  if (!stream) return std::string();
  // A piece of 0 means one WriteData of the whole content. Empty content still gets a step of 1 so
  // the loop can end, and then nothing is written.
  if (piece == 0) piece = content.size() == 0 ? 1 : content.size();
  for (std::size_t at = 0; at < content.size(); at += piece) {
    std::string_view part = content.substr(at, piece);
    stream->WriteData(part.data(), static_cast<uint32_t>(part.size()));
  }
  stream->Close();
  EXPECT_FALSE(stream->Failed());
  return ReadBytes(path);
}

std::string CodecTest::Decode(const std::string& file, uint32_t count) {
  const std::string path = dir_.File("decoded" + std::to_string(files_++));
  WriteBytes(path, file);
  // The file's signature, not COMPRESS_NONE, picks the codec here.
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(*env_, path, COMPRESS_NONE);
  EXPECT_TRUE(stream && stream->Open(path, CFile::modeRead));
  if (!stream) return std::string();
  std::string content;
  std::vector<char> buffer(count);
  for (;;) {
    uint32_t got = stream->Read(buffer.data(), count);
    EXPECT_LE(got, count);
    // A read that gives more than count ends the loop, like one that gives nothing, once EXPECT_LE
    // has recorded it.
    if (got == 0 || got > count) break;
    content.append(buffer.data(), got);
    // No test content is this long: a decoder that does not stop is caught here.
    if (content.size() > (64u << 20)) {
      ADD_FAILURE() << "decoding does not end";
      break;
    }
  }
  // A read after the end must give zero bytes.
  EXPECT_EQ(stream->Read(buffer.data(), count), 0u) << "a read after the end delivered bytes";
  stream->Close();
  return content;
}

void CodecTest::ExpectKnownCodings(int32_t kind, std::initializer_list<KnownCoding> codings) {
  for (const KnownCoding& c : codings) {
    SCOPED_TRACE(c.name);
    // Each file is decoded twice: in reads of 32000 bytes and a byte at a time.
    const std::string file = Encode(kind, c.content);
    EXPECT_EQ(file, Container(kind, static_cast<uint32_t>(c.content.size()), c.coded));
    EXPECT_EQ(Decode(file), c.content);
    EXPECT_EQ(Decode(file, 1), c.content);
  }
}

}  // namespace rm::test
