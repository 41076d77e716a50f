// Character save files on disk: loading a file into the load buffer, the position
// mask of scrambled files, reading a file's text line by line, and writing a line
// list back as a scrambled file.
//
// A scrambled file is "FLS1" followed by the text, each byte XORed with
// ((Key[i % 4] + i) mod 256) | 0x80 for text position i, with the key "Tarn".
#ifndef ROSTERMILL_PLAYERFILES_SAVE_FILE_IO_H_
#define ROSTERMILL_PLAYERFILES_SAVE_FILE_IO_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "streams/zt_file_io.h"

namespace rm {

inline constexpr uint32_t kMinCharacterFileSize = 2048;

// Fills io's load buffer with the bytes of path and sets io's file-ok flag (false
// for a missing, unreadable or empty file).
void LoadFile(ZTFileIO& io, const std::string& path);

uint8_t UnscrambleByte(uint8_t byte, uint32_t position, bool scrambled);
uint8_t ScrambleByte(uint8_t byte, uint32_t position);

// Reads the text of the character file at path and hands every line (without its
// line feed; a NUL also ends a line; a last line without terminator counts) to
// on_line in file order. Returns false, handing nothing, when the file is missing,
// unreadable or shorter than 2048 bytes. A plain file (no "FLS1") is read from its
// first byte. On success *length and *hash (when not null) receive the file's
// length and a hash of its bytes (see HashFileBytes).
bool ReadCharacterText(ZTFileIO& io, const std::string& path,
                       const std::function<void(std::string_view line)>& on_line, uint32_t* length = nullptr,
                       uint64_t* hash = nullptr);

// A 64-bit hash of a file's bytes, used to tell whether a file changed on disk.
uint64_t HashFileBytes(std::string_view bytes);

// Writes io's output line list to path as a scrambled character file ("FLS1", then
// each line followed by "\n", scrambled), replacing the file atomically. Nothing
// happens for an empty list or path. Sets io's file-ok flag and length (bytes
// written, header included); returns true when the file was written.
bool SaveScrambledFile(ZTFileIO& io, const std::string& path);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_SAVE_FILE_IO_H_
