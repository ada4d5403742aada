// The imaging engine the manipulator drives: one picture at a time is
// loaded, edited in steps and saved. Saving writes a sibling file and renames
// it over the target, so a failed write never leaves the target truncated.
#pragma once

#include "images/edit/pixels/work_picture.h"
#include "platform/base/system/windef.h"

class ImagingEngine {
 public:
  // 0, or the imaging kit's error number (nothing is loaded then).
  int Load(const CString& path);
  // 0 with the loaded picture's bounds; kImageNoDescriptor when none.
  int GetBounds(RECT& bounds) const;
  bool Crop(int left, int top, int right, int bottom);
  bool Resample(int width, int height);
  void Contrast(int value);
  void Brightness(int value);
  void Sharpen(int value);
  bool Rotate(int degrees);
  // Whether a picture is loaded that the writers can write.
  bool CanWrite() const;
  // Writes the picture to path by the extension (with its dot): ".gif" as
  // GIF, ".png" as PNG, anything else as JPEG of the default quality.
  int Save(const CString& path, const CString& extension) const;
  // The same with a JPEG quality from 1 to 100.
  int SaveWithQuality(const CString& path, const CString& extension, int quality) const;

  const WorkPicture& Picture() const { return picture_; }

 private:
  WorkPicture picture_;
  bool loaded_ = false;
};
