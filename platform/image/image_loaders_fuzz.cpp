// libFuzzer target over the picture loaders: each input is written to a file
// and loaded through the detection and every reader, and also read as a
// packed DIB. Nothing may crash, leak or read out of bounds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image/image_files.h"

namespace {

// A file of this process alone, made once and removed at exit: a fixed
// name in the shared temporary folder could be a link someone else put
// there.
struct InputFile {
  std::string path;
  ~InputFile() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

const std::string& InputPath() {
  static const InputFile file = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillory-image-fuzz-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return InputFile{};
    ::close(fd);
    return InputFile{pattern};
  }();
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& native = InputPath();
  if (native.empty()) return 0;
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
