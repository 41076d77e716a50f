// libFuzzer target for the lzw stream (see codec_fuzz.h).
#include "fuzz/codec_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return rm::fuzz::FuzzCodec(rm::COMPRESS_LZW, data, size);
}
