// Builders of character files and account folders on disk, so that a test can set
// up a small server: an accounts root with account folders holding real character
// files, scrambled or plain, with any name and any lines.
//
// The scrambling here is written independently of the program's own, so that the
// tests check the program against the file format and not against itself.
#ifndef ROSTERMILL_TESTS_SUPPORT_SERVER_BUILDER_H_
#define ROSTERMILL_TESTS_SUPPORT_SERVER_BUILDER_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace rm::test {

// Default size that WriteCharacterFile pads a file to: above the 2048 bytes below
// which a file is not read as a character file.
inline constexpr std::size_t kDefaultPadTo = 2100;

// The hex form of a name as the game writes it: four upper-case digits per
// character, "00" and then the character's byte ("Joe" -> "004A006F0065").
std::string EncodeHexName(const std::string& name);

// The text of a character file: "[Player]", "name = <hex of name>", then lines,
// each line followed by "\n".
std::string CharacterFileText(const std::string& name, const std::vector<std::string>& lines = {});

// A line "; " followed by filler, so that text + "\n" + PaddingLine fills at
// least size bytes (behind the 4-byte header when scrambled). Empty when text is
// long enough already.
std::string PaddingLine(const std::string& text, std::size_t size, bool scrambled);

// "FLS1" followed by text, each byte XORed with ((Key[i % 4] + i) mod 256) | 0x80
// for the key "Tarn"; and the reverse (bytes must start with the header).
std::string Scramble(const std::string& text);
std::string Unscramble(const std::string& bytes);

// The bytes of a character file for name and lines: the text padded to pad_to
// bytes with PaddingLine (0: no padding), scrambled or plain.
std::string CharacterFileBytes(const std::string& name, const std::vector<std::string>& lines, bool scrambled = true,
                               std::size_t pad_to = kDefaultPadTo);

// Writes CharacterFileBytes to path and returns the bytes written.
std::string WriteCharacterFile(const std::string& path, const std::string& name,
                               const std::vector<std::string>& lines = {}, bool scrambled = true,
                               std::size_t pad_to = kDefaultPadTo);

// The lines of a character file on disk as the program reads them (unscrambled
// when scrambled, split at "\n"; a last line without "\n" is kept).
std::vector<std::string> ReadCharacterLines(const std::string& path);

// An accounts root on disk with account folders and character files.
class ServerBuilder {
 public:
  // root is an existing folder ending with a separator.
  explicit ServerBuilder(std::string root) : root_(std::move(root)) {}

  const std::string& root() const { return root_; }

  // Creates the account folder root/account and returns its path with a trailing
  // separator.
  std::string AddAccount(const std::string& account);

  // Writes a character file root/account/file (the account folder is created if
  // needed) and returns its path.
  std::string AddCharacter(const std::string& account, const std::string& file, const std::string& name,
                           const std::vector<std::string>& lines = {}, bool scrambled = true,
                           std::size_t pad_to = kDefaultPadTo);

  // Writes any bytes as root/account/file and returns its path.
  std::string AddFile(const std::string& account, const std::string& file, const std::string& bytes);

 private:
  std::string root_;
};

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_SUPPORT_SERVER_BUILDER_H_
