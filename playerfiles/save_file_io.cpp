/*
 * Reads, checks and writes character save files. A file is read whole into a buffer and
 * fingerprinted with HashFileBytes. Its text is either plain or follows the four-byte header and
 * is XOR-masked per position, and it is split into lines. An output line list is written back
 * masked with that header, replacing the file through io. The same hash is taken over read and
 * written bytes, so a caller can compare a file's fingerprint at scan time with the one at write
 * time. ApplyMask's table is built once, on its first use.
 */
#include "playerfiles/save_file_io.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "streams/compressed_file.h"

namespace rm {
namespace {

constexpr char kScrambleKey[4] = {'T', 'a', 'r', 'n'};
constexpr char kScrambledHeader[4] = {'F', 'L', 'S', '1'};
constexpr uint32_t kHeaderSize = 4;

uint8_t MaskAt(uint32_t position) {
  // The or with 0x80 sets the top bit of every mask byte, so a masked text byte is never equal to
  // the plain byte.
  return static_cast<uint8_t>(((static_cast<uint8_t>(kScrambleKey[position % 4]) + (position & 0xFFu)) & 0xFFu) |
                              0x80u);
}

// The mask repeats every 256 positions (both the key index and the low byte of the
// position do), so whole blocks are masked from one table, which the compiler
// turns into wide XORs.
struct MaskTable {
  uint8_t mask[256];
  MaskTable() {
    // Position 257 has key index 1 and low byte 1, the same as position 1, so 256 entries cover
    // every position.
    for (uint32_t i = 0; i < 256; ++i) mask[i] = MaskAt(i);
  }
};

// XORs text[i] with the mask of position i, for every i.
void ApplyMask(char* text, std::size_t size) {
  static const MaskTable table;
  for (std::size_t block = 0; block < size; block += 256) {
    // The last block may be shorter: for 600 bytes the blocks are 256, 256 and 88 bytes, each
    // masked from table position 0.
    const std::size_t n = size - block < 256 ? size - block : 256;
    char* out = text + block;
    for (std::size_t j = 0; j < n; ++j) out[j] = static_cast<char>(out[j] ^ table.mask[j]);
  }
}

bool IsScrambled(std::string_view bytes) {
  return bytes.size() >= kHeaderSize && std::memcmp(bytes.data(), kScrambledHeader, kHeaderSize) == 0;
}

// Hands the lines of text to on_line: LF and NUL end a line, and characters after
// the last terminator form one more line.

uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

Status ReadSaveFile(ZTFileIO& io, const std::string& path, ByteBuffer* content, ParsedFileInfo* file) {
  *file = ParsedFileInfo();
  content->clear();
  ReadFileOptions options;
  options.max_bytes = io.MaxSaveFileBytes();
  options.links = LinkPolicy::kRefuse;
  ByteBuffer bytes;
  Status status = io.env().ReadFile(path, options, &bytes, &file->identity);
  if (status.ok()) status = ContentOfFileBytes(std::move(bytes), options.max_bytes, path, content, &file->container_kind);
  if (status.ok() && content->empty()) status = Status(Status::Code::kIOError, path + ": empty file");
  if (!status.ok()) {
    content->clear();
    *file = ParsedFileInfo();
    return status;
  }
  // The length and the fingerprint are those of the content as decoded, not of the bytes on disk.
  file->length = static_cast<uint32_t>(content->size());
  file->hash = HashFileBytes(ViewOf(*content));
  return status;
}

Status LoadFile(ZTFileIO& io, const std::string& path) {
  ByteBuffer content;
  ParsedFileInfo file;
  Status status = ReadSaveFile(io, path, &content, &file);
  // The load buffer is assigned even on failure, when content is empty, so stale data from an
  // earlier load never remains.
  io.LoadData().assign(content.data(), content.size());
  io.SetFileResult(status.ok(), file.length);
  io.SetLastStatus(status);
  return status;
}

std::size_t UnscrambleInPlace(ByteBuffer& content) {
  if (!IsScrambled(ViewOf(content))) return 0;
  // Mask positions count from the first text byte, not from the start of the file, matching
  // ScrambledFileBytes.
  ApplyMask(content.data() + kHeaderSize, content.size() - kHeaderSize);
  return kHeaderSize;
}

uint8_t UnscrambleByte(uint8_t byte, uint32_t position, bool scrambled) {
  return scrambled ? static_cast<uint8_t>(byte ^ MaskAt(position)) : byte;
}

uint8_t ScrambleByte(uint8_t byte, uint32_t position) { return static_cast<uint8_t>(byte ^ MaskAt(position)); }

std::string_view CharacterText(std::string_view bytes, std::string& scratch) {
  if (!IsScrambled(bytes)) return bytes;
  // The returned view points into scratch, so scratch must outlive every use of it.
  scratch.assign(bytes.substr(kHeaderSize));
  ApplyMask(scratch.data(), scratch.size());
  return scratch;
}

bool ForEachCharacterLine(std::string_view bytes, const CharacterLineSink& on_line) {
  if (bytes.size() < kMinCharacterFileSize) return false;
  // scratch lives until SplitCharacterLines returns, which keeps the views handed to on_line valid
  // during each call only.
  std::string scratch;
  SplitCharacterLines(CharacterText(bytes, scratch), on_line);
  return true;
}

bool ReadCharacterText(ZTFileIO& io, const std::string& path, const CharacterLineSink& on_line, uint32_t* length,
                       uint64_t* hash) {
  LoadFile(io, path);
  if (!io.FileOk()) return false;
  const std::string& data = io.LoadData();
  if (!ForEachCharacterLine(data, on_line)) return false;
  if (length != nullptr) *length = static_cast<uint32_t>(data.size());
  // The hash is taken over the loaded content, as in ReadSaveFile, so the two fingerprints of an
  // unchanged file are equal.
  if (hash != nullptr) *hash = HashFileBytes(data);
  return true;
}

uint64_t HashFileBytes(std::string_view bytes) {
  // Four independent lanes over 32-byte blocks, so that the multiplications of
  // one block do not wait for each other; then the lanes, the tail and the
  // length are mixed together.
  constexpr uint64_t kPrime = 0x9E3779B185EBCA87ULL;
  uint64_t lanes[4] = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL, 0x082EFA98EC4E6C89ULL};
  std::size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32) {
    for (int k = 0; k < 4; ++k) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i + 8 * k, 8);
      lanes[k] = (lanes[k] ^ word) * kPrime;
      lanes[k] ^= lanes[k] >> 29;
    }
  }
  // Seeding with the length makes contents that differ only in trailing zero bytes hash
  // differently.
  uint64_t h = bytes.size();
  for (uint64_t lane : lanes) h = Mix(h ^ lane);
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    h = Mix(h ^ word);
  }
  uint64_t tail = 0;
  for (std::size_t k = 0; i + k < bytes.size(); ++k) {
    tail |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[i + k])) << (8 * k);
  }
  // Mix(0) is 0, and the +1 keeps an empty tail from leaving h unmixed. Example: 40 bytes give one
  // 32-byte block, one 8-byte word and an empty tail.
  return Mix(h ^ Mix(tail + 1));
}

std::string ScrambledFileBytes(const ZTFileIO& io) {
  // Exact size: the header plus each line and its LF, so the single reserve avoids any
  // reallocation.
  std::size_t size = kHeaderSize;
  for (const std::string& line : io.OutputLines()) size += line.size() + 1;
  std::string bytes;
  bytes.reserve(size);
  bytes.append(kScrambledHeader, kHeaderSize);
  for (const std::string& line : io.OutputLines()) {
    bytes.append(line);
    bytes.push_back('\n');
  }
  // The header stays plain; only the text after it is masked.
  ApplyMask(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize);
  return bytes;
}

Status SaveScrambledFile(ZTFileIO& io, const std::string& path, const FileIdentity& expected,
                         uint64_t* written_hash) {
  if (io.OutputLines().empty() || path.empty()) return Status(Status::Code::kInvalidPath, "nothing to write");
  const std::string bytes = ScrambledFileBytes(io);
  Status written = SaveScrambledBytes(io, path, bytes, expected);
  // The hash covers the bytes as written, header included, for comparison with a later read.
  if (written.ok() && written_hash != nullptr) *written_hash = HashFileBytes(bytes);
  return written;
}

Status SaveScrambledBytes(ZTFileIO& io, const std::string& path, const std::string& bytes,
                          const FileIdentity& expected) {
  if (bytes.empty() || path.empty()) return Status(Status::Code::kInvalidPath, "nothing to write");
  ReplaceFileOptions options;
  options.links = LinkPolicy::kRefuse;
  // With a known identity, only that existing file is replaced; with an unknown one, the file may
  // be created.
  options.must_exist = expected.Known();
  options.expected = expected;
  Status written = io.WriteWholeFile(
      path, COMPRESS_NONE,
      [&bytes](CCompressedFile& stream) { stream.WriteData(bytes.data(), static_cast<uint32_t>(bytes.size())); },
      options);
  return written;
}

}  // namespace rm
