// Names from character files enter the roster and the logs safely: a byte that
// PlyrList.bin or a log line cannot carry (below 0x20, 0x7F, or ";") becomes "_".
#ifndef ROSTERMILL_OPERATIONS_SAFE_NAME_H_
#define ROSTERMILL_OPERATIONS_SAFE_NAME_H_

#include <string>

namespace rm {

inline std::string SafeName(std::string name) {
  for (char& c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == ';') c = '_';
  }
  return name;
}

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_SAFE_NAME_H_
