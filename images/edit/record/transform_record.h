// What has been done to one picture, kept apart from the pixels: the copy of
// the original, and the parameters of every edit so far. Each edit changes
// the record and re-applies all of it to the original, so that repeated edits
// lose nothing. The record travels in the picture's design notes between runs
// and in recorded edits as one text (the transform string).
#pragma once

#include <array>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct ImageTransformRecord {
  CString path;           // the picture file
  CString temporaryFile;  // copy of the original
  bool isResizing = false;
  int width = 0;  // target size, in the original's orientation
  int height = 0;
  float resizeWidthRatio = 1.0f;
  float resizeHeightRatio = 1.0f;
  int originalWidth = 0;
  int originalHeight = 0;
  int contrast = 0;
  int brightness = 0;
  bool isCropping = false;
  int ptOriginX = 0;  // origin of the last crop, in original pixels
  int ptOriginY = 0;
  int actualCropLeft = 0;  // the crop in original pixels
  int actualCropTop = 0;
  int actualCropRight = 0;
  int actualCropBottom = 0;
  int sharpen = 0;
  int rotate = 0;  // degrees, 0 to 359
};

// "%d:%d:%f:%f:...": the record without its two paths.
CString FormatTransform(const ImageTransformRecord& record);
// Reads a transform string into the record (paths untouched); false, with
// the record unchanged, when the text is not one.
bool ParseTransform(const CString& transform, ImageTransformRecord& record);

// Degrees as the record keeps them: modulo 360, never negative.
int NormalizedRotation(int degrees);
// Adds a turn to the record's rotation.
void RotateTransform(ImageTransformRecord& record, int degrees);
// A resample to width x height as the page shows the picture (turned).
void ResampleTransform(ImageTransformRecord& record, int width, int height);
// A crop of a rectangle of the picture as shown, turned back into pixels of
// the original and offset by an earlier crop.
void AdjustCrop(ImageTransformRecord& record, RECT crop);
// Every number back to none but the original size.
void ResetTransform(ImageTransformRecord& record);

// The record's design-note keys in the order they are written.
inline constexpr int kTransformNoteKeyCount = 19;
extern const std::array<const char16_t*, kTransformNoteKeyCount> kTransformNoteKeys;
// The note's text of a key ("%d", "%f", "1"/"0" or the temporary file).
CString TransformNoteValue(const ImageTransformRecord& record, const CString& key);
// Sets the field of a key from the note's text.
void SetTransformNoteValue(ImageTransformRecord& record, const CString& key, const CString& value);
