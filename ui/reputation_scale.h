// The reputation scale of the Edit Clans track bars: positions 0 to 100 stand for
// reputations from -1.0 to just below 1.0. The two conversions are not exact
// inverses: a reputation stored from position 75 shows at position 74 again.
#ifndef ROSTERMILL_UI_REPUTATION_SCALE_H_
#define ROSTERMILL_UI_REPUTATION_SCALE_H_

namespace rm {

inline constexpr int kRepTrackMin = 0;
inline constexpr int kRepTrackMax = 100;

// The position that shows rep: trunc((rep + 1.0) * 50.0) in double precision,
// kept inside [kRepTrackMin, kRepTrackMax]; a NaN shows at the middle (50).
int RepToTrackPosition(float rep);

// The reputation of a position: position * 0.02f - 1.0, computed in double
// precision from the single-precision step and stored in single precision.
float TrackPositionToRep(int position);

}  // namespace rm

#endif  // ROSTERMILL_UI_REPUTATION_SCALE_H_
