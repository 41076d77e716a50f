#include "ui/reputation_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "streams/text_numbers.h"

namespace rm {
namespace {

TEST(ReputationScaleTest, PositionsGiveTheseReputations) {
  struct Case {
    int position;
    float stored;
    const char* shown;
  } cases[] = {
      {50, -2.2351742e-08f, "-0.000000"},
      {75, 0.49999997f, "0.500000"},
      {0, -1.0f, "-1.000000"},
      {100, 0.99999994f, "1.000000"},
      {1, -0.98f, "-0.980000"},
  };
  for (const Case& c : cases) {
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
  for (const Case& c : cases) EXPECT_EQ(RepToTrackPosition(c.rep), c.position) << c.rep;
}

}  // namespace
}  // namespace rm
