/*
 * Asks for a folder name and stays open until the name passes or the user cancels. OnOK reads the
 * edit field into folderName_ and hands it with the browser's rows to RefusalOf, which returns the
 * key of the first test that fails; null lets the base class close the dialog. RunNewFolderDialog
 * runs it modally and passes the name on only after IDOK. No folder is made here, and duplicates
 * are looked for only among the rows given.
 */
#include "siteviews/shared/browse/file_browser_new_folder_dialog.h"

#include "SiteFTP/transfer/file_naming.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/whitespace_text.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/progress/progress.h"
#include "siteviews/shared/browse/browse_text.h"

BEGIN_MESSAGE_MAP(FileBrowserNewFolderDialog, CorvelDialog)
ON_CONTROL(BN_CLICKED, IDHELP, OnHelp)
END_MESSAGE_MAP()

FileBrowserNewFolderDialog::FileBrowserNewFolderDialog(CWnd* parent, const FBItem::List* items)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), items_(items) {}

void FileBrowserNewFolderDialog::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kNameEdit, nameEdit_);
  DDX_Control(exchange, kPrompt, prompt_);
}

BOOL FileBrowserNewFolderDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  prompt_.SetWindowText(LookupLocalizedString(u"RemoteFileBrowser/StrEnterFolderName"));
  SetWindowText(LookupLocalizedString(u"RemoteFileBrowser/StrNewFolder"));
  nameEdit_.SetFocus();
  // FALSE keeps the focus just set; TRUE would let the dialog manager move it to the default
  // control.
  return FALSE;
}

const char16_t* FileBrowserNewFolderDialog::RefusalOf(const CString& name, const FBItem::List* items,
                                                      CString& badChars) {
  if (name.IsEmpty()) return u"RemoteFileBrowser/StrMustEnterFolderName";
  if (ContainsBadFileNameChar(name, &badChars)) return u"RemoteFileBrowser/StrFolderNameBadChars";
  // "." and ".." name folders that exist everywhere; control characters
  // no server keeps.
  if (!IsAcceptableNewName(name)) {
    // The whole name is reported, because OnOK picks the formatted message by badChars not being
    // empty.
    badChars = name;
    return u"RemoteFileBrowser/StrFolderNameBadChars";
  }
  if (HasHighLatin1Chars(name)) return u"RemoteFileBrowser/StrNoHighASCII";
  // Refuses what lies beyond Latin-1 too, such as U+0142, with the same message.
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] > 0xFF) return u"RemoteFileBrowser/StrNoHighASCII";
  // A null list skips this test. Case is ignored, so "Pics" is refused beside "pics" even if the
  // server would tell them apart.
  for (int i = 0; items && i < items->GetCount(); ++i) {
    const FBItem& item = *items->GetAt(i);
    if (item.name.CompareNoCase(name) != 0) continue;
    return item.IsFolder() ? u"RemoteFileBrowser/StrFolderAlreadyExists" : u"RemoteFileBrowser/StrFileAlreadyExists";
  }
  return nullptr;
}

void FileBrowserNewFolderDialog::OnOK() {
  GetWindowTextSafe(&nameEdit_, folderName_);
  CString badChars;
  const char16_t* refusal = RefusalOf(folderName_, items_, badChars);
  if (!refusal) {
    CorvelDialog::OnOK();
    return;
  }
  if (!badChars.IsEmpty())
    LocalizedMessageBoxFormat(refusal, MB_ICONEXCLAMATION, badChars.GetString());
  else
    LocalizedMessageBox(refusal, MB_ICONEXCLAMATION);
  nameEdit_.SetFocus();
}

void FileBrowserNewFolderDialog::OnHelp() { ShowDialogHelp(0x20000 + GetHelpTopic(), kHelpContextCommand); }

bool RunNewFolderDialog(CString& name, CWnd* browser, const FBItem::List* items) {
  name.Empty();
  FileBrowserNewFolderDialog dialog(browser, items);
  QVProgress progress;
  progress.SetSilent(true);
  // The name was emptied at the start, so a cancelled dialog returns false and leaves no old text
  // in it.
  if (dialog.DoModal() == IDOK) name = dialog.FolderName();
  return !name.IsEmpty();
}
