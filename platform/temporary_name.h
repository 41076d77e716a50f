// The names of the temporary files that replacements write: hidden, recognisably
// the program's own (kTemporaryFilePrefix ... kTemporaryFileSuffix), never taken
// for a character file, and unpredictable, so that nobody can plant a link or
// file under the name before it is created.
#ifndef ROSTERMILL_PLATFORM_TEMPORARY_NAME_H_
#define ROSTERMILL_PLATFORM_TEMPORARY_NAME_H_

#include <string>

namespace rm {

// A new name ".rostermill-<16 random hexadecimal digits>.tmp".
std::string NewTemporaryFileName();

// Whether name is one that NewTemporaryFileName gives.
bool IsTemporaryFileName(const std::string& name);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_TEMPORARY_NAME_H_
