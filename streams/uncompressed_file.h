// CUncompressedFile: the plain stream. The file holds the content byte for byte,
// with no header; both lengths are the file's length.
#ifndef ROSTERMILL_STREAMS_UNCOMPRESSED_FILE_H_
#define ROSTERMILL_STREAMS_UNCOMPRESSED_FILE_H_

#include "streams/compressed_file.h"

namespace rm {

class CUncompressedFile : public CCompressedFile {
 public:
  explicit CUncompressedFile(Env& env) : CCompressedFile(env) {}

  bool Open(const std::string& path, uint32_t mode) override;
  uint32_t Read(void* buffer, uint32_t count) override;
  void WriteData(const void* data, uint32_t count) override;
};

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_UNCOMPRESSED_FILE_H_
