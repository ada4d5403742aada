// libFuzzer target over the picture loaders: each input is written to a file
// and loaded through the detection and every reader, and also read as a
// packed DIB. Nothing may crash, leak or read out of bounds.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/image/image_files.h"

namespace {

const std::string& InputPath() {
  static const std::string path = "/tmp/quillory-image-fuzz-" + std::to_string(::getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& native = InputPath();
  std::FILE* f = std::fopen(native.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::u16string path(native.begin(), native.end());
  int transparent = 0;
  if (ImageDescriptor* image = LoadImageFile(path.c_str(), &transparent, 0)) {
    FreeImage(image);
    delete image;
  }
  // Every reader on its own, whatever the detection said.
  ImageDescriptor each{};
  LoadPNGFile(path.c_str(), &each);
  FreeImage(&each);
  LoadBMPFile(path.c_str(), &each);
  FreeImage(&each);
  LoadGIFFile(path.c_str(), &each);
  FreeImage(&each);
  ImageFromPackedDib(&each, data, size);
  FreeImage(&each);
  return 0;
}
