// The properties of one image of the editing view: source, size with its
// units, alignment, border, spacing and alternate text. Apply and OK hand
// the values to the image write-back as one recorded edit each; the dialog
// itself never changes the page.
#pragma once

#include "dialogs/fields/alignment_picture.h"
#include "dialogs/images/image_size_rules.h"
#include "engine/layout/objects/image_properties.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CorvelView;
struct Run;

class CImagePropDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14017;
  static constexpr int kSource = 10954;
  static constexpr int kBrowse = 11167;
  static constexpr int kWidth = 10948;
  static constexpr int kWidthUnit = 10951;
  static constexpr int kHeight = 10946;
  static constexpr int kHeightUnit = 10947;
  static constexpr int kKeepProportions = 10956;
  static constexpr int kResetSize = 10955;
  static constexpr int kAlign = 10952;
  static constexpr int kAlignPreview = 11063;
  static constexpr int kBorder = 11168;
  static constexpr int kHSpace = 10950;
  static constexpr int kVSpace = 10949;
  static constexpr int kAlt = 10953;
  static constexpr int kHelp = 3;
  static constexpr int kApply = 4;
  static constexpr UINT kNotANumberText = 4061;
  static constexpr UINT kMenuOnComputer = 20002;
  static constexpr UINT kMenuOnWebsite = 20001;

  // A null view: the active window is the parent and no page is written.
  CImagePropDialog(CorvelView* view, Run* image);

  // The values as the write-back takes them.
  ImagePropertyValues Values() const;
  const CString& Source() const { return src_; }
  const NaturalImageSize& NaturalSize() const { return natural_; }
  // The picture number the alignment preview shows.
  int AlignPreview() const { return alignPicture_.Shown(); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnApply();
  void OnHelpButton();
  void OnWidthChanged();
  void OnHeightChanged();
  void OnUnitChanged();
  void OnResetSize();
  void OnHSpaceChanged();
  void OnVSpaceChanged();
  void OnSizeFieldLeft(UINT id);
  void OnSourceLeft();
  void OnAlignChanged();
  void OnChanged();
  void OnBrowse();

  DECLARE_MESSAGE_MAP()

 private:
  // Reads every control into the values, or writes the values back; a
  // change the writing makes is no change of the user's.
  void Exchange(BOOL read);
  void ResetSize();
  void CheckSpace(int id, CString& value);
  void TakeSource(const CString& address);
  // False, with the user told, when the role asks for a missing ALT.
  bool AltTextSatisfiesRole();
  void ApplyToPage();
  void EnableCancel(bool enable);
  void SetUpBrowseButton();

  CorvelView* view_;
  Run* image_;
  NaturalImageSize natural_;
  ImageSizeFields size_;
  CString align_{u"normal"};
  int alignIndex_ = 0;
  CString hspace_, vspace_, border_, alt_, src_;
  int keepProportions_ = 1;
  bool exchanging_ = false;
  // A source being taken: the role's warning over the dialog takes the
  // focus from the source box, which must not take the same file again.
  bool takingSource_ = false;
  AlignmentPicture alignPicture_;
  CButtonBitmapMasked browse_;
};
