// CFileDialog: the framework's open and save dialog, shown as the toolkit's
// own (non-native) file dialog and driven through the framework's record
// (m_ofn) and hooks:
//   - OnInitDone once the dialog is up;
//   - OnFileNameChange when the selection or the typed name changes;
//   - OnTypeChange when the user picks another filter (m_ofn.nFilterIndex,
//     counting from 1, is already the new one);
//   - OnFileNameOK when the user confirms: the chosen path is already in
//     m_ofn.lpstrFile (which the hook may rewrite); a nonzero answer refuses
//     the name and the dialog stays open.
// The dialog's file-name box (1148, edt1) and file-type list (1136, cmb1)
// answer WM_GETTEXT / WM_SETTEXT and CB_GETCURSEL / CB_SETCURSEL / CB_GETCOUNT
// as controls of the dialog window (GetParent() of the framework object's
// window); IDOK and IDCANCEL sent to that window confirm and cancel, which is
// how the dialog automation (pl::SetDialogAutomation) answers it. Paths are
// in the program's Windows form. With OFN_OVERWRITEPROMPT an existing file is
// asked about in a message box after OnFileNameOK accepted it.
// With OFN_ENABLETEMPLATE the framework object's window is the child dialog
// made from m_ofn.lpTemplateName (a WS_CHILD | DS_CONTROL template), shown
// beside the toolkit dialog's own controls; its controls are the object's,
// its parent the dialog window. Printable characters typed into the
// file-name box reach that box's window as WM_CHAR first, and only those it
// passes on to its default processing are inserted.
#pragma once

#include "platform/base/collections/coll_support.h"
#include "platform/dlg/afx_dialog.h"

class QFileDialog;
class QWidget;

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // "description\0patterns\0...\0\0", patterns split by ';'
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // from 1
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEW;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// The dialog's own controls.
constexpr int kFileDialogTypeList = 0x0470;   // cmb1
constexpr int kFileDialogNameBox = 0x047C;    // edt1
constexpr int kFileDialogNameEdit = 0x0480;   // the older name box; the same box here
constexpr int kFileDialogTypeLabel = 0x0441;  // stc2
constexpr int kFileDialogNameLabel = 0x0442;  // stc3
constexpr int kFileDialogLookIn = 0x0443;     // stc4

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // lpszFilter: "description|patterns|...||", as the framework takes it.
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  ~CFileDialog() override;

  INT_PTR DoModal() override;

  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  // Multiple selection: each chosen path in turn.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;
  // Whether the toolkit dialog is up (between OnInitDone and the end).
  bool IsShowing() const;
  // While the dialog is up the file selected or named in the name box
  // (empty for none or a folder); else GetPathName.
  CString GetSelectedPath() const;
  // The folder the dialog shows, while it is up.
  CString GetCurrentFolder() const;
  // While the dialog is up: the dialog's own labels (and IDOK, whose label
  // then stays whatever is selected) take the text; any of its controls
  // above hides.
  void SetControlText(int id, LPCTSTR text);
  void HideControl(int id);

  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

 protected:
  virtual BOOL OnFileNameOK() { return FALSE; }
  virtual void OnInitDone() {}
  virtual void OnFileNameChange() {}
  virtual void OnTypeChange() {}
  // The user entered another folder.
  virtual void OnFolderChange() {}

 private:
  friend class FileDialogDriver;
  std::u16string Chosen() const;

  std::u16string filter_;
  std::u16string defaultExt_;
  std::u16string fileBuffer_;
  QWidget* Control(int id) const;

  // The child template's window, or a hidden stand-in without one.
  void MakeOwnWindow(HWND frame);

  QFileDialog* dialog_ = nullptr;
  HWND frame_ = nullptr;
  bool fromTemplate_ = false;
};
