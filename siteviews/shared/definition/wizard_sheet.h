// The frame of a wizard inside an ordinary dialog: it owns the steps in
// order and shows one at a time over its page area, creating each step's
// window on first use as a child of the host dialog. The host routes its
// Back and Next buttons to Back and Next and its finishing to Finish.
#pragma once

#include <vector>

#include "platform/dlg/form_view.h"

class CorvelDialog;
class CWizardPage;

class CWizardSheet : public CFormView {
 public:
  static constexpr UINT kTemplate = 786;
  static constexpr int kPageArea = 10512;
  static constexpr int kPageTitle = 10513;

  // destroyPagesOnLeave: a step's window goes when the step is left.
  explicit CWizardSheet(bool destroyPagesOnLeave);
  ~CWizardSheet() override;

  // The sheet owns the page from now on.
  void AddPage(int index, CWizardPage* page);
  CWizardPage* GetPage(int index) const;
  CWizardPage* GetActivePage() const { return GetPage(current); }
  int PageCount() const { return static_cast<int>(pages.size()); }

  // An index out of range is 0; the current index, or a step that will not
  // give up its data, answers false.
  virtual BOOL SetActivePage(int index);
  // Sizes the sheet to step 0 and shows it; false without steps.
  virtual BOOL InitSheet();
  virtual void Next() {}
  virtual void Back() {}
  // The shown step's data, then every created step hears of the finish;
  // false (and validationFailed) when the step refused its data.
  virtual BOOL Finish();

  BOOL PreTranslateMessage(MSG* pMsg) override;

  int current = -1;
  bool destroyPagesOnLeave;
  RECT pageArea{};
  bool validationFailed = false;
  CorvelDialog* host = nullptr;
  int offsetX = 0;
  int offsetY = 0;
  std::vector<CWizardPage*> pages;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;

  DECLARE_MESSAGE_MAP()

 private:
  bool EnsurePageCreated(CWizardPage* page);
  void ReleasePageWindow(CWizardPage* page);
  void ResizeToPage(int w, int h);
  void ShowHelp();
};
