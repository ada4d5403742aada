// The class rename dialog (a class renamed in the sheets and in the class
// attributes of the page, or of every page of the site) and the class
// dialog that deletes a class from a page or renames it within the page.
#pragma once

#include <set>

#include "shell/dialogs/base/corvel_dialog.h"

class CorvelDoc;
class StyleFolder;

// One selector naming one class: a style the rename dialog can take.
bool CanRenameSelector(const CString& selectorText);

// What the two dialogs share: the class (given, or chosen from the
// folder's classes) and the new name.
class StyleClassDialog : public CorvelDialog {
 public:
  static constexpr int kLabel = 11246, kGivenClass = 11045, kClassList = 10269, kNewName = 10315;
  StyleClassDialog(UINT templateId, CWnd* parent, StyleFolder* folder, const std::set<CString>& classes,
                   const CString& className, int mode);
  bool SiteChanged() const { return siteChanged_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The shared checks of the new name (the class's own one first); false
  // with the message shown. noDoubleByte adds the check of characters
  // above 255.
  bool CheckNewName(bool noDoubleByte);
  // Renames the class on the page in one edit (248).
  void RenameInPage();
  virtual bool MarksLocked() const { return false; }

  StyleFolder* folder_;
  const std::set<CString>& classes_;
  CString className_;
  CString newName_;
  CString oldBare_;
  CString newBare_;
  bool classGiven_;
  int mode_;
  bool siteChanged_ = false;
};

class RenameClassDialog : public StyleClassDialog {
 public:
  static constexpr UINT kTemplate = 969;
  RenameClassDialog(CWnd* parent, StyleFolder* folder, const std::set<CString>& classes, const CString& className,
                    int mode)
      : StyleClassDialog(kTemplate, parent, folder, classes, className, mode) {}

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool MarksLocked() const override { return true; }
};

class ManageClassDialog : public StyleClassDialog {
 public:
  static constexpr UINT kTemplate = 1123;
  static constexpr int kNewNameLabel = 11288, kNote = 10528;
  ManageClassDialog(CWnd* parent, StyleFolder* folder, const std::set<CString>& classes, const CString& className,
                    int mode)
      : StyleClassDialog(kTemplate, parent, folder, classes, className, mode) {}

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void DeleteClass();
};

// The rename dialog over the folder's classes; true when a site-wide
// rename was started.
bool RunRenameClass(CWnd* parent, StyleFolder& folder, const CString& className, int mode);
// The class dialog over the folder's own unlocked page classes.
bool RunManageClass(CWnd* parent, StyleFolder& folder, const CString& className, int mode);
// The same on the page's root style folder.
bool RenameSelectedStyle(CWnd* parent, CorvelDoc& document, const CString& className, int mode);
bool ManageClass(CWnd* parent, CorvelDoc& document, const CString& className, int mode);
