// The first save of a page made from a sample: the files the page uses from
// beside the sample are listed and, on OK, copied into the folder chosen
// (beside the saved page unless the user picks another), with the page's
// references rewritten to the copies.
#pragma once

#include "shell/controls/trees/sft_tree.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "templates/newdocs/dependent_files.h"

class CorvelDoc;

class CopyDependentsDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 20591;
  static constexpr int kListPlace = 10913;
  static constexpr int kFolder = 10912;
  static constexpr int kBrowse = 10574;
  static constexpr int kHelpButton = 11522;
  static constexpr UINT kList = 100;

  CopyDependentsDialog(CWnd* parent, CorvelDoc* document, const CString& savePath);

  bool HasFilesToCopy() const { return !files_.Paths().empty(); }
  NDDDependentFilesList& Files() { return files_; }
  const CString& Folder() const { return folder_; }
  // The folder the files go to (in POSIX or Windows form), with a final
  // "\" added when missing.
  void SetFolder(const CString& folder);
  // Copies every listed file into the folder; false when a copy failed.
  bool CopyDependentFiles();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void Browse();

  CorvelDoc* document_;
  CString savePath_;
  CString folder_;
  NDDDependentFilesList files_;
  CSftTree list_;
};

// Before the first ordinary save of a page made from a sample; false only
// without a page or a path (the save then stops).
bool RunCopyDependentsDialog(CorvelDoc* document, const CString& savePath);
