/*
 * Holds one decoded picture in memory, changes it in place step by step and writes it out. Load
 * must succeed first: until then the steps return false or do nothing, and saving returns an
 * error. Steps build on each other's result, so their order matters. Saving doesn't change the
 * picture, which can therefore be written several times.
 */
#include "images/edit/pixels/imaging_engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "images/edit/pixels/picture_operations.h"
#include "images/edit/pixels/picture_writers.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/image/image_descriptor.h"

namespace {

constexpr int kDefaultJpegQuality = 85;

int WritePictureKind(const std::string& native, const CString& extension, const WorkPicture& picture, int quality) {
  if (extension.CompareNoCase(u".gif") == 0) return WriteGifPicture(native, picture);
  if (extension.CompareNoCase(u".png") == 0) return WritePngPicture(native, picture);
  // Quality matters to JPEG only.
  return WriteJpegPicture(native, picture, quality);
}

// The written file keeps the permissions of the one it replaces; a new file
// gets those the user's mask allows.
void MatchPictureMode(int descriptor, const std::string& native) {
  struct stat existing {};
  // mkstemp creates a file only its owner can use, and the rename would pass that on to the
  // picture, so the mode is set explicitly.
  if (stat(native.c_str(), &existing) == 0) {
    fchmod(descriptor, existing.st_mode & 07777);
    return;
  }
  // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives a new
  // file mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
}

}  // namespace

int ImagingEngine::Load(const CString& path) {
  // Cleared first, so after a failed read the engine counts as empty whatever the reader left in
  // the picture.
  loaded_ = false;
  const int result = ReadWorkPicture(path, picture_);
  loaded_ = result == 0;
  return result;
}

int ImagingEngine::GetBounds(RECT& bounds) const {
  if (!loaded_) return kImageNoDescriptor;
  // Right and bottom are exclusive: an 8 x 6 picture gives {0, 0, 8, 6}.
  bounds = {0, 0, picture_.width, picture_.height};
  return 0;
}

bool ImagingEngine::Crop(int left, int top, int right, int bottom) {
  return loaded_ && CropPicture(picture_, left, top, right, bottom);
}

bool ImagingEngine::Resample(int width, int height) { return loaded_ && ResamplePicture(picture_, width, height); }

void ImagingEngine::Contrast(int value) {
  if (loaded_) AdjustPictureContrast(picture_, value);
}

void ImagingEngine::Brightness(int value) {
  if (loaded_) AdjustPictureBrightness(picture_, value);
}

void ImagingEngine::Sharpen(int value) {
  if (loaded_) SharpenPicture(picture_, value);
}

bool ImagingEngine::Rotate(int degrees) { return loaded_ && RotatePicture(picture_, degrees); }

bool ImagingEngine::CanWrite() const { return loaded_ && picture_.width > 0 && picture_.height > 0; }

int ImagingEngine::Save(const CString& path, const CString& extension) const {
  return SaveWithQuality(path, extension, kDefaultJpegQuality);
}

int ImagingEngine::SaveWithQuality(const CString& path, const CString& extension, int quality) const {
  if (!CanWrite()) return kImageNoDescriptor;
  std::string native;
  if (pl::ToNative(std::u16string_view(path.GetString()), pl::PathLookup::kCreate, native) != 0) return kImageNoFile;
  // The temporary file lies in the target's folder, so the rename stays on one file system and
  // replaces the target in one step. Its random ending hides the picture's extension, which is why
  // the format is passed separately.
  std::string sibling = native + ".XXXXXX";
  const int descriptor = mkstemp(sibling.data());
  if (descriptor < 0) return kImageNoFile;
  MatchPictureMode(descriptor, native);
  // Only the name is needed from here on, as the writers are given a path and not this descriptor.
  close(descriptor);
  int result = WritePictureKind(sibling, extension, picture_, quality);
  if (result == 0 && std::rename(sibling.c_str(), native.c_str()) != 0) result = kImageNoFile;
  // Covers both a failed write and a failed rename; the old target is still in place then.
  if (result != 0) std::remove(sibling.c_str());
  return result;
}
