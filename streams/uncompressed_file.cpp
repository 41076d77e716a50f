/*
 * Passes bytes through unchanged. Open sets the kind to uncompressed before the base open, then
 * takes the file's end as the content length; reads and writes go straight to the base's buffered
 * calls.
 */
#include "streams/uncompressed_file.h"

namespace rm {

bool CUncompressedFile::Open(const std::string& path, uint32_t mode) {
  SetKind(COMPRESS_NONE);
  if (!CCompressedFile::Open(path, mode)) return false;
  m_nUncompressedLength = m_nFileEnd;
  return true;
}

uint32_t CUncompressedFile::Read(void* buffer, uint32_t count) {
  return BufferedRead(static_cast<uint8_t*>(buffer), count);
}

void CUncompressedFile::WriteData(const void* data, uint32_t count) {
  BufferedWrite(static_cast<const uint8_t*>(data), count);
}

}  // namespace rm
