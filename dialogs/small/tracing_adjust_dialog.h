// Moves the page's tracing image by typed coordinates or the arrow keys,
// live while open; OK stores the place in the page, Cancel puts it back.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/app/idle/app_message_handler.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CorvelView;
class TracingImage;

class AdjustDialog : public CorvelDialog, public AppMessageHandler {
 public:
  static constexpr UINT kTemplate = 657;
  static constexpr int kX = 10315;
  static constexpr int kY = 10316;
  static constexpr int kHelp = 10573;
  static constexpr int kShiftStep = 5;

  AdjustDialog(CorvelView& view, CWnd* parent);
  ~AdjustDialog() override;

  // Arrow keys pressed in the dialog move the image.
  BOOL HandleMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  void OnLeaveX();
  void OnLeaveY();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  int ReadCoordinate(int editId, int fallback);
  void ShowCoordinate(int editId, int value);
  void ShowPosition();

  CEdit& Edit(int id) { return id == kX ? x_ : y_; }

  CEdit x_;
  CEdit y_;
  TracingImage* image_ = nullptr;
  POINT opened_{};
  POINT current_{};
  bool registered_ = false;
  bool closing_ = false;
};
