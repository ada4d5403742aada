// The one implementation of ImageManipulator: the pending records of this
// run, the imaging engine, and the debug log every operation adds to.
#pragma once

#include <memory>
#include <vector>

#include "images/edit/manipulator/image_manipulator.h"
#include "images/edit/manipulator/image_manipulator_host.h"
#include "images/edit/record/transform_record.h"

// Keeps one run's edits behind the ImageManipulator interface. The methods taking a page and a SRC
// mostly resolve the SRC to a local path through the host, and that path is the key under which a
// record is found. Nothing here locks, so calls that share the pending records must not overlap.
class ImageManipulatorReal final : public ImageManipulator {
 public:
  // Keeps a reference to the host, which must outlive this object.
  explicit ImageManipulatorReal(ImageManipulatorHost& host);

  void Startup() override;
  void Shutdown() override;
  // On and off are plain switches and do not nest: one call with false ends the batch however many
  // calls with true came before.
  void SetBatchMode(bool on) override;
  void DiscardEdit(CorvelDoc* page, const CString& src) override;
  void PerformResample(CorvelDoc* page, const CString& width, const CString& height) override;
  void PerformCrop(CorvelDoc* page, const RECT& crop) override;
  void PerformRotate(CorvelDoc* page, int degrees) override;
  void PerformBrightnessContrast(CorvelDoc* page, int brightness, int contrast) override;
  void PerformSharpen(CorvelDoc* page, int amount) override;
  void ResampleImage(CorvelDoc* page, const CString& src, int width, int height) override;
  void CropImage(CorvelDoc* page, const CString& src, const RECT& crop) override;
  void GetContrastBrightness(CorvelDoc* page, const CString& src, int& contrast, int& brightness) override;
  void SetContrastAndBrightness(CorvelDoc* page, const CString& src, int contrast, int brightness) override;
  CString GetCropTransformString(CorvelDoc* page, const CString& src, const RECT& crop) override;
  void UnCropImage(CorvelDoc* page, const CString& src, bool isCropping, const RECT& crop) override;
  int GetSharpen(CorvelDoc* page, const CString& src, int fallback) override;
  void SetSharpen(CorvelDoc* page, const CString& src, int amount) override;
  void RotateImage(CorvelDoc* page, const CString& src, int degrees) override;
  bool GetImageSize(CorvelDoc* page, const CString& src, int& width, int& height) override;
  bool IsEditableImage(CorvelDoc* page, const CString& src) override;
  bool IsReadOnly(CorvelDoc* page, const CString& src) override;
  // Read out only when the result is true, and read changed to learn whether the picture to edit
  // has a new address.
  bool PrepareImageForEditing(const CString& src, CorvelDoc* page, CString& out, bool prompt, bool& changed,
                              bool updateSrc) override;
  bool CanEditImage(const CString& src, CorvelDoc* page) override;
  void RevertImage(CorvelDoc* page, const CString& src) override;
  CString GetTemporaryFile(const CString& path) override;
  bool ResizeAndSave(const CString& source, const CString& destination, int width, int height, int quality) override;
  // Takes a file URL, while ForgetRecord takes a local path. It removes the notes only; a pending
  // record stays and can write them again.
  void ClearTransform(const CString& fileURL) override;
  void ForgetRecord(const CString& path) override;
  void SaveAllRecords() override;
  CString GetTransformString(CorvelDoc* page, const CString& src) override;
  // Here the page comes last, not first as in the neighbouring methods.
  void ApplyTransformString(const CString& src, const CString& transform, CorvelDoc* page) override;
  bool CheckImage(const CString& path, const CString& address) override;
  void ShowAlterationWarning() override;
  CString GetDebugData() override;
  // The opcode decides which arguments count: a and b for resample, crop for crop, degrees for
  // rotate, and so on. The Perform methods pass zeros or empty values for the rest.
  void PerformImageEdit(int opcode, CorvelDoc* page, const CString& a, const CString& b, const RECT& crop, int degrees,
                        int brightness, int contrast, int sharpen) override;

  // The record's crop turned into pixels of the original.
  void AdjustCrop(ImageTransformRecord& record, const RECT& crop);
  // Changes the given record in place; ApplyTransformString hands it the pending one.
  bool ParseTransform(const CString& transform, ImageTransformRecord& record);

  int TemporaryCounter() const { return temporaryCounter_; }

 private:
  // The pointer belongs to pending_. Adding records does not move it, since the vector holds
  // pointers, but DropRecord, ForgetRecord and SaveAllRecords can end its life.
  ImageTransformRecord* FindRecord(const CString& path);
  ImageTransformRecord* LoadRecordFromNotes(const CString& path);
  void WriteRecordToNotes(const ImageTransformRecord& record);
  // Makes sure the picture has a record and a copy of its original.
  void BeginEdit(const CString& path);
  // Writes the record applied to the original over the picture; false when
  // the picture was left alone.
  bool ApplyRecord(const CString& path, ImageTransformRecord* record);
  // The record of a SRC after BeginEdit, or null.
  ImageTransformRecord* EditedRecord(CorvelDoc* page, const CString& src);
  bool ImageSizeOfPath(const CString& path, int& width, int& height);
  void DropRecord(const ImageTransformRecord* record);
  void Log(const CString& line) { debugLog_ += line; }

  ImageManipulatorHost& host_;
  // Grows through the whole run, as Log appends and nothing here trims it.
  CString debugLog_ = u"ImageManipulatorReal: initialized";
  // Holds at most one record for a path, because a new one is added only after a search by path
  // found none.
  std::vector<std::unique_ptr<ImageTransformRecord>> pending_;
  // The picture ApplyRecord last worked on, set before the original is checked and then used as
  // the save target.
  CString currentPath_;
  // Supplies the number in the next copy's file name. It also advances when a record is loaded
  // from the notes.
  int temporaryCounter_ = 1;
  // Follows batch mode and silences ShowAlterationWarning; the warning in ResizeAndSave does not
  // consult it.
  bool warningsSuppressed_ = false;
};
