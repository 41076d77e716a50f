// ByteBuffer: the bytes of a whole file, read straight into it. A vector of char
// whose growth leaves the new bytes as they are instead of zeroing them first:
// the bytes of a file are about to be read over them, and zeroing 25 MB of save
// files costs the scan as much as unscrambling them.
#ifndef ROSTERMILL_PLATFORM_BYTE_BUFFER_H_
#define ROSTERMILL_PLATFORM_BYTE_BUFFER_H_

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace rm {

// An allocator whose elements, when made without a value, are left
// uninitialised (default-initialised) rather than zeroed.
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  using std::allocator<T>::allocator;
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  template <typename U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

using ByteBuffer = std::vector<char, DefaultInitAllocator<char>>;

inline std::string_view ViewOf(const ByteBuffer& bytes) { return std::string_view(bytes.data(), bytes.size()); }
inline std::string StringOf(const ByteBuffer& bytes) { return std::string(bytes.data(), bytes.size()); }
inline ByteBuffer BufferOf(std::string_view text) { return ByteBuffer(text.begin(), text.end()); }

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_BYTE_BUFFER_H_
