/*
 * Turns a program path into a native one; a null, empty or unmappable path gives an empty string.
 */
#include "platform/image/image_paths.h"

#include "platform/fs/native_path.h"

namespace image_internal {

std::string NativeImagePath(const char16_t* path) {
  std::string native;
  if (!path || !*path) return native;
  if (pl::ToNative(std::u16string_view(path), pl::PathLookup::kExisting, native) != 0) native.clear();
  return native;
}

}  // namespace image_internal
