// The image manipulator edits the pictures of a page in place. The first edit
// of a picture copies the original into the "ImageManipTemp" folder of the
// local assets folder; every edit then changes the picture's transform
// record and writes the whole record applied to that copy over the picture.
// Records live in the pictures' design notes between runs, so a later run can
// still revert or refine an edit.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class ImageManipulatorHost;

// The undo labels of the page's image edits.
enum ImageEditOpcode {
  kImageEditCrop = 184,
  kImageEditBrightnessContrast = 185,
  kImageEditSharpen = 186,
  kImageEditRotate = 188,
  kImageEditResample = 189,
};

class ImageManipulator {
 public:
  virtual ~ImageManipulator() = default;

  virtual void Startup() = 0;
  // Writes every pending record to its picture's design notes.
  virtual void Shutdown() = 0;
  virtual void SetBatchMode(bool on) = 0;
  virtual void DiscardEdit(CorvelDoc* page, const CString& src) = 0;

  // The undoable forms on the page's selected picture.
  virtual void PerformResample(CorvelDoc* page, const CString& width, const CString& height) = 0;
  virtual void PerformCrop(CorvelDoc* page, const RECT& crop) = 0;
  virtual void PerformRotate(CorvelDoc* page, int degrees) = 0;
  virtual void PerformBrightnessContrast(CorvelDoc* page, int brightness, int contrast) = 0;
  virtual void PerformSharpen(CorvelDoc* page, int amount) = 0;

  virtual void ResampleImage(CorvelDoc* page, const CString& src, int width, int height) = 0;
  // The rectangle in pixels as the page shows the picture.
  virtual void CropImage(CorvelDoc* page, const CString& src, const RECT& crop) = 0;
  virtual void GetContrastBrightness(CorvelDoc* page, const CString& src, int& contrast, int& brightness) = 0;
  virtual void SetContrastAndBrightness(CorvelDoc* page, const CString& src, int contrast, int brightness) = 0;
  virtual CString GetCropTransformString(CorvelDoc* page, const CString& src, const RECT& crop) = 0;
  virtual void UnCropImage(CorvelDoc* page, const CString& src, bool isCropping, const RECT& crop) = 0;
  // The record's sharpen; fallback without a record.
  virtual int GetSharpen(CorvelDoc* page, const CString& src, int fallback) = 0;
  virtual void SetSharpen(CorvelDoc* page, const CString& src, int amount) = 0;
  virtual void RotateImage(CorvelDoc* page, const CString& src, int degrees) = 0;
  virtual bool GetImageSize(CorvelDoc* page, const CString& src, int& width, int& height) = 0;
  virtual bool IsEditableImage(CorvelDoc* page, const CString& src) = 0;
  virtual bool IsReadOnly(CorvelDoc* page, const CString& src) = 0;
  // Makes the picture editable: out gets the address to edit; changed
  // whether it became a new ".jpg" file. Without prompting, updateSrc makes
  // the page's selected picture refer to a site picture's local file.
  virtual bool PrepareImageForEditing(const CString& src, CorvelDoc* page, CString& out, bool prompt, bool& changed,
                                      bool updateSrc) = 0;
  virtual bool CanEditImage(const CString& src, CorvelDoc* page) = 0;
  virtual void RevertImage(CorvelDoc* page, const CString& src) = 0;
  virtual CString GetTemporaryFile(const CString& path) = 0;
  // Whether the resampled picture was written at the destination.
  virtual bool ResizeAndSave(const CString& source, const CString& destination, int width, int height, int quality) = 0;
  virtual void ClearTransform(const CString& fileURL) = 0;
  virtual void ForgetRecord(const CString& path) = 0;
  virtual void SaveAllRecords() = 0;
  virtual CString GetTransformString(CorvelDoc* page, const CString& src) = 0;
  virtual void ApplyTransformString(const CString& src, const CString& transform, CorvelDoc* page) = 0;
  virtual bool CheckImage(const CString& path, const CString& address) = 0;
  virtual void ShowAlterationWarning() = 0;
  virtual CString GetDebugData() = 0;
  virtual void PerformImageEdit(int opcode, CorvelDoc* page, const CString& a, const CString& b, const RECT& crop,
                                int degrees, int brightness, int contrast, int sharpen) = 0;
};

// The program's one manipulator, made on first use over the host installed
// then (InstallImageManipulatorHost).
ImageManipulator& GetImageManipulator();
void InstallImageManipulatorHost(ImageManipulatorHost* host);

// Whether the SRC names a picture file the manipulator edits.
bool IsEditableImageAddress(const CString& src);
// The script line of a recorded edit, both texts as script string literals.
CString ImageTransformScriptLine(const CString& transform, const CString& src);
