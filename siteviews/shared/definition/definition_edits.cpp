/*
 * Takes what the user did in an editor's controls into the working copy of a site definition. The
 * edit and click handlers read the control, write the copy, bring dependent controls or the
 * caller's string into line and end by marking the definition changed, even when the access kind
 * makes them ignore the text. OnAccessKindSelected also moves text between host and folder, which
 * depends on the kind held before the switch. The two browse routines only fill the caller's
 * folder string and the edit; they neither write the copy nor mark it.
 */
#include "siteviews/shared/definition/definition_edits.h"

#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/afx_controls.h"
#include "shell/dialogs/editors/dir_picker.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/site_definition.h"

namespace {

CRemoteAccess& Access(SiteDefinition& definition) { return definition.site.m_RemoteAccess; }

CString TextOf(const CWnd& control) {
  CString text;
  control.GetWindowText(text);
  return text;
}

bool Checked(const CButton& box) { return box.GetCheck() == BST_CHECKED; }

CString WithBackslash(CString folder) {
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  return folder;
}

int KindOfListItem(int item) {
  switch (item) {
    case kAccessListServer: return kAccessFTP;
    case kAccessListFolder: return kAccessLocalFolder;
    default: return kAccessNone;
  }
}

}  // namespace

void OnSiteNameEdited(SiteDefinition& definition, CEdit& edit, CString& name) {
  name = TextOf(edit);
  definition.site.m_SiteName = name;
  definition.MarkChanged();
}

void OnHostEdited(SiteDefinition& definition, CEdit& edit) {
  CRemoteAccess& access = Access(definition);
  switch (access.m_AccessType) {
    case kAccessFTP: access.m_Host = TextOf(edit); break;
    // A folder site has no host, so m_Host is emptied, and the path is kept with forward slashes:
    // \\server\typed is stored as //server/typed. ShowHostOrFolder turns them back for display.
    case kAccessLocalFolder:
      access.m_Host.Empty();
      access.m_RemoteDirectory = TextOf(edit);
      BackslashesToSlashes(access.m_RemoteDirectory);
      break;
    case kAccessNone:
      access.m_Host.Empty();
      access.m_RemoteDirectory.Empty();
      break;
    default: break;
  }
  definition.MarkChanged();
}

void OnServerFolderEdited(SiteDefinition& definition, CEdit& edit) {
  // For a folder site m_RemoteDirectory belongs to the host-or-folder edit, so text from this edit
  // must not overwrite it.
  if (GetAccessKind(definition) == kAccessFTP) Access(definition).m_RemoteDirectory = TextOf(edit);
  definition.MarkChanged();
}

void OnLoginEdited(SiteDefinition& definition, CEdit& edit) {
  if (GetAccessKind(definition) == kAccessFTP) Access(definition).m_User = TextOf(edit);
  definition.MarkChanged();
}

void OnCheckOutNameEdited(SiteDefinition& definition, CEdit& edit) {
  definition.site.m_UserAlias = TextOf(edit);
  definition.MarkChanged();
}

void OnEmailEdited(SiteDefinition& definition, CEdit& edit) {
  definition.site.m_EmailAddress = TextOf(edit);
  definition.MarkChanged();
}

void OnPasswordEdited(SiteDefinition& definition, CEdit& passwordEdit, CString& password, CButton& savePassword) {
  CRemoteAccess& access = Access(definition);
  password = TextOf(passwordEdit);
  access.m_Password = password;
  // The flag follows the text: a password typed is also saved, an emptied one is not.
  access.m_SavePassword = !password.IsEmpty();
  savePassword.SetCheck(access.m_SavePassword ? BST_CHECKED : BST_UNCHECKED);
  savePassword.Invalidate();
  definition.MarkChanged();
}

void OnSavePasswordClicked(SiteDefinition& definition, CEdit& passwordEdit, CString& password, CButton& savePassword) {
  CRemoteAccess& access = Access(definition);
  access.m_SavePassword = Checked(savePassword);
  if (!access.m_SavePassword) {
    // A password not saved is not kept in the edit either.
    passwordEdit.SetSel(0, -1);
    passwordEdit.SendMessage(EM_SCROLLCARET);
    // Clear deletes just the selected text, which SetSel(0, -1) made the whole edit. The caller's
    // string and the copy are emptied as well so that all three agree.
    passwordEdit.Clear();
    password.Empty();
    access.m_Password.Empty();
    passwordEdit.Invalidate();
  }
  definition.MarkChanged();
}

void OnCheckInOutClicked(SiteDefinition& definition, CButton& checkInOut, CButton& checkOutOnOpen, CWnd& nameLabel,
                         CEdit& name, CWnd& emailLabel, CEdit& email) {
  CWnd* const fields[] = {&checkOutOnOpen, &nameLabel, &name, &emailLabel, &email};
  const bool on = Checked(checkInOut);
  ShowControls(fields, on);
  Access(definition).m_EnableCheckInOut = on;
  definition.MarkChanged();
}

void OnWizardCheckInOutChoice(SiteDefinition& definition, CButton& yes, std::span<CWnd* const> fields) {
  const bool on = Checked(yes);
  ShowControls(fields, on);
  Access(definition).m_EnableCheckInOut = on;
  definition.MarkChanged();
}

void OnWizardCheckOutOnOpenChoice(SiteDefinition& definition, CButton& choice) {
  Access(definition).m_CheckOutOnOpen = Checked(choice);
  definition.MarkChanged();
}

void OnRefreshBoxClicked(SiteDefinition& definition, CButton& refreshBox) {
  // A server site stores false here, whatever the box says.
  Access(definition).m_RefreshLocal = GetAccessKind(definition) != kAccessFTP && Checked(refreshBox);
  definition.MarkChanged();
}

// Returns the item plus one: 1 for none, 2 for a server, 3 for a folder, 0 for no selection. Host
// and folder texts are left alone, unlike in OnAccessKindSelected.
int SetAccessKindFromList(SiteDefinition& definition, CComboBox& list) {
  CRemoteAccess& access = Access(definition);
  const int item = list.GetCurSel();
  access.m_AccessType = KindOfListItem(item);
  if (access.m_AccessType == kAccessNone) {
    access.m_EnableCheckInOut = false;
  } else {
    access.m_RefreshLocal = false;
  }
  definition.MarkChanged();
  return item + 1;
}

bool OnAccessKindSelected(SiteDefinition& definition, CComboBox& list, int& kind, const AccessKindControls& controls) {
  CRemoteAccess& access = Access(definition);
  const int item = list.GetCurSel();
  // No selection, -1, is such a case: it is handled as none, and the result tells the caller so,
  // as the list itself is not changed here.
  const bool corrected = item != kAccessListNone && item != kAccessListServer && item != kAccessListFolder;
  const int chosen = KindOfListItem(item);
  const int refresh = access.m_RefreshLocal ? BST_CHECKED : BST_UNCHECKED;
  switch (chosen) {
    case kAccessLocalFolder:
      // The host-or-folder edit keeps what it shows: the host becomes the
      // folder, and back.
      if (access.m_AccessType == kAccessFTP) access.m_RemoteDirectory = access.m_Host;
      if (controls.hostEdit != nullptr) controls.hostLabel.SetWindowText(LookupNumberedString(kHostLabelFolderText));
      controls.hostLabel.ShowWindow(SW_SHOW);
      if (controls.hostEdit != nullptr) controls.hostEdit->ShowWindow(SW_SHOW);
      controls.browseButton.ShowWindow(SW_SHOW);
      controls.refreshBox.ShowWindow(SW_SHOW);
      controls.refreshBox.SetCheck(refresh);
      break;
    case kAccessFTP: {
      // The host must be taken before the folder is replaced. From host ftp.example and folder
      // /www/, the switch to a folder made the folder ftp.example; now the host gets that text
      // back and the edit's /www/ becomes the folder. An empty edit leaves the folder equal to the
      // host.
      if (access.m_AccessType == kAccessLocalFolder) {
        access.m_Host = access.m_RemoteDirectory;
        const CString serverFolder = TextOf(controls.serverFolderEdit);
        if (!serverFolder.IsEmpty()) access.m_RemoteDirectory = serverFolder;
      }
      controls.browseButton.ShowWindow(SW_HIDE);
      controls.refreshBox.ShowWindow(SW_HIDE);
      if (controls.hostEdit != nullptr) controls.hostLabel.SetWindowText(LookupNumberedString(kHostLabelServerText));
      controls.hostLabel.ShowWindow(SW_SHOW);
      if (controls.hostEdit != nullptr) controls.hostEdit->ShowWindow(SW_SHOW);
      controls.refreshBox.SetCheck(refresh);
      break;
    }
    default:
      controls.hostLabel.ShowWindow(SW_HIDE);
      if (controls.hostEdit != nullptr) controls.hostEdit->ShowWindow(SW_HIDE);
      controls.browseButton.ShowWindow(SW_HIDE);
      controls.refreshBox.ShowWindow(SW_HIDE);
      break;
  }
  // Written last, since the cases above compare with the kind before the switch.
  access.m_AccessType = chosen;
  kind = chosen;
  definition.MarkChanged();
  return corrected;
}

// Returns true after a cancel too; folder then has its backslash but the edit is not touched.
bool BrowseLocalFolder(SiteDefinition& definition, const CString& title, CString& folder, CEdit& edit) {
  folder = WithBackslash(folder);
  CorvelDirPicker picker(title, folder, definition.pickerOwner);
  if (picker.DoModal() == IDOK) {
    folder = WithBackslash(picker.GetFolderPath());
    edit.SetWindowText(folder);
  }
  return true;
}

bool BrowseNetworkFolder(SiteDefinition& definition, CEdit& edit, CString& folder) {
  CString title;
  FormatNumberedString(title, kNetworkFolderTitleText, definition.site.m_SiteName.GetString());
  CorvelDirPicker picker(title, folder, definition.pickerOwner);
  // A cancel leaves both the caller's folder and the edit unchanged.
  if (picker.DoModal() != IDOK) return false;
  folder = picker.GetFolderPath();
  edit.SetWindowText(folder);
  return true;
}
