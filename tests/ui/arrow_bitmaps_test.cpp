#include "ui/arrow_bitmaps.h"

#include <gtest/gtest.h>

#include "ui/dialog_templates.h"

namespace rm {
namespace {

bool Ink(const DialogImage& image, int x, int y) { return image.At(x, y) == kArrowColour; }

TEST(ArrowBitmapsTest, ThreeArrowsOfTwentyFourPixelsPointTheirWay) {
  std::optional<DialogImage> right = DrawArrowBitmap(kRightArrowBitmapResource);
  std::optional<DialogImage> left = DrawArrowBitmap(kLeftArrowBitmapResource);
  std::optional<DialogImage> up = DrawArrowBitmap(kUpArrowBitmapResource);
  ASSERT_TRUE(right && left && up);
  for (const DialogImage* image : {&*right, &*left, &*up}) {
    EXPECT_EQ(image->width, 24);
    EXPECT_EQ(image->height, 24);
    ASSERT_EQ(image->pixels.size(), 24u * 24u);
    EXPECT_EQ(image->At(0, 0), kImageBackground);
  }
  // The right arrow: ink along the middle row up to its tip, a wide head near
  // the tip's side and a narrow shaft at the other end.
  EXPECT_TRUE(Ink(*right, 4, 12));
  EXPECT_TRUE(Ink(*right, 19, 12));
  EXPECT_FALSE(Ink(*right, 22, 12));
  EXPECT_TRUE(Ink(*right, 13, 7));
  EXPECT_FALSE(Ink(*right, 4, 7));
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      EXPECT_EQ(Ink(*left, x, y), Ink(*right, 23 - x, y)) << x << "," << y;  // mirrored
      EXPECT_EQ(Ink(*up, x, y), Ink(*right, 23 - y, x)) << x << "," << y;    // turned a quarter
    }
  }
}

TEST(ArrowBitmapsTest, OtherResourcesAreNotDrawn) {
  EXPECT_FALSE(DrawArrowBitmap(kSplashBitmapResource).has_value());
  EXPECT_FALSE(DrawArrowBitmap(kAppIconResource).has_value());
  EXPECT_FALSE(DrawArrowBitmap(0).has_value());
}

}  // namespace
}  // namespace rm
