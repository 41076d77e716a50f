/*
 * Implements ZTFileIO's reads, text walking and saves. Reads go through Env::ReadFile and
 * ContentOfFileBytes and record their outcome in file_ok_, length_ and last_status_. ReadToken,
 * ReadLine and SkipEmptyLine share one cursor over the text that SetParseText installs, so
 * SetParseText must come first. Saves turn the output line list into bytes and pass them, through
 * a writer callback, to WriteWholeFile, which opens a stream of the requested kind and commits the
 * replacement after Close.
 */
#include "streams/zt_file_io.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "streams/text_numbers.h"

namespace rm {

bool ZTFileIO::FileHolds(const std::string& path, std::string_view bytes) {
  ReadFileOptions options;
  options.max_bytes = bytes.size();
  ByteBuffer current;
  // Any failed read counts as a difference, so the caller goes on to write.
  return env_.ReadFile(path, options, &current).ok() && ViewOf(current) == bytes;
}

bool ZTFileIO::FileExists(const std::string& path) {
  const Status status = env_.ProbeFile(path);
  switch (status.code()) {
    case Status::Code::kOk: return true;
    case Status::Code::kNotFound:
    case Status::Code::kNotRegularFile:
    case Status::Code::kInvalidPath: return false;
    // Any other code answers true, so that no caller removes or overwrites a file just because its
    // existence could not be told.
    default: return true;
  }
}

std::string ZTFileIO::ReadTextFile(const std::string& path) {
  // Reset first, so that every early return leaves FileOk() false and Length() 0.
  file_ok_ = false;
  length_ = 0;
  ByteBuffer bytes;
  last_status_ = env_.ReadFile(path, ReadFileOptions(), &bytes);
  if (!last_status_.ok()) return std::string();
  ByteBuffer content;
  last_status_ = ContentOfFileBytes(std::move(bytes), kDefaultMaxReadBytes, path, &content);
  if (!last_status_.ok()) return std::string();
  // Length() is counted before the cut at a zero byte, so for "ab\0cd" it is 5 while the text is
  // "ab".
  length_ = static_cast<uint32_t>(content.size());
  if (content.empty()) return std::string();
  std::string_view text = ViewOf(content);
  // With no zero byte, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));  // a zero byte ends the text
  file_ok_ = true;
  return std::string(text);
}

void ZTFileIO::SetParseText(std::string text) {
  parse_text_ = std::move(text);
  cursor_ = 0;
  reads_past_end_ = 0;
}

std::string ZTFileIO::ReadToken() {
  // Counted only when a call starts at the end: for "a,b" the reads give "a" and "b", and only a
  // third read counts.
  if (cursor_ >= parse_text_.size()) ++reads_past_end_;
  std::string field;
  while (cursor_ < parse_text_.size()) {
    char c = parse_text_[cursor_++];
    // For "x,\r\ny" the fields are "x", "" and "y".
    if (c == '\r') continue;
    if (c == '\n' || c == ',') break;
    field.push_back(c);
  }
  return field;
}

bool ZTFileIO::SkipEmptyLine() {
  std::size_t at = cursor_;
  while (at < parse_text_.size() && parse_text_[at] == '\r') ++at;
  if (at >= parse_text_.size() || parse_text_[at] != '\n') return false;
  cursor_ = at + 1;
  return true;
}

std::string ZTFileIO::ReadLine() {
  if (cursor_ >= parse_text_.size()) ++reads_past_end_;
  std::string line;
  bool comment = false;
  while (cursor_ < parse_text_.size()) {
    char c = parse_text_[cursor_++];
    if (c == '\n') break;
    // After a ';' the characters are still consumed up to the line feed, so "a,b ; note\n" gives
    // "a,b ".
    if (c == '\r' || comment) continue;
    if (c == ';') {
      comment = true;
      continue;
    }
    line.push_back(c);
  }
  return line;
}

float ZTFileIO::ReadFloat() { return static_cast<float>(TextToDouble(ReadToken())); }

uint32_t ZTFileIO::ReadUInt() { return TextToUInt(ReadToken()); }

void ZTFileIO::AddOutputLine(std::string_view line) {
  if (line.empty() || output_count_ >= kMaxOutputLines) return;
  // A new string is made only when the list outgrows every string kept from earlier builds; assign
  // keeps an old string's capacity.
  if (output_count_ == output_lines_.size()) output_lines_.emplace_back();
  output_lines_[output_count_++].assign(line);
}

Status ZTFileIO::WriteWholeFile(const std::string& path, int32_t kind,
                                const std::function<void(CCompressedFile& stream)>& write,
                                const ReplaceFileOptions& options) {
  file_ok_ = false;
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env_, std::string(), kind);
  if (!stream) {
    env_.ShowMessage("Couldn't create save file.");
    last_status_ = Status(Status::Code::kIOError, path + ": Couldn't create save file.");
    return last_status_;
  }
  stream->SetReplaceOptions(options);
  if (!stream->Open(path, CFile::modeCreate | CFile::modeWrite | CFile::modeReplace)) {
    last_status_ = stream->LastStatus();
    return last_status_;
  }
  write(*stream);
  // Length() reports the uncompressed bytes the callback wrote, not the size on disk.
  const uint32_t written = stream->UncompressedLength();
  stream->Close();
  last_status_ = stream->CommitReplacement();
  if (!last_status_.ok()) return last_status_;
  length_ = written;
  file_ok_ = true;
  return last_status_;
}

bool ZTFileIO::SaveTextFile(const std::string& path, int32_t kind) {
  if (output_count_ == 0 || path.empty()) return false;
  std::string text;
  for (const std::string& line : OutputLines()) {
    for (char c : line) {
      // Zero characters are dropped because ReadTextFile would stop at the first one.
      if (c != '\0') text.push_back(c);
    }
    text.push_back('\n');
  }
  // Only a plain file holds the text itself on disk, so only then can the compare stand in for the
  // write.
  if (kind == COMPRESS_NONE && FileHolds(path, text)) {
    // The file holds these very bytes: nothing to write, nothing to sync.
    length_ = static_cast<uint32_t>(text.size());
    file_ok_ = true;
    last_status_ = Status::Ok();
    return true;
  }
  return WriteWholeFile(path, kind, [&text](CCompressedFile& stream) {
           stream.WriteData(text.data(), static_cast<uint32_t>(text.size()));
         }).ok();
}

bool ZTFileIO::SaveLineFile(const std::string& path, int32_t kind) {
  if (output_count_ == 0 || path.empty()) return false;
  return WriteWholeFile(path, kind, [this](CCompressedFile& stream) {
           for (const std::string& line : OutputLines()) {
             std::string out = line + "\r\n";
             stream.WriteData(out.data(), static_cast<uint32_t>(out.size()));
           }
         }).ok();
}

}  // namespace rm
