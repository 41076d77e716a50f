/*
 * Builds character files in memory, writes them into account folders under an accounts root, and
 * reads them back for checks. CharacterFileBytes runs the steps in a fixed order:
 * CharacterFileText lays out the header and lines, PaddingLine sizes a filler line against that
 * text (counting the four header bytes when scrambling follows), and Scramble masks the padded
 * result last. ReadCharacterLines undoes this, unscrambling only when the bytes start with the
 * header. Every ServerBuilder method that writes goes through AddAccount first, so the account
 * folder exists before any file is written.
 */
#include "tests/support/server_builder.h"

#include <cstdint>
#include <filesystem>

#include "platform/env.h"
#include "tests/support/temp_dir.h"

namespace rm::test {
namespace {

constexpr char kKey[] = "Tarn";
constexpr char kHeader[] = "FLS1";

// Picks the key byte by i % 4, adds i % 256, wraps to a byte and forces the top bit on, so every
// masked byte has its top bit flipped; index 260 uses key byte 0 plus 4. XOR with the same mask
// restores the byte, so Scramble and Unscramble share this with the same text index.
char MaskByte(char c, std::size_t i) {
  const unsigned mask = ((static_cast<unsigned char>(kKey[i % 4]) + (i % 256)) % 256) | 0x80u;
  return static_cast<char>(static_cast<unsigned char>(c) ^ mask);
}

}  // namespace

std::string EncodeHexName(const std::string& name) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Iterating as unsigned char keeps both nibbles in 0..15 for bytes above 127; byte 0xE9 becomes
  // "00E9".
  for (unsigned char c : name) {
    hex += "00";
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 15]);
  }
  return hex;
}

std::string CharacterFileText(const std::string& name, const std::vector<std::string>& lines) {
  std::string text = "[Player]\nname = " + EncodeHexName(name) + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string PaddingLine(const std::string& text, std::size_t size, bool scrambled) {
  const std::size_t have = text.size() + (scrambled ? 4 : 0);
  const std::size_t line_overhead = 3;  // "; " and the line's "\n"
  if (have >= size) return std::string();
  // Example: 100 bytes of text, size 2100, scrambled: have is 104 and filler is 2100 - 104 - 3 =
  // 1993, so the line and its "\n" take 1996 bytes and the file is exactly 2100. With only 1 to 3
  // bytes missing, filler is 0 and the 3-byte "; \n" overshoots slightly.
  const std::size_t filler = size - have > line_overhead ? size - have - line_overhead : 0;
  return "; " + std::string(filler, 'x');
}

std::string Scramble(const std::string& text) {
  std::string bytes = kHeader;
  for (std::size_t i = 0; i < text.size(); ++i) bytes.push_back(MaskByte(text[i], i));
  return bytes;
}

std::string Unscramble(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 4; i < bytes.size(); ++i) text.push_back(MaskByte(bytes[i], i - 4));
  return text;
}

std::string CharacterFileBytes(const std::string& name, const std::vector<std::string>& lines, bool scrambled,
                               std::size_t pad_to) {
  std::string text = CharacterFileText(name, lines);
  const std::string padding = PaddingLine(text, pad_to, scrambled);
  if (!padding.empty()) text += padding + "\n";
  return scrambled ? Scramble(text) : text;
}

std::string WriteCharacterFile(const std::string& path, const std::string& name, const std::vector<std::string>& lines,
                               bool scrambled, std::size_t pad_to) {
  std::string bytes = CharacterFileBytes(name, lines, scrambled, pad_to);
  WriteBytes(path, bytes);
  return bytes;
}

std::vector<std::string> ReadCharacterLines(const std::string& path) {
  std::string bytes = ReadBytes(path);
  // Given fewer than four bytes, compare sees a shorter prefix and reports a difference, so such a
  // file is read as plain text.
  std::string text = bytes.compare(0, 4, kHeader) == 0 ? Unscramble(bytes) : bytes;
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string ServerBuilder::AddAccount(const std::string& account) {
  std::filesystem::create_directories(root_ + account);
  return root_ + account + kPathSeparator;
}

std::string ServerBuilder::AddCharacter(const std::string& account, const std::string& file, const std::string& name,
                                        const std::vector<std::string>& lines, bool scrambled, std::size_t pad_to) {
  const std::string path = AddAccount(account) + file;
  WriteCharacterFile(path, name, lines, scrambled, pad_to);
  return path;
}

std::string ServerBuilder::AddFile(const std::string& account, const std::string& file, const std::string& bytes) {
  const std::string path = AddAccount(account) + file;
  WriteBytes(path, bytes);
  return path;
}

}  // namespace rm::test
