/*
 * Edits a picture without stacking changes on its pixels: a record holds the numbers of the edit,
 * and the picture is rendered again from a kept copy of the original. An edit goes from
 * EditedRecord, which resolves the SRC and lets BeginEdit secure record and copy, to a change of
 * the record and then to ApplyRecord, which writes the file. Records wait in pending_ and reach
 * the picture's design notes through Shutdown or SaveAllRecords; FindRecord reads them back from
 * there when needed. The copy must exist before the first ApplyRecord, since that overwrites the
 * picture.
 */
#include "images/edit/manipulator/image_manipulator_real.h"

#include <algorithm>
#include <cmath>

#include "foundation/files/file_url_paths.h"
#include "images/edit/manipulator/original_copies.h"
#include "images/edit/pixels/imaging_engine.h"
#include "platform/fs/file_ops.h"

namespace {

CString PictureFileURL(const CString& path) {
  CString url;
  PathToFileURL(path, url);
  return url;
}

// Rounds halves up: a crop side of 25 at ratio 0.5 gives 12.5, and so 13 pixels.
int RoundedCropSide(int side, float ratio) { return static_cast<int>(std::floor(side * ratio + 0.5)); }

}  // namespace

ImageManipulatorReal::ImageManipulatorReal(ImageManipulatorHost& host) : host_(host) {}

void ImageManipulatorReal::Startup() { Log(u"\nStartup"); }

// Writes the records but keeps them in memory, unlike SaveAllRecords, which also empties the list.
void ImageManipulatorReal::Shutdown() {
  Log(u"\nShutdown");
  for (const auto& record : pending_) WriteRecordToNotes(*record);
}

void ImageManipulatorReal::SetBatchMode(bool on) {
  host_.HoldTransfers(on);
  warningsSuppressed_ = on;
  // Comes after transfers are released and warnings are back on, so changes made during the batch
  // are looked for in normal mode.
  if (!on) host_.CheckForChangedFiles();
}

// Memory is searched before the notes because a pending record may hold edits not yet written
// there. A record found in the notes joins pending_, so even a plain lookup can add one.
ImageTransformRecord* ImageManipulatorReal::FindRecord(const CString& path) {
  for (const auto& record : pending_)
    if (record->path == path) return record.get();
  return LoadRecordFromNotes(path);
}

ImageTransformRecord* ImageManipulatorReal::LoadRecordFromNotes(const CString& path) {
  const CString url = PictureFileURL(path);
  CString temporary;
  // The "temp file" note is what marks a picture as having a record; without it the other notes
  // are not read.
  if (!host_.GetDesignNote(url, u"temp file", temporary)) return nullptr;
  // A note naming a file outside the originals' folder is not followed: the
  // file would be deleted and copied over the picture.
  if (!IsOriginalCopyPath(temporary, host_.LocalAssetsFolder(path))) {
    Log(u"\nIgnoring the temp file of " + path);
    return nullptr;
  }
  auto record = std::make_unique<ImageTransformRecord>();
  for (const char16_t* key : kTransformNoteKeys) {
    CString value;
    // A missing note leaves the record's default for that key.
    if (host_.GetDesignNote(url, key, value)) SetTransformNoteValue(*record, key, value);
  }
  // Path and copy are set after the loop, so the values checked above stand whatever the notes
  // held.
  record->path = path;
  record->temporaryFile = temporary;
  record->rotate = NormalizedRotation(record->rotate);
  ++temporaryCounter_;
  pending_.push_back(std::move(record));
  return pending_.back().get();
}

void ImageManipulatorReal::WriteRecordToNotes(const ImageTransformRecord& record) {
  const CString url = PictureFileURL(record.path);
  for (const char16_t* key : kTransformNoteKeys) host_.SetDesignNote(url, key, TransformNoteValue(record, key));
}

void ImageManipulatorReal::ClearTransform(const CString& fileURL) {
  for (const char16_t* key : kTransformNoteKeys) host_.RemoveDesignNote(fileURL, key);
}

// Acts on a pending record only: for a path that is not in memory, the notes stay as they are. The
// copy of the original is not deleted.
void ImageManipulatorReal::ForgetRecord(const CString& path) {
  const auto found = std::find_if(pending_.begin(), pending_.end(), [&](const auto& r) { return r->path == path; });
  if (found == pending_.end()) return;
  ClearTransform(PictureFileURL(path));
  pending_.erase(found);
}

// Clearing frees the records, so pointers obtained from FindRecord must not be used afterwards.
// The next lookup builds a new record from the notes.
void ImageManipulatorReal::SaveAllRecords() {
  for (const auto& record : pending_) WriteRecordToNotes(*record);
  pending_.clear();
}

// Matches by address, and the record is freed here; the caller's pointer is dead on return.
void ImageManipulatorReal::DropRecord(const ImageTransformRecord* record) {
  std::erase_if(pending_, [record](const auto& r) { return r.get() == record; });
}

void ImageManipulatorReal::BeginEdit(const CString& path) {
  // Comes first, before the picture is read, copied or overwritten.
  host_.PrepareForWrite(path);
  // A record from the notes counts too, so a picture edited in an earlier run keeps its first
  // original instead of having the edited file copied as a new one.
  if (!FindRecord(path)) {
    const CString folder = OriginalCopiesFolder(host_.LocalAssetsFolder(path));
    // Without a folder no record is made, EditedRecord then returns null and the edit does
    // nothing.
    if (folder.IsEmpty()) {
      Log(u"\nNo assets folder for " + path);
    } else {
      // The folder string ends in a separator, which is cut off for this call. The result is
      // ignored because the call also fails when the folder already exists.
      CreateDirectoryW(folder.Left(folder.GetLength() - 1), nullptr);
      auto record = std::make_unique<ImageTransformRecord>();
      if (!ImageSizeOfPath(path, record->originalWidth, record->originalHeight)) {
        record->originalWidth = 0;
        record->originalHeight = 0;
      }
      record->path = path;
      // The counter is padded to seven digits and the picture's extension is kept: counter 12 for
      // "pic.jpg" gives "0000012.jpg" in the folder.
      record->temporaryFile.Format(u"%s%07ld%s", folder.GetString(), static_cast<long>(temporaryCounter_),
                                   PathExtension(path).GetString());
      Log(u"\nCreating " + record->temporaryFile + u" from " + path);
      // This must happen before any ApplyRecord, while the path still holds the unedited picture.
      // If the copy is not made, ApplyRecord finds no original and leaves the picture alone.
      if (OriginalFileExists(path)) CopyFileW(path, record->temporaryFile, FALSE);
      pending_.push_back(std::move(record));
    }
  }
  // Advances on each call, also when the record already existed, so the numbers of the copies can
  // have gaps.
  ++temporaryCounter_;
}

// Renders from the original each time, so the record's values are totals and repeated edits do not
// pile up JPEG losses. The order is fixed: crop, resize, contrast, brightness, sharpen, rotate.
// Because rotation comes last, the sizes used before it are those of the unrotated picture.
bool ImageManipulatorReal::ApplyRecord(const CString& path, ImageTransformRecord* record) {
  if (!record) record = FindRecord(path);
  if (!record) return false;
  currentPath_ = path;
  // Without the original there is nothing to apply: the picture must not be
  // overwritten with anything else.
  ImagingEngine engine;
  if (record->temporaryFile.IsEmpty() || !OriginalFileExists(record->temporaryFile) ||
      engine.Load(record->temporaryFile) != 0) {
    Log(u"\nNo original to apply for " + path);
    return false;
  }
  if (record->isCropping)
    engine.Crop(record->actualCropLeft, record->actualCropTop, record->actualCropRight, record->actualCropBottom);
  if (record->isResizing) {
    // With a crop, the size is derived from the crop and the ratios: a crop from 100 to 300 at
    // width ratio 0.25 gives 50 pixels. Without one, the stored width and height are used as they
    // are.
    if (record->isCropping)
      engine.Resample(RoundedCropSide(record->actualCropRight - record->actualCropLeft, record->resizeWidthRatio),
                      RoundedCropSide(record->actualCropBottom - record->actualCropTop, record->resizeHeightRatio));
    else
      engine.Resample(record->width, record->height);
  }
  if (record->contrast != 0) engine.Contrast(record->contrast);
  if (record->brightness != 0) engine.Brightness(record->brightness);
  if (record->sharpen != 0) engine.Sharpen(record->sharpen);
  if (record->rotate != 0) engine.Rotate(record->rotate);
  const int saved = engine.Save(currentPath_, PathExtension(currentPath_));
  if (saved != 0) Log(u"\nCould not save " + currentPath_);
  // Runs after a failed save as well; only the return value and the log tell the two cases apart.
  host_.ReloadEverywhere(currentPath_);
  return saved == 0;
}

// Null means that the SRC has no local path or that BeginEdit could make no record; callers then
// skip the edit.
ImageTransformRecord* ImageManipulatorReal::EditedRecord(CorvelDoc* page, const CString& src) {
  const CString path = host_.ResolveImagePath(page, src);
  if (path.IsEmpty()) {
    Log(u"\nNo local file for " + src);
    return nullptr;
  }
  BeginEdit(path);
  return FindRecord(path);
}

void ImageManipulatorReal::ResampleImage(CorvelDoc* page, const CString& src, int width, int height) {
  CString line;
  line.Format(u"\nResampleImage( %s, %d, %d )", src.GetString(), width, height);
  Log(line);
  if (ImageTransformRecord* record = EditedRecord(page, src)) {
    ResampleTransform(*record, width, height);
    ApplyRecord(record->path, nullptr);
  }
}

void ImageManipulatorReal::CropImage(CorvelDoc* page, const CString& src, const RECT& crop) {
  CString line;
  line.Format(u"\nCropImage( %s, %d, %d - %d, %d )", src.GetString(), static_cast<int>(crop.left),
              static_cast<int>(crop.top), static_cast<int>(crop.right), static_cast<int>(crop.bottom));
  Log(line);
  if (ImageTransformRecord* record = EditedRecord(page, src)) {
    // The rectangle is not stored as given: the record needs it in pixels of the original, since
    // ApplyRecord crops before it resizes or rotates.
    AdjustCrop(*record, crop);
    ApplyRecord(record->path, nullptr);
  }
}

// The leading colons select the free function. Without them the name would resolve to this member,
// which would call itself without end.
void ImageManipulatorReal::AdjustCrop(ImageTransformRecord& record, const RECT& crop) { ::AdjustCrop(record, crop); }

bool ImageManipulatorReal::ParseTransform(const CString& transform, ImageTransformRecord& record) {
  return ::ParseTransform(transform, record);
}

void ImageManipulatorReal::UnCropImage(CorvelDoc* page, const CString& src, bool isCropping, const RECT& crop) {
  CString line;
  line.Format(u"\nUnCropImage( %s, %d, %d - %d, %d )", src.GetString(), static_cast<int>(crop.left),
              static_cast<int>(crop.top), static_cast<int>(crop.right), static_cast<int>(crop.bottom));
  Log(line);
  if (ImageTransformRecord* record = EditedRecord(page, src)) {
    // Stored without conversion, so the caller passes pixels of the original here, unlike
    // CropImage. With isCropping false the rectangle is kept but not applied.
    record->actualCropLeft = crop.left;
    record->actualCropTop = crop.top;
    record->actualCropRight = crop.right;
    record->actualCropBottom = crop.bottom;
    record->isCropping = isCropping;
    record->ptOriginX = crop.left;
    record->ptOriginY = crop.top;
    ApplyRecord(record->path, nullptr);
  }
}

void ImageManipulatorReal::SetContrastAndBrightness(CorvelDoc* page, const CString& src, int contrast, int brightness) {
  CString line;
  line.Format(u"\nSetContrastAndBrightness( %s, %d, %d )", src.GetString(), contrast, brightness);
  Log(line);
  if (ImageTransformRecord* record = EditedRecord(page, src)) {
    // Both values replace the earlier ones: contrast 10 followed by contrast 20 renders with 20,
    // not 30.
    record->contrast = contrast;
    record->brightness = brightness;
    ApplyRecord(record->path, nullptr);
    line.Format(u"\nContrast and Brightness on %s to %d-%d", record->path.GetString(), contrast, brightness);
    Log(line);
  }
}

// Reads without BeginEdit, so asking for the values neither copies the original nor makes a new
// record; a picture without a record reports 0 and 0.
void ImageManipulatorReal::GetContrastBrightness(CorvelDoc* page, const CString& src, int& contrast, int& brightness) {
  contrast = 0;
  brightness = 0;
  const CString path = host_.ResolveImagePath(page, src);
  if (ImageTransformRecord* record = path.IsEmpty() ? nullptr : FindRecord(path)) {
    contrast = record->contrast;
    brightness = record->brightness;
  }
}

void ImageManipulatorReal::SetSharpen(CorvelDoc* page, const CString& src, int amount) {
  CString line;
  line.Format(u"\nSetSharpen( %s, %d )", src.GetString(), amount);
  Log(line);
  if (ImageTransformRecord* record = EditedRecord(page, src)) {
    record->sharpen = amount;
    ApplyRecord(record->path, nullptr);
  }
}

int ImageManipulatorReal::GetSharpen(CorvelDoc* page, const CString& src, int fallback) {
  const CString path = host_.ResolveImagePath(page, src);
  ImageTransformRecord* record = path.IsEmpty() ? nullptr : FindRecord(path);
  return record ? record->sharpen : fallback;
}

void ImageManipulatorReal::RotateImage(CorvelDoc* page, const CString& src, int degrees) {
  CString line;
  line.Format(u"\nRotateImage( %s, %d)", src.GetString(), degrees);
  Log(line);
  if (ImageTransformRecord* record = EditedRecord(page, src)) {
    RotateTransform(*record, degrees);
    ApplyRecord(record->path, nullptr);
  }
}

// Without a record the default one is formatted, so callers get a complete transform for an
// unedited picture too.
CString ImageManipulatorReal::GetTransformString(CorvelDoc* page, const CString& src) {
  const CString path = host_.ResolveImagePath(page, src);
  ImageTransformRecord* record = path.IsEmpty() ? nullptr : FindRecord(path);
  return FormatTransform(record ? *record : ImageTransformRecord{});
}

CString ImageManipulatorReal::GetCropTransformString(CorvelDoc* page, const CString& src, const RECT& crop) {
  ImageTransformRecord* record = EditedRecord(page, src);
  if (!record) return {};
  // The crop is tried on a copy, so the pending record keeps its own. EditedRecord has still run,
  // so the record and the copy of the original may have been created.
  ImageTransformRecord copy = *record;
  AdjustCrop(copy, crop);
  return FormatTransform(copy);
}

void ImageManipulatorReal::ApplyTransformString(const CString& src, const CString& transform, CorvelDoc* page) {
  const CString path = host_.ResolveImagePath(page, src);
  ImageTransformRecord* record = path.IsEmpty() ? nullptr : FindRecord(path);
  // Parsing writes into the live record, and the picture is rendered only when it succeeds. No
  // BeginEdit happens here, so a picture without a record is left untouched.
  if (record && ParseTransform(transform, *record)) ApplyRecord(path, record);
}

void ImageManipulatorReal::RevertImage(CorvelDoc* page, const CString& src) {
  const CString path = host_.ResolveImagePath(page, src);
  ImageTransformRecord* record = path.IsEmpty() ? nullptr : FindRecord(path);
  if (!record) return;
  // Copies the file instead of rendering it, so the exact original bytes return without another
  // encoding. The record and the copy stay, ready for a further edit.
  if (OriginalFileExists(record->temporaryFile)) CopyFileW(record->temporaryFile, path, FALSE);
  ResetTransform(*record);
  host_.ReloadEverywhere(path);
}

void ImageManipulatorReal::DiscardEdit(CorvelDoc* page, const CString& src) {
  const CString path = host_.ResolveImagePath(page, src);
  ImageTransformRecord* record = path.IsEmpty() ? nullptr : FindRecord(path);
  if (!record) return;
  // The copy must go first, because DropRecord frees the record that holds its name. The picture
  // file keeps its present look.
  DeleteFileW(record->temporaryFile);
  DropRecord(record);
}

CString ImageManipulatorReal::GetTemporaryFile(const CString& path) {
  ImageTransformRecord* record = FindRecord(path);
  return record ? record->temporaryFile : CString();
}

// Width and height are written only on success, so callers must set their own values for a
// failure, as BeginEdit does with zeros.
bool ImageManipulatorReal::ImageSizeOfPath(const CString& path, int& width, int& height) {
  if (!IsEditableImageAddress(path)) return false;
  ImagingEngine engine;
  RECT bounds{};
  if (engine.Load(path) != 0 || engine.GetBounds(bounds) != 0) return false;
  width = bounds.right - bounds.left;
  height = bounds.bottom - bounds.top;
  return true;
}

bool ImageManipulatorReal::GetImageSize(CorvelDoc* page, const CString& src, int& width, int& height) {
  if (!IsEditableImage(page, src)) return false;
  const CString path = host_.ResolveImagePath(page, src);
  return !path.IsEmpty() && ImageSizeOfPath(path, width, height);
}

bool ImageManipulatorReal::IsEditableImage(CorvelDoc*, const CString& src) { return IsEditableImageAddress(src); }

bool ImageManipulatorReal::IsReadOnly(CorvelDoc* page, const CString& src) {
  CString path = host_.ResolveImagePath(page, src);
  // One leading colon is dropped so that the rest can be looked up as a file name.
  if (path.GetLength() > 0 && path[0] == u':') path = path.Mid(1);
  const DWORD attributes = GetFileAttributesW(path);
  // A file that cannot be found, or a SRC without a local path, counts as read-only.
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

CString ImageManipulatorReal::GetDebugData() { return debugLog_; }

void ImageManipulatorReal::ShowAlterationWarning() {
  if (!warningsSuppressed_) host_.ShowOptionalWarning(u"ImageAlteration", u"images/manipulationWarning");
}
