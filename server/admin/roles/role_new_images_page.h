// How images a role's users add are processed: resized to a largest width
// and height with a JPEG quality, or limited to a largest file size. Roles
// that edit text only or insert only shared images get no processing.
#pragma once

#include "server/admin/controls/alert_box.h"
#include "server/admin/roles/role_page.h"

class QuilloryGroupNewImagesPage : public CZAdminListPage {
 public:
  static constexpr UINT kTemplate = 28008;
  static constexpr int kProcessCheck = 1038;
  static constexpr int kResizeRadio = 11290;
  static constexpr int kLimitSizeRadio = 11060;
  static constexpr int kWidthEdit = 11294;
  static constexpr int kHeightEdit = 11295;
  static constexpr int kQualityCombo = 11296;
  static constexpr int kSizeEdit = 11297;
  static constexpr int kDimensionLabels[] = {1039, 1040, 1041, 1042, 1044, 1045};
  static constexpr int kSizeLabels[] = {1037, 1046};
  static constexpr int kProcessingNote = 1036;
  static constexpr int kNoProcessingNote = 1043;
  static constexpr int kSmallestDimension = 10;

  QuilloryGroupNewImagesPage(CZAdminSettings* settings, int roleIndex, int siteIndex);

  BOOL InitPage() override;
  void LoadPage() override;
  void OnApply() override;
  bool CheckValues();
  void OnProcessingChanged();
  void OnLimitKindChanged();
  void EnableLimitControls(bool on);
  // The note shown while image processing is offered, or while it is not.
  AlertBox& Note(bool processingOffered) { return processingOffered ? processingNote_ : noProcessingNote_; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnShowPage(bool shown) override;

 private:
  int Number(int id) const;

  AlertBox processingNote_{AlertBox::kWarningKind};
  AlertBox noProcessingNote_{AlertBox::kWarningKind};
};
