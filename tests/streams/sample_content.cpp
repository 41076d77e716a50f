/*
 * Builds deterministic test contents from a 32-bit Mersenne Twister seeded by the caller, each
 * generator shaping its draws into one kind of data and cutting the result to exactly the
 * requested size.
 */
#include "tests/streams/sample_content.h"

#include <cctype>
#include <random>

namespace rm::test {
namespace {

const char* const kWords[] = {
    "the",     "clan",    "of",      "and",     "to",      "a",        "pilot",    "in",      "is",
    "trade",   "lane",    "for",     "with",    "ship",    "cargo",    "that",     "on",      "as",
    "Liberty", "Rheinland", "Bretonia", "Kusari", "police",  "navy",     "outcast",  "corsair", "base",
    "station", "planet",  "system",  "jump",    "gate",    "hole",     "credits",  "reputation", "faction",
    "was",     "by",      "from",    "at",      "an",      "be",       "this",     "which",   "or",
    "their",   "has",     "are",     "were",    "been",    "had",      "not",      "but",     "one",
    "all",     "new",     "more",    "when",    "there",   "some",     "into",     "other",   "than",
};

}  // namespace

std::string SampleText(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  // Small indices are more likely, as in real prose.
  std::geometric_distribution<std::size_t> pick(0.08);
  std::string text;
  text.reserve(size + 32);
  std::size_t words_in_sentence = 0;
  std::size_t line_length = 0;
  while (text.size() < size) {
    // With p 0.08 the draw averages 11.5; the modulo folds rarer, larger draws back into the list.
    std::string word = kWords[pick(random) % kWordCount];
    if (words_in_sentence == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    text += word;
    line_length += word.size();
    ++words_in_sentence;
    // After six words, one chance in five ends a clause: a comma one time in three, else a period,
    // and only a period starts a new capitalized sentence.
    if (words_in_sentence > 6 && random() % 5 == 0) {
      text += random() % 3 == 0 ? "," : ".";
      if (text.back() == '.') words_in_sentence = 0;
    }
    // Line length counts words and spaces; the word that passes 70 ends the line.
    if (line_length > 70) {
      text += '\n';
      line_length = 0;
    } else {
      text += ' ';
      ++line_length;
    }
  }
  // The last word can overshoot, so resize cuts the text to exactly size.
  text.resize(size);
  return text;
}

std::string RandomBytes(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  // Only the low byte of each 32-bit draw is kept.
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string BinaryRecords(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes;
  bytes.reserve(size + 64);
  uint32_t id = 1000;
  while (bytes.size() < size) {
    bytes += "REC";
    // A braced list is evaluated left to right, so the draws come in a fixed order; each field
    // goes out little-endian, 24 bytes after the tag.
    uint32_t fields[6] = {id++, static_cast<uint32_t>(random() % 16), 0, static_cast<uint32_t>(random() % 300),
                          random() % 4 == 0 ? static_cast<uint32_t>(random()) : 0u, 0xFFFFu};
    for (uint32_t field : fields) {
      for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((field >> shift) & 0xFF));
    }
    // Zero padding of 0 to 23 bytes and, one time in seven, a stray byte keep records from
    // starting at a fixed stride.
    bytes.append(random() % 24, '\0');
    if (random() % 7 == 0) bytes.push_back(static_cast<char>(random() & 0xFF));
  }
  bytes.resize(size);
  return bytes;
}

std::string TwoValueBytes(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    if (random() % 8 == 0) {
      c = static_cast<char>(random() & 0xFF);
    } else {
      c = random() % 2 ? '\0' : '\xff';
    }
  }
  return bytes;
}

}  // namespace rm::test
