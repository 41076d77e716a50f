/*
 * Implements pack and unpack by moving whole file contents through memory. pack reads the input's
 * raw bytes, up to the container's 32-bit limit, and writes them through a compressed stream of
 * the chosen kind. unpack opens any file as a stream, reads its decoded content, checks it against
 * the length stated in the header, and writes it out as a plain file. Both write through
 * ZTFileIO::WriteWholeFile. Each helper calls Fail before it returns false, so the commands only
 * need to map false to kExitFailed.
 */
#include "app/cli/pack_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/cli/console_output.h"
#include "streams/compressed_file.h"
#include "streams/zt_file_io.h"

namespace rm::cli {
namespace {

// Content is moved in pieces of this size, so memory follows what is read.
constexpr uint32_t kPiece = 1u << 20;
// The largest content a 32-bit length field can hold: 4294967295 bytes.
constexpr uint64_t kMaxContent = 0xFFFFFFFFu;  // the container's length fields

struct KindName {
  const char* name;
  int32_t kind;
};
// The kinds that pack accepts. COMPRESS_NONE is absent, so PackCommand treats it as "unknown" and
// NameOfKind reports it as "plain".
constexpr KindName kKindNames[] = {{"huffman", COMPRESS_HUFFMAN}, {"lzss", COMPRESS_LZSS}, {"lzw", COMPRESS_LZW}};

const char* NameOfKind(int32_t kind) {
  for (const KindName& entry : kKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  return "plain";
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Reads the raw bytes of path into bytes. Returns false after a message.
bool ReadRawFile(Env& env, const std::string& path, std::string& bytes) {
  ReadFileOptions options;
  options.max_bytes = kMaxContent;
  ByteBuffer raw;
  Status status = env.ReadFile(path, options, &raw);
  // The bytes are copied even when the read fails; callers use them only when true is returned.
  bytes.assign(raw.data(), raw.size());
  // kTooLarge is checked before the general failure, so an oversized input gets its own message
  // naming the limit.
  if (status.code() == Status::Code::kTooLarge) {
    Fail(Quoted(path) + " is too large for a compressed file (4 GiB less one byte at most)");
    return false;
  }
  if (!status.ok()) {
    Fail("cannot open " + status.message());
    return false;
  }
  return true;
}

// Reads the whole content of a stream file into content. Returns false after a
// message when it cannot be opened or read, or when its coded data does not hold
// the length its header states.
bool ReadContent(Env& env, const std::string& path, std::string& content) {
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env, path, COMPRESS_NONE);
  if (!stream || !stream->Open(path, CFile::modeRead)) {
    Fail("cannot open " + Quoted(path));
    return false;
  }
  const uint32_t stated = stream->UncompressedLength();
  ReadStreamContent(*stream, content);
  char extra;
  // One more read after the content. If it returns a byte, the coded data decodes to more than the
  // header's length, and the file counts as damaged.
  const bool more = stream->Read(&extra, 1) > 0;
  const bool failed = stream->Failed();
  stream->Close();
  // A read failure is reported before the length checks, since the byte counts then mean nothing.
  if (failed) {
    Fail("cannot read " + Quoted(path));
    return false;
  }
  if (more) {
    Fail(Quoted(path) + " is damaged: its data holds more than the " + std::to_string(stated) +
         " content bytes its header states");
    return false;
  }
  // Fewer bytes than stated means the coded data ended early, for example a header stating 1000
  // bytes with only 600 decoded.
  if (content.size() < stated) {
    Fail(Quoted(path) + " is damaged: its header states " + std::to_string(stated) + " content bytes, its data holds " +
         std::to_string(content.size()));
    return false;
  }
  return true;
}

// Writes content to path atomically through a stream of kind. Returns false
// after a message.
bool WriteContent(Env& env, const std::string& path, int32_t kind, const std::string& content) {
  ZTFileIO io(env);
  const Status written = io.WriteWholeFile(path, kind, [&content](CCompressedFile& stream) {
    // Writes pieces of at most kPiece (1 MiB) each; 2.5 MiB of content goes out as 1 MiB, 1 MiB
    // and 0.5 MiB. The cast cannot lose bits, since a piece is never larger than kPiece.
    for (std::size_t at = 0; at < content.size(); at += kPiece) {
      const uint32_t piece = static_cast<uint32_t>(std::min<std::size_t>(kPiece, content.size() - at));
      stream.WriteData(content.data() + at, piece);
    }
  });
  if (!written.ok()) Fail("cannot write " + written.message());
  return written.ok();
}

// Used only for the success message: a file that cannot be opened, or that has a negative length,
// reports 0.
uint64_t FileSize(Env& env, const std::string& path) {
  std::unique_ptr<File> file = env.OpenFile(path, FileMode::kRead);
  const int64_t length = file ? file->Length() : -1;
  return length < 0 ? 0 : static_cast<uint64_t>(length);
}

}  // namespace

int PackCommand(Env& env, const CommonOptions& options, const std::vector<std::string>& args) {
  std::string kind_name;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // --kind is taken here from the raw args. Every other word, even one that starts with '-',
    // counts as a path.
    if (args[i] == "--kind") {
      if (i + 1 >= args.size()) {
        Fail("--kind needs huffman, lzss or lzw");
        return kExitUsage;
      }
      kind_name = args[++i];
    } else {
      paths.push_back(args[i]);
    }
  }
  // Requires both --kind and exactly two paths. If --kind is given more than once, the last value
  // wins.
  if (kind_name.empty() || paths.size() != 2) {
    Fail("usage: rostermill pack --kind huffman|lzss|lzw IN OUT");
    return kExitUsage;
  }
  int32_t kind = COMPRESS_NONE;
  for (const KindName& entry : kKindNames) {
    // A name that matches nothing leaves kind at COMPRESS_NONE, which is then reported as unknown.
    if (kind_name == entry.name) kind = entry.kind;
  }
  if (kind == COMPRESS_NONE) {
    Fail("unknown kind " + Quoted(kind_name) + " (huffman, lzss or lzw)");
    return kExitUsage;
  }
  std::string content;
  if (!ReadRawFile(env, paths[0], content)) return kExitFailed;
  if (!WriteContent(env, paths[1], kind, content)) return kExitFailed;
  if (!options.quiet) {
    Print("%s: %zu bytes packed as %s into %s: %llu bytes\n", paths[0].c_str(), content.size(),
                NameOfKind(kind), paths[1].c_str(), static_cast<unsigned long long>(FileSize(env, paths[1])));
  }
  return kExitOk;
}

int UnpackCommand(Env& env, const CommonOptions& options, const std::vector<std::string>& args) {
  if (args.size() != 2) {
    Fail("usage: rostermill unpack IN OUT");
    return kExitUsage;
  }
  // The kind is read first only to name it in the message; ReadContent reads any kind.
  const int32_t kind = GetCompressionType(env, args[0]);
  std::string content;
  if (!ReadContent(env, args[0], content)) return kExitFailed;
  if (!WriteContent(env, args[1], COMPRESS_NONE, content)) return kExitFailed;
  if (!options.quiet) {
    Print("%s: %s, %zu bytes unpacked into %s\n", args[0].c_str(), NameOfKind(kind), content.size(),
                args[1].c_str());
  }
  return kExitOk;
}

}  // namespace rm::cli
