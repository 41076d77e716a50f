// DialogImage: a picture that the program draws itself at run time (the arrow
// buttons), as plain pixels, so that every backend can show it. A backend asks an
// ImageSource for a resource id first and falls back to the images compiled into
// the program.
#ifndef ROSTERMILL_PLATFORM_DIALOG_DIALOG_IMAGE_H_
#define ROSTERMILL_PLATFORM_DIALOG_DIALOG_IMAGE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace rm {

// A pixel value that shows the colour of the control behind the image (the top
// byte marks it; ordinary pixels leave it 0).
inline constexpr uint32_t kImageBackground = 0xFF000000u;

struct DialogImage {
  int width = 0;
  int height = 0;
  // width * height pixels, rows from the top, each 0x00RRGGBB or kImageBackground.
  std::vector<uint32_t> pixels;

  uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The drawn image of a resource id, or nothing when the program draws none.
using ImageSource = std::function<std::optional<DialogImage>(int resource)>;

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_DIALOG_IMAGE_H_
