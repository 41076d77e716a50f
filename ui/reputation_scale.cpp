/*
 * Converts between reputation and track position at 50 positions per unit of reputation.
 */
#include "ui/reputation_scale.h"

#include <cmath>

namespace rm {

int RepToTrackPosition(float rep) {
  if (std::isnan(rep)) return (kRepTrackMin + kRepTrackMax) / 2;
  // For example, rep 0.5 gives trunc(1.5 * 50) = 75, and -1.0 gives 0.
  const double scaled = std::trunc((static_cast<double>(rep) + 1.0) * 50.0);
  if (scaled <= kRepTrackMin) return kRepTrackMin;
  if (scaled >= kRepTrackMax) return kRepTrackMax;
  return static_cast<int>(scaled);
}

float TrackPositionToRep(int position) {
  constexpr float kStep = 0.02f;
  return static_cast<float>(static_cast<double>(position) * static_cast<double>(kStep) - 1.0);
}

}  // namespace rm
