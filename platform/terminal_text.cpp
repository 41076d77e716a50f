/*
 * Escapes text for printing on a terminal: ASCII bytes are judged one by one, other bytes are
 * first tried as a well-formed UTF-8 character, and bytes that could start a control sequence
 * become "\xHH" through AppendEscaped.
 */
#include "platform/terminal_text.h"

#include <cstdint>

namespace rm {
namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  // High nibble first, in capitals: byte 0x9B becomes "\x9B".
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// The length of the well-formed UTF-8 character at text[i] (2 to 4), and its code
// point in *code; 0 when the bytes there are not one.
std::size_t Utf8CharacterAt(std::string_view text, std::size_t i, uint32_t* code) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  std::size_t length;
  uint32_t value;
  uint32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  // A character cut off by the end of the text is not one; its lead byte falls to the byte-wise
  // rule below.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3Fu);
  }
  // Overlong forms, values past U+10FFFF and surrogates are refused: E0 80 80 builds 0, which is
  // below the least value of 0x800.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;  // the line feed follows on its own
      } else if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
        AppendEscaped(out, byte);
        ++i;
      } else {
        out += static_cast<char>(byte);
        ++i;
      }
      continue;
    }
    uint32_t code = 0;
    const std::size_t length = Utf8CharacterAt(text, i, &code);
    if (length != 0) {
      for (std::size_t k = 0; k < length; ++k) {
        // A character from U+0080 to U+009F, such as C2 9B for U+009B, has each of its bytes
        // escaped, giving "\xC2\x9B".
        if (code <= 0x9F) {
          AppendEscaped(out, static_cast<unsigned char>(text[i + k]));
        } else {
          out += text[i + k];
        }
      }
      i += length;
      continue;
    }
    // A stray byte from 0x80 to 0x9F is escaped; higher ones pass as code page letters.
    if (byte <= 0x9F) {
      AppendEscaped(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
    ++i;
  }
  return out;
}

}  // namespace rm
