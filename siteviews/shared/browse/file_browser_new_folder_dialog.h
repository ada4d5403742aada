// The question for a new folder's name in the remote file browser: refuses
// names the server cannot hold and names already used in the folder.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "siteviews/shared/browse/fb_item.h"

class FileBrowserNewFolderDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 28010;
  static constexpr UINT kNameEdit = 10315;
  static constexpr UINT kPrompt = 10565;
  static constexpr UINT kHelpTopic = 973;

  // A null parent is the window active now; items are the browser's (not
  // owned, may be empty).
  FileBrowserNewFolderDialog(CWnd* parent, const FBItem::List* items);

  BOOL OnInitDialog() override;
  void OnOK() override;
  virtual UINT GetHelpTopic() const { return kHelpTopic; }
  virtual void OnHelp();

  // Valid after IDOK.
  const CString& FolderName() const { return folderName_; }
  // The message key refusing the name, or null when it is acceptable.
  static const char16_t* RefusalOf(const CString& name, const FBItem::List* items, CString& badChars);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;

  DECLARE_MESSAGE_MAP()

 private:
  CEdit nameEdit_;
  CString folderName_;
  CStatic prompt_;
  const FBItem::List* items_;
};

// Asks for the name, with the shared progress dialog kept silent; true with
// a non-empty name the user confirmed.
bool RunNewFolderDialog(CString& name, CWnd* browser, const FBItem::List* items);
