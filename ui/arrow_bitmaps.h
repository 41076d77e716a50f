// The pictures of the main window's arrow buttons, drawn by the program itself:
// 24 x 24 pixels, a right, a left and an up arrow on the button's own colour.
#ifndef ROSTERMILL_UI_ARROW_BITMAPS_H_
#define ROSTERMILL_UI_ARROW_BITMAPS_H_

#include <optional>

#include "platform/dialog/dialog_image.h"

namespace rm {

inline constexpr int kArrowBitmapSize = 24;
inline constexpr uint32_t kArrowColour = 0x1D3F8A;

// The arrow of kRightArrowBitmapResource, kLeftArrowBitmapResource or
// kUpArrowBitmapResource; nothing for any other resource. Pixels off the arrow
// are kImageBackground.
std::optional<DialogImage> DrawArrowBitmap(int resource);

}  // namespace rm

#endif  // ROSTERMILL_UI_ARROW_BITMAPS_H_
