/*
 * Checks both directions of the reputation track bar: each position in kRepFigures must give
 * exactly its stored float and six-place text, and reputations must map back to positions clamped
 * to 0..100.
 */
#include "ui/reputation_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reputation_figures.h"
#include "streams/text_numbers.h"

namespace rm {
namespace {

TEST(ReputationScaleTest, PositionsGiveTheseReputations) {
  for (const test::RepFigure& c : test::kRepFigures) {
    const float rep = TrackPositionToRep(c.position);
    EXPECT_EQ(rep, c.stored) << c.position;
    EXPECT_EQ(FormatFixed6(rep), c.shown) << c.position;
  }
}

TEST(ReputationScaleTest, ReputationsShowAtThesePositions) {
  struct Case {
    float rep;
    int position;
  } cases[] = {
      {0.5f, 75}, {TrackPositionToRep(75), 74}, {0.91f, 95}, {0.0f, 50}, {-1.0f, 0},
      {TrackPositionToRep(100), 99}, {1.0f, 100},
      // Values outside the scale stay on the track bar.
      {-3.0f, 0}, {7.5f, 100}, {std::numeric_limits<float>::infinity(), 100},
      {std::numeric_limits<float>::quiet_NaN(), 50},
  };
  // The float just below 0.5 lands on 74, not 75, so mapping back does not round up; NaN goes to
  // the middle position, 50.
  for (const Case& c : cases) EXPECT_EQ(RepToTrackPosition(c.rep), c.position) << c.rep;
}

}  // namespace
}  // namespace rm
