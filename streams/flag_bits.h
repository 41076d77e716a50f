// Bits of a 32-bit flag word by number. Bit numbers of 32 and above name no bit:
// setting, clearing or flipping them changes nothing, and testing gives false.
#ifndef ROSTERMILL_STREAMS_FLAG_BITS_H_
#define ROSTERMILL_STREAMS_FLAG_BITS_H_

#include <cstdint>

namespace rm {

inline void SetFlagBit(uint32_t& word, uint32_t bit) {
  if (bit < 32) word |= 1u << bit;
}
inline void ClearFlagBit(uint32_t& word, uint32_t bit) {
  if (bit < 32) word &= ~(1u << bit);
}
inline void ToggleFlagBit(uint32_t& word, uint32_t bit) {
  if (bit < 32) word ^= 1u << bit;
}
inline bool TestFlagBit(uint32_t word, uint32_t bit) { return bit < 32 && (word & (1u << bit)) != 0; }

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_FLAG_BITS_H_
