// Property sheets: a dialog with a tab per page (a toolkit tab bar), the
// pages as child dialogs made from their templates when first shown, and
// OK, Cancel and Apply buttons. The sheet tells its pages what happens by
// WM_NOTIFY (PSN_SETACTIVE, PSN_KILLACTIVE, PSN_APPLY, PSN_RESET,
// PSN_QUERYCANCEL), which CPropertyPage turns into its virtual functions:
//   - leaving a page asks it (OnKillActive: its data is exchanged back;
//     a refusal keeps it up);
//   - OK and Apply send PSN_APPLY to every page made so far (OnApply, which
//     calls OnOK); a page answering PSNRET_INVALID_NOCHANGEPAGE stops the
//     round, is shown, and the sheet stays open;
//   - Cancel asks the active page (OnQueryCancel), then resets each page.
// Apply is enabled while some page is modified (SetModified).
#pragma once

#include <QPointer>
#include <vector>

#include "platform/dlg/afx_dialog.h"
#include "platform/dlg/property_sheet_messages.h"

#include <QTabBar>

constexpr int ID_APPLY_NOW = 0x3021;
constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_APPLYNOW = 4;
constexpr DWORD PSH_USEHICON = 0x00000002;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

  // Marks the page changed (enabling Apply) or not.
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified; }
  CPropertySheet* GetSheet() const { return m_pSheet; }
  // The tab's text: the caption string, else the template's caption.
  CString GetTitle() const;

  virtual BOOL OnSetActive() { return TRUE; }
  virtual BOOL OnKillActive() { return UpdateData(TRUE); }
  virtual BOOL OnApply();
  virtual void OnReset() { OnCancel(); }
  virtual BOOL OnQueryCancel() { return TRUE; }
  // Apply's work; unlike a dialog's, it does not end anything.
  void OnOK() override {}
  void OnCancel() override {}

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The sheet handles the keys of its pages.
  BOOL PreTranslateMessage(MSG* pMsg) override { return CWnd::PreTranslateMessage(pMsg); }

 private:
  friend class CPropertySheet;
  UINT m_nIDCaption = 0;
  BOOL m_bModified = FALSE;
  CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  explicit CPropertySheet(LPCTSTR pszCaption = nullptr, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int nPage) const;
  CPropertyPage* GetActivePage() const { return GetPage(active_); }
  int GetActiveIndex() const { return active_; }
  int GetPageIndex(const CPropertyPage* pPage) const;
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
  void SetTitle(LPCTSTR lpszText);
  // Presses OK, Cancel or Apply as the user would.
  BOOL PressButton(int nButton);
  // Modeless.
  BOOL Create(CWnd* pParentWnd = nullptr);

  // PSH_NOAPPLYNOW leaves the Apply button out; PSH_USEHICON shows hIcon,
  // which the caller keeps owning, as the sheet's icon.
  struct {
    DWORD dwFlags = 0;
    HICON hIcon = nullptr;
  } m_psh;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  const pl::DialogTemplate* FindTemplate() const override;

 private:
  // PSN_ to a page; its answer.
  LRESULT Tell(CPropertyPage* page, int code);
  bool Apply();
  void Cancel();
  void UpdateApply();
  SIZE PageSize() const;
  void PlaceControls();

  std::vector<CPropertyPage*> pages_;
  int active_ = 0;
  CString caption_;
  mutable pl::DialogTemplate frame_;
  QPointer<QTabBar> tabs_;
  RECT pageArea_{};
  bool selecting_ = false;
};
