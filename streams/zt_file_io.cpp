#include "streams/zt_file_io.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "streams/text_numbers.h"

namespace rm {

bool ZTFileIO::FileExists(const std::string& path) {
  const Status status = env_.ProbeFile(path);
  switch (status.code()) {
    case Status::Code::kOk: return true;
    case Status::Code::kNotFound:
    case Status::Code::kNotRegularFile:
    case Status::Code::kInvalidPath: return false;
    default: return true;
  }
}

std::string ZTFileIO::ReadTextFile(const std::string& path) {
  file_ok_ = false;
  length_ = 0;
  std::string bytes;
  last_status_ = env_.ReadFile(path, ReadFileOptions(), &bytes);
  if (!last_status_.ok()) return std::string();
  std::string text;
  last_status_ = ContentOfFileBytes(std::move(bytes), kDefaultMaxReadBytes, path, &text);
  if (!last_status_.ok()) return std::string();
  length_ = static_cast<uint32_t>(text.size());
  if (text.empty()) return text;
  std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  file_ok_ = true;
  return text;
}

void ZTFileIO::SetParseText(std::string text) {
  parse_text_ = std::move(text);
  cursor_ = 0;
}

std::string ZTFileIO::ReadToken() {
  std::string field;
  while (cursor_ < parse_text_.size()) {
    char c = parse_text_[cursor_++];
    if (c == '\r') continue;
    if (c == '\n' || c == ',') break;
    field.push_back(c);
  }
  return field;
}

std::string ZTFileIO::ReadLine() {
  std::string line;
  bool comment = false;
  while (cursor_ < parse_text_.size()) {
    char c = parse_text_[cursor_++];
    if (c == '\n') break;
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

void ZTFileIO::AddOutputLine(std::string line) {
  if (line.empty() || output_lines_.size() >= kMaxOutputLines) return;
  output_lines_.push_back(std::move(line));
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
  const uint32_t written = stream->UncompressedLength();
  stream->Close();
  last_status_ = stream->CommitReplacement();
  if (!last_status_.ok()) return last_status_;
  length_ = written;
  file_ok_ = true;
  return last_status_;
}

bool ZTFileIO::SaveTextFile(const std::string& path, int32_t kind) {
  if (output_lines_.empty() || path.empty()) return false;
  std::string text;
  for (const std::string& line : output_lines_) {
    for (char c : line) {
      if (c != '\0') text.push_back(c);
    }
    text.push_back('\n');
  }
  return WriteWholeFile(path, kind, [&text](CCompressedFile& stream) {
           stream.WriteData(text.data(), static_cast<uint32_t>(text.size()));
         }).ok();
}

bool ZTFileIO::SaveLineFile(const std::string& path, int32_t kind) {
  if (output_lines_.empty() || path.empty()) return false;
  return WriteWholeFile(path, kind, [this](CCompressedFile& stream) {
           for (const std::string& line : output_lines_) {
             std::string out = line + "\r\n";
             stream.WriteData(out.data(), static_cast<uint32_t>(out.size()));
           }
         }).ok();
}

}  // namespace rm
