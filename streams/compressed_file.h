// CCompressedFile: the base of the stream family. A stream reads or writes the
// whole content of one file, either plain or behind a container header that names
// one of three codecs:
//
//   offset 0   8 bytes  signature "ZTCP0001" (Huffman), "ZTCP0002" (LZSS), "ZTCP0003" (LZW)
//   offset 8   4 bytes  uncompressed length, little-endian
//   offset 12  4 bytes  compressed length, little-endian
//   offset 16  n bytes  coded data
//
// The base owns the 32000-byte stream buffer, the buffered byte access and the
// bit primitives (most significant bit first) that the codecs share.
#ifndef ROSTERMILL_STREAMS_COMPRESSED_FILE_H_
#define ROSTERMILL_STREAMS_COMPRESSED_FILE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "streams/cfile.h"

namespace rm {

inline constexpr int32_t COMPRESS_NONE = -1;
inline constexpr int32_t COMPRESS_HUFFMAN = 0;
inline constexpr int32_t COMPRESS_LZSS = 1;
inline constexpr int32_t COMPRESS_LZW = 2;

inline constexpr uint32_t kStreamBufferSize = 32000;
inline constexpr uint32_t kContainerHeaderSize = 16;

// The eight signature characters of a codec kind (0, 1 or 2); null for others.
const char* SignatureOf(int32_t kind);

class CodedBitReader;
class CodedBitWriter;

class CCompressedFile : public CFile {
 public:
  explicit CCompressedFile(Env& env) : CFile(env) {}
  // Destroying a stream that is still open closes it with the base Close only:
  // a codec's end of data and header lengths are written by an explicit Close.
  ~CCompressedFile() override { CCompressedFile::Close(); }

  // Opens path with modeRead (0), modeWrite (1, appends a segment) or
  // modeCreate | modeWrite (0x1001). Reading and appending take the kind from the
  // file's own signature. Returns false for any other mode, when the file cannot
  // be opened, or when the buffer cannot be had; the stream is then not open.
  bool Open(const std::string& path, uint32_t mode) override;
  // Delivers up to count content bytes; fewer only at the end of the content.
  // The base delivers nothing.
  uint32_t Read(void* buffer, uint32_t count) override;
  // Appends count content bytes. The base does nothing.
  virtual void WriteData(const void* data, uint32_t count);
  // Finishes the stream: writes the buffered bytes (write modes), frees the
  // buffer and closes the file. Does nothing when the stream is not open.
  void Close() override;

  int32_t Type() const { return m_nType; }
  uint32_t UncompressedLength() const { return m_nUncompressedLength; }
  uint32_t CompressedLength() const { return m_nCompressedLength; }
  bool IsStreamOpen() const { return m_bOpen != 0; }

  // Byte and bit primitives shared by the codecs.
  // GetByte returns the next byte of the file (0-255), or -1 at its end.
  int GetByte() {
    if (m_nBufCount == 0 && !Refill()) return -1;
    --m_nBufCount;
    return m_pBuffer[m_nBufIndex++];
  }
  void PutByte(int value) {
    if (!m_bCanWrite) return;
    if (m_nBufCount == kStreamBufferSize) FlushBuffer();
    m_pBuffer[m_nBufCount++] = static_cast<uint8_t>(value);
    ++m_nCompressedLength;
  }
  void PutBit(int bit) {
    if (bit) m_nBitRack |= m_nBitMask;
    m_nBitMask >>= 1;
    if (m_nBitMask == 0) {
      PutByte(static_cast<int>(m_nBitRack));
      m_nBitRack = 0;
      m_nBitMask = 0x80;
    }
  }
  void PutBits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) PutBit((value >> i) & 1u);
  }
  // GetBit returns 0 once the file has no more coded bytes; InputExhausted()
  // then tells the codec that the bit was not in the file.
  int GetBit() {
    if (m_nBitMask == 0x80) {
      int byte = GetByte();
      if (byte < 0) {
        m_bInputExhausted = true;
        return 0;
      }
      m_nBitRack = static_cast<uint32_t>(byte);
    }
    int bit = (m_nBitRack & m_nBitMask) ? 1 : 0;
    m_nBitMask >>= 1;
    if (m_nBitMask == 0) m_nBitMask = 0x80;
    return bit;
  }
  uint32_t GetBits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 1) | static_cast<uint32_t>(GetBit());
    return value;
  }
  bool InputExhausted() const { return m_bInputExhausted; }

 protected:
  // Block access to the stream buffer for the codecs' bit readers and writers
  // (coded_bits.h), so that their inner loops touch no member per bit.
  //
  // Reading: hands out all unread bytes of the buffer, refilling it from the file
  // when it is empty, and counts them as consumed. The bytes stay valid until the
  // next call. Returns false (and sets InputExhausted) when the file has no more.
  bool TakeCodedBytes(const uint8_t*& next, const uint8_t*& end);
  // Writing: appends count coded bytes, exactly as count PutByte calls would.
  void PutCodedBytes(const uint8_t* data, uint32_t count);

  // For the codecs' Close, after they have emitted their end of data: writes the
  // pending bits as the last coded byte, runs the base Close and, in a write
  // mode, rewrites the two header lengths in place.
  void FinishCodedStream();
  // Sets the kind that Open uses for a created file.
  void SetKind(int32_t kind) { m_nType = kind; }
  bool IsWriting() const { return m_bCanWrite != 0; }

  // Buffered read and write of content or coded bytes (the plain stream's Read
  // and WriteData, and the codecs' byte access).
  uint32_t BufferedRead(uint8_t* out, uint32_t count);
  void BufferedWrite(const uint8_t* data, uint32_t count);

  std::unique_ptr<uint8_t[]> m_pBuffer;
  uint32_t m_nFilePos = 0;
  uint32_t m_nBufCount = 0;
  uint32_t m_nBufIndex = 0;
  uint32_t m_nFileEnd = 0;
  int32_t m_bOpen = 0;
  int32_t m_bCanRead = 0;
  int32_t m_bCanWrite = 0;
  int32_t m_nType = COMPRESS_NONE;
  uint32_t m_nBitRack = 0;
  uint32_t m_nBitMask = 0x80;
  uint32_t m_nHeaderPos = 8;
  std::string m_szPath;
  uint32_t m_nCompressedLength = 0;
  uint32_t m_nUncompressedLength = 0;
  uint32_t m_nOpenMode = 0;
  bool m_bInputExhausted = false;

 private:
  friend class CodedBitReader;
  friend class CodedBitWriter;

  bool Refill();
  void FlushBuffer();
  // Appends bytes to the buffer, flushing each full 32000 bytes to the file.
  void AppendToBuffer(const uint8_t* data, uint32_t count);
  void WriteHeaderLengths();
};

// The kind of an existing file by its first eight bytes: 0, 1 or 2 for the three
// signatures, -1 when the file cannot be opened, is shorter than eight bytes, or
// starts with anything else.
int32_t GetCompressionType(Env& env, const std::string& path);

// Reads the content of an open reading stream into out (replacing it), in pieces
// of 1 MiB, up to the length its header states but never more than max_bytes + 1
// bytes: memory follows the bytes that actually arrive, never the stated length.
// Returns the number of bytes read (above max_bytes when the content is larger).
uint32_t ReadStreamContent(CCompressedFile& stream, std::string& out, uint64_t max_bytes = 0xFFFFFFFFu);

// The content of a whole file from its bytes: decoded when they start with one of
// the three container signatures, the bytes themselves otherwise (*kind, when
// given, receives the kind: -1 for a plain file). A container whose content is
// larger than max_bytes is refused (kTooLarge) as soon as decoding passes that
// size, so that a small crafted file cannot make the program take gigabytes.
// path only names the file in messages.
Status ContentOfFileBytes(ByteBuffer bytes, uint64_t max_bytes, const std::string& path, ByteBuffer* content,
                          int32_t* kind = nullptr);

// A new, unopened stream. With a non-empty path the file's signature decides the
// class and kind is ignored; otherwise kind does: 0 Huffman, 1 LZSS, 2 LZW, any
// other value plain. Returns null when the object cannot be made.
std::unique_ptr<CCompressedFile> CreateCompressedFile(Env& env, const std::string& path, int32_t kind);

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_COMPRESSED_FILE_H_
