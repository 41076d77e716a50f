/*
 * Builds hidden temporary file names from a fixed prefix, sixteen lowercase hexadecimal digits and
 * a fixed suffix, and recognises such names by checking their length, both ends and every digit.
 */
#include "platform/temporary_name.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/env.h"

namespace rm {
namespace {

constexpr std::size_t kRandomDigits = 16;

}  // namespace

std::string NewTemporaryFileName() {
  static std::random_device random;
  static uint64_t counter = 0;
  // One draw from the random device fills the high half and another is mixed into the low half;
  // the multiple of the per-call counter keeps successive values apart even if the draws repeat.
  const uint64_t value =
      ((static_cast<uint64_t>(random()) << 32) ^ random()) + (++counter * 0x9E3779B97F4A7C15ULL);
  char digits[kRandomDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return std::string(kTemporaryFilePrefix) + digits + kTemporaryFileSuffix;
}

bool IsTemporaryFileName(const std::string& name) {
  const std::size_t prefix = std::strlen(kTemporaryFilePrefix);
  const std::size_t suffix = std::strlen(kTemporaryFileSuffix);
  if (name.size() != prefix + kRandomDigits + suffix) return false;
  if (name.compare(0, prefix, kTemporaryFilePrefix) != 0) return false;
  if (name.compare(prefix + kRandomDigits, suffix, kTemporaryFileSuffix) != 0) return false;
  for (std::size_t i = prefix; i < prefix + kRandomDigits; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace rm
