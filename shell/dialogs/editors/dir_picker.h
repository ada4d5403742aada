// A folder chooser on the system's save dialog: the file name and type boxes
// hidden, a label naming the folder the user is in, and an OK button that
// keeps saying it chooses the folder whatever is selected.
#pragma once

#include "platform/dlg/file_dialog.h"

class CorvelDirPicker : public CFileDialog {
 public:
  static constexpr UINT kFolderLabelText = 10016;
  static constexpr UINT kLookInText = 10015;
  static constexpr UINT kOKText = 15864;

  // A null parent: the frame of the active window.
  CorvelDirPicker(const CString& title, const CString& initialFolder, CWnd* parent);

  // The chosen folder, ending in a backslash.
  CString GetFolderPath() const { return folder_; }

  // The folder a path in the dialog stands for: the path up to its last
  // backslash; without one, the initial folder when it exists, else the
  // folder the dialog shows.
  static CString ChooseFolder(const CString& path, const CString& initialFolder, const CString& dialogFolder);

 protected:
  void OnInitDone() override;
  void OnFolderChange() override;
  BOOL OnFileNameOK() override;

 private:
  void TakeFolder(const CString& path);
  void ShowFolderLabel();

  CString title_;
  CString initialFolder_;
  CString folder_;
};
