/*
 * Implements the stream base that every codec builds on: spotting a container by its eight-byte
 * signature, opening per mode with the header state set up, buffered byte traffic through one
 * 32000-byte buffer, and whole-block handoff to the bit readers and writers. Open must come first,
 * because it allocates the buffer and fixes m_nFilePos, m_nFileEnd and m_nHeaderPos. Written bytes
 * gather in the buffer and go to the file only when it fills or on FinishCodedStream, which
 * flushes and then seeks back to m_nHeaderPos to store the two lengths before closing. Two free
 * helpers decode a whole file held in memory and pick the stream class for a kind.
 */
#include "streams/compressed_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/memory_env.h"
#include "streams/huffman_file.h"
#include "streams/lzss_file.h"
#include "streams/lzw_file.h"
#include "streams/uncompressed_file.h"

namespace rm {
namespace {

// The index is the kind: COMPRESS_HUFFMAN 0, COMPRESS_LZSS 1, COMPRESS_LZW 2.
const char* const kSignatures[] = {"ZTCP0001", "ZTCP0002", "ZTCP0003"};

void StoreLe32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  out[2] = static_cast<uint8_t>(value >> 16);
  out[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t LoadLe32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
         static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace

const char* SignatureOf(int32_t kind) {
  if (kind < 0 || kind > 2) return nullptr;
  return kSignatures[kind];
}

// Uses a CFile of its own, so the caller's stream state is untouched; an unopenable file and one
// shorter than eight bytes both count as plain.
int32_t GetCompressionType(Env& env, const std::string& path) {
  CFile file(env);
  if (!file.Open(path, CFile::modeRead)) return COMPRESS_NONE;
  char head[8];
  uint32_t got = file.Read(head, sizeof head);
  file.Close();
  if (got < sizeof head) return COMPRESS_NONE;
  for (int32_t kind = 0; kind < 3; ++kind) {
    if (std::memcmp(head, kSignatures[kind], 8) == 0) return kind;
  }
  return COMPRESS_NONE;
}

bool CCompressedFile::Open(const std::string& path, uint32_t mode) {
  // The buffer comes first and is released on every failure path below, so a failed Open leaves no
  // buffer behind.
  m_pBuffer.reset(new (std::nothrow) uint8_t[kStreamBufferSize]);
  if (!m_pBuffer) return false;
  const bool reading = mode == modeRead;
  const bool appending = mode == modeWrite;
  const bool creating = mode == (modeCreate | modeWrite) || mode == (modeCreate | modeWrite | modeReplace);
  if (!reading && !appending && !creating) {
    m_pBuffer.reset();
    return false;
  }
  if (path.size() >= kMaxPathLength) {
    m_pBuffer.reset();
    return false;
  }
  // A created file keeps the kind set beforehand through SetKind; reading and appending take it
  // from the file's own signature.
  if (!creating) m_nType = GetCompressionType(env(), path);
  m_szPath = path;
  m_nCompressedLength = m_nFilePos = m_nFileEnd = m_nBufIndex = m_nBufCount = m_nUncompressedLength = 0;
  m_nHeaderPos = 8;
  m_nOpenMode = mode;
  m_bInputExhausted = false;
  if (!CFile::Open(path, mode)) {
    m_pBuffer.reset();
    return false;
  }
  // A file created now is empty; an existing one is as long as it is.
  const uint64_t length = creating ? 0 : GetLength();
  // Lengths past 4 GiB are clamped, because every position here is 32 bits.
  m_nFileEnd = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
  uint8_t lengths[8] = {};
  // An appended segment starts at the current end: its header position is there, and eight zero
  // bytes hold the place of its lengths until WriteHeaderLengths.
  if (appending) {
    m_nFilePos = static_cast<uint32_t>(Seek(0, end));
    m_nHeaderPos = m_nFilePos;
    CFile::Write(lengths, sizeof lengths);
    m_nFilePos += 8;
  } else if (creating) {
    // A plain created file gets no header at all.
    if (m_nType >= 0) {
      CFile::Write(kSignatures[m_nType], 8);
      CFile::Write(lengths, sizeof lengths);
    }
  } else if (m_nType < 0) {
    // A plain file's content is the file itself, so both lengths equal its size.
    m_nUncompressedLength = m_nCompressedLength = m_nFileEnd;
  } else {
    Seek(8, begin);
    // If the length field is cut short, both lengths stay 0.
    if (CFile::Read(lengths, sizeof lengths) == sizeof lengths) {
      m_nUncompressedLength = LoadLe32(lengths);
      m_nCompressedLength = LoadLe32(lengths + 4);
    }
    // The coded data follows the header; the reader counts from there.
    m_nFilePos = kContainerHeaderSize;
  }
  m_bOpen = 1;
  m_bCanRead = reading ? 1 : 0;
  m_bCanWrite = reading ? 0 : 1;
  // A mask of 0x80 means no bit is pending in either direction.
  m_nBitRack = 0;
  m_nBitMask = 0x80;
  return true;
}

// The codecs override this and WriteData; the base moves no content.
uint32_t CCompressedFile::Read(void*, uint32_t) { return 0; }

void CCompressedFile::WriteData(const void*, uint32_t) {}

bool CCompressedFile::Refill() {
  if (!m_bCanRead || m_nFilePos >= m_nFileEnd) return false;
  // Reads never go past m_nFileEnd, and m_nFilePos counts every byte taken from the file.
  uint32_t request = m_nFileEnd - m_nFilePos;
  if (request > kStreamBufferSize) request = kStreamBufferSize;
  uint32_t got = CFile::Read(m_pBuffer.get(), request);
  m_nFilePos += got;
  m_nBufIndex = 0;
  m_nBufCount = got;
  return got > 0;
}

uint32_t CCompressedFile::BufferedRead(uint8_t* out, uint32_t count) {
  if (!m_bCanRead) return 0;
  uint32_t done = 0;
  while (done < count) {
    // A short count is returned only once Refill finds nothing more.
    if (m_nBufCount == 0 && !Refill()) break;
    uint32_t take = count - done < m_nBufCount ? count - done : m_nBufCount;
    std::memcpy(out + done, m_pBuffer.get() + m_nBufIndex, take);
    m_nBufIndex += take;
    m_nBufCount -= take;
    done += take;
  }
  return done;
}

bool CCompressedFile::TakeCodedBytes(const uint8_t*& next, const uint8_t*& end) {
  if (m_nBufCount == 0 && !Refill()) {
    m_bInputExhausted = true;
    return false;
  }
  next = m_pBuffer.get() + m_nBufIndex;
  end = next + m_nBufCount;
  // Every buffered byte counts as consumed at once; the caller's pointers stay valid only until
  // the next Refill overwrites the buffer.
  m_nBufIndex += m_nBufCount;
  m_nBufCount = 0;
  return true;
}

void CCompressedFile::PutCodedBytes(const uint8_t* data, uint32_t count) {
  if (!m_bCanWrite) return;
  // Only the compressed length grows here; the codec's WriteData counts the content bytes.
  m_nCompressedLength += count;
  AppendToBuffer(data, count);
}

void CCompressedFile::FlushBuffer() {
  if (m_nBufCount == 0) return;
  CFile::Write(m_pBuffer.get(), m_nBufCount);
  m_nFilePos += m_nBufCount;
  // In write mode m_nBufCount is the fill level, and each flush lengthens the file.
  m_nFileEnd += m_nBufCount;
  m_nBufCount = 0;
}

void CCompressedFile::BufferedWrite(const uint8_t* data, uint32_t count) {
  if (!m_bCanWrite) return;
  // Only a plain stream counts content here, because its content bytes are its stored bytes.
  if (m_nType == COMPRESS_NONE) {
    m_nUncompressedLength += count;
    m_nCompressedLength += count;
  }
  AppendToBuffer(data, count);
}

void CCompressedFile::AppendToBuffer(const uint8_t* data, uint32_t count) {
  while (count > 0) {
    // A full buffer is flushed before the copy, never after it. For 40000 bytes into an empty
    // buffer, 32000 are copied, flushed, then 8000 are copied and stay buffered.
    if (m_nBufCount == kStreamBufferSize) FlushBuffer();
    uint32_t room = kStreamBufferSize - m_nBufCount;
    uint32_t take = count < room ? count : room;
    std::memcpy(m_pBuffer.get() + m_nBufCount, data, take);
    m_nBufCount += take;
    data += take;
    count -= take;
  }
}

void CCompressedFile::Close() {
  if (!m_bOpen) return;
  // In read mode any unread buffered bytes are simply dropped.
  if (m_pBuffer && m_bCanWrite) FlushBuffer();
  m_pBuffer.reset();
  CFile::Close();
  m_bOpen = m_bCanRead = m_bCanWrite = 0;
}

void CCompressedFile::WriteHeaderLengths() {
  uint8_t lengths[8];
  StoreLe32(lengths, m_nUncompressedLength);
  StoreLe32(lengths + 4, m_nCompressedLength);
  // Offset 8 for a created container, the segment start for an appended one.
  Seek(m_nHeaderPos, begin);
  CFile::Write(lengths, sizeof lengths);
}

void CCompressedFile::FinishCodedStream() {
  if (!m_bOpen) return;
  if (m_bCanWrite) {
    // The partial byte goes out with its unused low bits as zeros and is counted in the compressed
    // length.
    if (m_nBitMask != 0x80) {
      PutByte(static_cast<int>(m_nBitRack));
      m_nBitRack = 0;
      m_nBitMask = 0x80;
    }
    // The lengths are known now: the header takes them on the same handle
    // before the file is closed.
    if (m_pBuffer) FlushBuffer();
    // The flush must come before this seek; otherwise the buffered coded bytes would be written
    // over the header.
    WriteHeaderLengths();
  }
  CCompressedFile::Close();
}

uint32_t ReadStreamContent(CCompressedFile& stream, std::string& out, uint64_t max_bytes) {
  constexpr uint32_t kPiece = 1u << 20;
  // One byte beyond the limit shows that the content is larger than allowed.
  const uint32_t stated = static_cast<uint32_t>(std::min<uint64_t>(stream.UncompressedLength(), max_bytes + 1));
  out.clear();
  while (out.size() < stated) {
    const uint32_t piece = std::min<uint32_t>(kPiece, stated - static_cast<uint32_t>(out.size()));
    const std::size_t old_size = out.size();
    out.resize(old_size + piece);
    const uint32_t got = stream.Read(out.data() + old_size, piece);
    out.resize(old_size + got);
    if (got < piece) break;
  }
  return static_cast<uint32_t>(out.size());
}

Status ContentOfFileBytes(ByteBuffer bytes, uint64_t max_bytes, const std::string& path, ByteBuffer* content,
                          int32_t* kind) {
  int32_t found = COMPRESS_NONE;
  // Input shorter than eight bytes skips every comparison and stays plain.
  for (int32_t k = 0; k < 3 && bytes.size() >= 8; ++k) {
    if (std::memcmp(bytes.data(), kSignatures[k], 8) == 0) found = k;
  }
  if (kind != nullptr) *kind = found;
  if (found == COMPRESS_NONE) {
    *content = std::move(bytes);
    return Status::Ok();
  }
  content->clear();
  // The codecs read through the stream framework: give them the bytes as a file
  // in memory, so that the file on disk is read only once.
  MemoryEnv memory;
  const std::string name = "content";
  memory.SetFile(name, StringOf(bytes));
  // Drops the caller's copy so that the raw bytes are not held twice while decoding.
  bytes = ByteBuffer();
  // The non-empty name makes CreateCompressedFile read the signature again from the memory file,
  // which gives the same kind as found.
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(memory, name, found);
  if (!stream || !stream->Open(name, CFile::modeRead)) {
    return Status(Status::Code::kIOError, path + ": its compressed content cannot be read");
  }
  std::string decoded;
  // A read that reaches max_bytes + 1 proves the content too large.
  const bool too_large = ReadStreamContent(*stream, decoded, max_bytes) > max_bytes;
  stream->Close();
  content->assign(decoded.begin(), decoded.end());
  if (too_large) {
    content->clear();
    return Status(Status::Code::kTooLarge, path + ": its compressed content holds more than the " +
                                               std::to_string(max_bytes) + " bytes accepted");
  }
  return Status::Ok();
}

std::unique_ptr<CCompressedFile> CreateCompressedFile(Env& env, const std::string& path, int32_t kind) {
  // A file that cannot be opened yields -1 and so a plain stream.
  if (!path.empty()) kind = GetCompressionType(env, path);
  switch (kind) {
    case COMPRESS_HUFFMAN:
      return std::unique_ptr<CCompressedFile>(new (std::nothrow) CHuffmanFile(env));
    case COMPRESS_LZSS:
      return std::unique_ptr<CCompressedFile>(new (std::nothrow) CLzssFile(env));
    case COMPRESS_LZW:
      return std::unique_ptr<CCompressedFile>(new (std::nothrow) CLzwFile(env));
    default:
      return std::unique_ptr<CCompressedFile>(new (std::nothrow) CUncompressedFile(env));
  }
}

}  // namespace rm
