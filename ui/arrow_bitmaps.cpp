#include "ui/arrow_bitmaps.h"

#include <cmath>

#include "ui/dialog_templates.h"

namespace rm {
namespace {

// Whether the point (x, y), 0..24 on both axes, lies on an arrow pointing right:
// a shaft across the middle and a head whose tip touches x = 21.
bool OnRightArrow(double x, double y) {
  const double centre = kArrowBitmapSize / 2.0;
  const bool shaft = x >= 3 && x <= 13 && std::fabs(y - centre) <= 3;
  const bool head = x >= 12 && x <= 21 && std::fabs(y - centre) <= (21 - x) * 0.8;
  return shaft || head;
}

}  // namespace

std::optional<DialogImage> DrawArrowBitmap(int resource) {
  if (resource != kRightArrowBitmapResource && resource != kLeftArrowBitmapResource &&
      resource != kUpArrowBitmapResource)
    return std::nullopt;
  DialogImage image;
  image.width = kArrowBitmapSize;
  image.height = kArrowBitmapSize;
  image.pixels.reserve(kArrowBitmapSize * kArrowBitmapSize);
  for (int row = 0; row < kArrowBitmapSize; ++row) {
    for (int column = 0; column < kArrowBitmapSize; ++column) {
      // The pixel's centre, turned so that every arrow is a right arrow.
      double x = column + 0.5;
      double y = row + 0.5;
      if (resource == kLeftArrowBitmapResource) x = kArrowBitmapSize - x;
      if (resource == kUpArrowBitmapResource) {
        const double along = kArrowBitmapSize - y;
        y = x;
        x = along;
      }
      image.pixels.push_back(OnRightArrow(x, y) ? kArrowColour : kImageBackground);
    }
  }
  return image;
}

}  // namespace rm
