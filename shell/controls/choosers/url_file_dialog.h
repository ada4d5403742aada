// The file dialog through which a page is given a file to refer to: beside
// the file list a preview of the selected picture with its size and type,
// switched on and off by a remembered check box; while the user browses it
// keeps the link from the edited page to the selection, so the caller knows
// whether the file lies inside the site, and it refuses names that cannot
// become an address.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/choosers/pxfile_dialog.h"

class StoredURLObject;

// The dialog's file-name box: "?" is never typed, and every change it
// takes reaches the file dialogs inside its dialog as EN_CHANGE.
class CEditPassToCPX : public CEdit {
 public:
  void NotifyDialogs();

 protected:
  void OnChar(UINT character, UINT repeat, UINT flags) override;
  LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

class URLFileDialog : public CPXFileDialog {
 public:
  static constexpr UINT kTemplate = 16043;
  // Template controls.
  static constexpr int kAddressPanel = 16035;
  static constexpr int kAddressEdit = 16036;
  static constexpr int kLinkNote = 16037;
  static constexpr int kAddressPart1 = 16038;
  static constexpr int kAddressPart2 = 16039;
  static constexpr int kAddressLabel = 16040;
  static constexpr int kLinkKindList = 16041;
  static constexpr int kPreviewColumn = 16042;
  static constexpr int kPreviewBox = 1005;
  static constexpr int kPreviewCaption = 1000;
  static constexpr int kPreviewExtra = 27525;
  static constexpr int kPreviewSwitch = 1003;
  static constexpr int kTypedNameUpdatesLink = 27521;

  URLFileDialog(BOOL openDialog, BOOL previewEnabled, const char16_t* defaultExtension, const char16_t* fileName,
                DWORD flags, const char16_t* filter, CWnd* parent);
  ~URLFileDialog() override;

  void SetInitialFolder(const char16_t* folder);
  // The caller's buffer holds 260 characters.
  void SetFileBuffer(char16_t* buffer);
  void SetSiteRootURL(const CString& url) { siteRootURL_ = url; }
  void SetDocFolderURL(const CString& url) { docFolderURL_ = url; }
  void SetDocLabel(const CString& label) { docLabel_ = label; }
  void SetURLText(const CString& text) { urlText_ = text; }
  void SetRelativeMode(int mode) { relativeMode_ = mode; }

  CString GetURLText() const { return urlText_; }
  int GetLinkResult() const { return linkResult_; }
  BOOL WasURLTyped() const { return urlTyped_; }
  // The selected file's full path, as the file system names it.
  CString GetChosenPath() const;
  // The folder the dialog showed last; empty before it ran.
  CString GetLastFolder() const { return lastFolder_; }

  // The link to the selection (or the folder shown); its result code.
  int ComputeLink(CString& link);
  void UpdateURL();
  void ShowPreview(BOOL shown, BOOL force);
  void PaintPreview();

 protected:
  BOOL OnFileNameOK() override;
  void OnInitDone() override;
  void OnFileNameChange() override;
  void OnFolderChange() override;
  void PostNcDestroy() override;

 private:
  void AppendDefaultExtension(CString& path) const;
  CString GetTypedQuery() const;
  void OnAddressChange();
  void OnNameBoxChange();
  void OnPreviewSwitch();
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
  void LayOutTemplate();
  void SetUpPreview();
  void DropPreviewObject();
  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
  HWND PlatformItem(int id) const { return ::GetDlgItem(::GetParent(m_hWnd), id); }

  CString urlText_;
  CString siteRootURL_;
  CString docFolderURL_;
  CString docLabel_;
  BOOL updatingURL_ = FALSE;
  BOOL skipNameChange_ = TRUE;
  BOOL urlTyped_ = FALSE;
  int relativeMode_ = 1;
  int linkResult_ = 0;
  BOOL previewEnabled_;
  BOOL previewShown_ = TRUE;
  CString lastPreviewLink_;
  StoredURLObject* previewObject_ = nullptr;
  CString initialFolder_;
  CString lastFolder_;
  CEditPassToCPX nameBox_;

  DECLARE_MESSAGE_MAP()
};
