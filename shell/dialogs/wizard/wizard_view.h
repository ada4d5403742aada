// The frame of the program's multi-page wizards: a form in an owner dialog
// with a banner, a title and subtitle, the page area where a multi-page
// view shows one page at a time, a separator line and the buttons Help,
// Back, Next (Done on the last page) and Cancel. The controller decides
// the page order; the view owns it and the page view.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/dlg/form_view.h"
#include "shell/dialogs/wizard/wizard_controller.h"

class CorvelDialog;

// A picture over the pages; the derived view supplies it.
class WizardBanner {
 public:
  virtual ~WizardBanner() = default;
  virtual SIZE Size() const = 0;
};

class CWizardView : public CFormView {
 public:
  static constexpr UINT kTemplate = 897;
  static constexpr int kPageArea = 17160;
  static constexpr int kNext = 17161;
  static constexpr int kBack = 17162;
  static constexpr int kSubtitle = 17164;
  static constexpr int kTitle = 17165;
  static constexpr int kSeparator = 17166;
  static constexpr int kHelp = 57670;
  static constexpr UINT kPageViewId = 896;

  // Takes the controller (deleted with the view).
  explicit CWizardView(CWizardController* controller);
  ~CWizardView() override;

  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void SetOwnerDialog(CorvelDialog* owner) { owner_ = owner; }
  CorvelDialog* OwnerDialog() const { return owner_; }
  CMultiPageView* PageView() const { return pageView_; }
  CWizardController* Controller() const { return controller_; }

  // Sizes the view around pages of the content height, at least minWidth
  // wide, and lets the owner grow around it.
  void ArrangeControls(int minWidth, int contentHeight);

  // Next takes the keys, as it does when no control of a page can.
  void FocusNext();
  virtual void UpdateButtons();
  virtual void UpdateSubtitle();
  virtual void CancelWizard();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  void PostNcDestroy() override {}
  LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
  void OnBack();
  void OnNext();
  void OnCancelCommand();
  void OnHelp();
  void SetBanner(WizardBanner* banner) { banner_ = banner; }

  CButton back_;
  CButton next_;
  CButton cancel_;
  CButton help_;
  CStatic title_;
  CStatic subtitle_;
  CStatic separator_;
  POINT pageOffset_{0, 0};

  DECLARE_MESSAGE_MAP()

 private:
  BOOL HandleKey(MSG* msg);
  BOOL HandleTab(bool shift);
  void HandleEnter();
  void SendToOwner(int id);

  CMultiPageView* pageView_;
  CWizardController* controller_;
  CorvelDialog* owner_ = nullptr;
  WizardBanner* banner_ = nullptr;
};
