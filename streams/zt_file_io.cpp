#include "streams/zt_file_io.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "streams/text_numbers.h"

namespace rm {
namespace {

// Suffix of the temporary file that a save writes before it replaces the target.
constexpr const char* kTempSuffix = "~";

}  // namespace

bool ZTFileIO::FileExists(const std::string& path) {
  CFile file(env_);
  bool ok = file.Open(path, CFile::modeRead);
  file.Close();
  return ok;
}

std::string ZTFileIO::ReadTextFile(const std::string& path) {
  file_ok_ = false;
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env_, path, COMPRESS_LZW);
  if (!stream || !stream->Open(path, CFile::modeRead)) return std::string();
  const uint32_t claimed = stream->UncompressedLength();
  length_ = claimed;
  if (claimed == 0) {
    stream->Close();
    return std::string();
  }
  std::string text;
  ReadStreamContent(*stream, text);
  const bool failed = stream->Failed();
  stream->Close();
  if (failed) return std::string();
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

bool ZTFileIO::WriteWholeFile(const std::string& path, int32_t kind,
                              const std::function<void(CCompressedFile& stream)>& write) {
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env_, std::string(), kind);
  if (!stream) {
    env_.ShowMessage("Couldn't create save file.");
    file_ok_ = false;
    return false;
  }
  file_ok_ = false;
  const std::string temp = path + kTempSuffix;
  if (!stream->Open(temp, CFile::modeCreate | CFile::modeWrite)) return false;
  write(*stream);
  const uint32_t written = stream->UncompressedLength();
  stream->Close();
  if (stream->Failed() || !env_.ReplaceFile(temp, path)) {
    env_.DeleteFile(temp);
    return false;
  }
  length_ = written;
  file_ok_ = true;
  return true;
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
  });
}

bool ZTFileIO::SaveLineFile(const std::string& path, int32_t kind) {
  if (output_lines_.empty() || path.empty()) return false;
  return WriteWholeFile(path, kind, [this](CCompressedFile& stream) {
    for (const std::string& line : output_lines_) {
      std::string out = line + "\r\n";
      stream.WriteData(out.data(), static_cast<uint32_t>(out.size()));
    }
  });
}

}  // namespace rm
