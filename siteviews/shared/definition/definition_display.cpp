/*
 * Carries a site definition's working copy into the controls of an editor and shows or hides
 * controls by access kind. One set of routines writes texts and check marks from the copy; the
 * other sets visibility. The two group routines read the check-in/out or yes box on the page
 * instead of the copy, so the box has to be filled before they run. ShowSiteTypeChoice is the one
 * routine here that can write to the copy, and nothing here marks the definition as changed.
 */
#include "siteviews/shared/definition/definition_display.h"

#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/afx_controls.h"
#include "siteviews/shared/definition/site_definition.h"

namespace {

const CRemoteAccess& Access(const SiteDefinition& definition) { return definition.site.m_RemoteAccess; }

int KindOf(const SiteDefinition& definition, int kind) { return kind == -1 ? GetAccessKind(definition) : kind; }

void Show(CWnd& control, bool show) { control.ShowWindow(show ? SW_SHOW : SW_HIDE); }

}  // namespace

void ShowControls(std::span<CWnd* const> controls, bool show) {
  for (CWnd* control : controls) Show(*control, show);
}

int GetAccessKind(const SiteDefinition& definition) { return Access(definition).m_AccessType; }

// Only a server or a folder can have check-in/out active; m_EnableCheckInOut may still be set in a
// copy of another kind and is then ignored.
bool IsCheckInOutActive(const SiteDefinition& definition) {
  const int kind = GetAccessKind(definition);
  return (kind == kAccessFTP || kind == kAccessLocalFolder) && Access(definition).m_EnableCheckInOut;
}

void ShowSiteName(const SiteDefinition& definition, CEdit& edit) { edit.SetWindowText(definition.site.m_SiteName); }

void ShowLocalRoot(const SiteDefinition& definition, CEdit& edit) {
  edit.SetWindowText(definition.site.m_LocalDirectory);
}

// Relies on the server and folder kinds being 0 and 1, so that kind + 1 gives list items 1 and 2;
// none is mapped separately to item 0.
void SelectAccessKind(CComboBox& list, int kind) { list.SetCurSel(kind == kAccessNone ? kAccessListNone : kind + 1); }

void ShowHostOrFolder(const SiteDefinition& definition, CEdit& edit, CButton& refreshBox, int kind) {
  const CRemoteAccess& access = Access(definition);
  switch (KindOf(definition, kind)) {
    case kAccessFTP:
      edit.SetWindowText(access.m_Host);
      // Cleared for a server even when m_RefreshLocal is set; the flag itself is left as it is.
      refreshBox.SetCheck(BST_UNCHECKED);
      break;
    case kAccessLocalFolder: {
      // The slashes are turned in a local string, since the definition keeps forward ones:
      // //server/share/site/ is shown as \\server\share\site\.
      CString folder = access.m_RemoteDirectory;
      SlashesToBackslashes(folder);
      edit.SetWindowText(folder);
      refreshBox.SetCheck(access.m_RefreshLocal ? BST_CHECKED : BST_UNCHECKED);
      break;
    }
    case kAccessNone:
      edit.SetWindowText(u"");
      refreshBox.SetCheck(access.m_RefreshLocal ? BST_CHECKED : BST_UNCHECKED);
      break;
    default: break;
  }
}

void ShowServerLogin(const SiteDefinition& definition, CEdit& folder, CEdit& login, CEdit& password,
                     CButton& savePassword, CButton& secure, int kind) {
  const CRemoteAccess& access = Access(definition);
  kind = KindOf(definition, kind);
  switch (kind) {
    case kAccessFTP:
    case kAccessLocalFolder:
      // Written for a server alone, so for a folder the box keeps its last state.
      if (kind == kAccessFTP) secure.SetCheck(access.m_UseSFTP ? BST_CHECKED : BST_UNCHECKED);
      folder.SetWindowText(access.m_RemoteDirectory);
      login.SetWindowText(access.m_User);
      password.SetWindowText(access.m_Password);
      savePassword.SetCheck(access.m_SavePassword ? BST_CHECKED : BST_UNCHECKED);
      break;
    case kAccessNone:
      folder.SetWindowText(u"");
      login.SetWindowText(u"");
      password.SetWindowText(u"");
      savePassword.SetCheck(BST_UNCHECKED);
      break;
    default: break;
  }
}

void ShowServerLoginAndPassive(const SiteDefinition& definition, CEdit& folder, CEdit& login, CEdit& password,
                               CButton& savePassword, CButton& secure, CButton& passive, int kind) {
  // Resolved here, since the passive box below needs the real kind and not -1.
  kind = KindOf(definition, kind);
  ShowServerLogin(definition, folder, login, password, savePassword, secure, kind);
  if (kind == kAccessFTP) passive.SetCheck(Access(definition).m_PassiveFTP ? BST_CHECKED : BST_UNCHECKED);
}

void ShowCheckInOutFields(const SiteDefinition& definition, CButton& checkInOut, CButton& checkOutOnOpen, CEdit& name,
                          CEdit& email, CButton& autoUpload) {
  const CRemoteAccess& access = Access(definition);
  // Looser than IsCheckInOutActive: every kind but none lets the flag through, so a WebDAV copy
  // with the flag set gets a checked box.
  const bool active = access.m_EnableCheckInOut && GetAccessKind(definition) != kAccessNone;
  checkInOut.SetCheck(active ? BST_CHECKED : BST_UNCHECKED);
  checkOutOnOpen.SetCheck(access.m_CheckOutOnOpen ? BST_CHECKED : BST_UNCHECKED);
  name.SetWindowText(definition.site.m_UserAlias);
  email.SetWindowText(definition.site.m_EmailAddress);
  autoUpload.SetCheck(definition.site.m_AutoUploadFiles ? BST_CHECKED : BST_UNCHECKED);
}

void ShowSiteTypeChoice(SiteDefinition& definition, CButton& first, CButton& second, CEdit& localRoot) {
  localRoot.SetWindowText(definition.site.m_LocalDirectory);
  int& choice = definition.site.m_WizardSiteType;
  // The copy is corrected before the boxes are set, so 4 shows as the first choice. A value other
  // than 1, 2 or 4 leaves both boxes alone.
  if (choice == 4) choice = 1;
  if (choice == 1 || choice == 2) {
    first.SetCheck(choice == 1 ? BST_CHECKED : BST_UNCHECKED);
    second.SetCheck(choice == 2 ? BST_CHECKED : BST_UNCHECKED);
  }
}

void ShowWizardCheckInOutChoice(const SiteDefinition& definition, CButton& yes, CButton& no, CButton& openYes,
                                CButton& openNo, CEdit& name, CEdit& email) {
  const CRemoteAccess& access = Access(definition);
  if (GetAccessKind(definition) == kAccessNone) {
    no.SetCheck(BST_CHECKED);
  } else {
    no.SetCheck(access.m_EnableCheckInOut ? BST_UNCHECKED : BST_CHECKED);
    yes.SetCheck(access.m_EnableCheckInOut ? BST_CHECKED : BST_UNCHECKED);
  }
  openYes.SetCheck(access.m_CheckOutOnOpen ? BST_CHECKED : BST_UNCHECKED);
  openNo.SetCheck(access.m_CheckOutOnOpen ? BST_UNCHECKED : BST_CHECKED);
  name.SetWindowText(definition.site.m_UserAlias);
  email.SetWindowText(definition.site.m_EmailAddress);
}

void ShowRemoteOnlyControls(int kind, std::span<CWnd* const> controls) {
  if (kind == kAccessFTP || kind == kAccessLocalFolder || kind == kAccessNone)
    ShowControls(controls, kind == kAccessFTP);
}

void HideOtherAccessControls(int kind, std::span<CWnd* const> controls) {
  if (kind == kAccessFTP || kind == kAccessLocalFolder || kind == kAccessNone) ShowControls(controls, false);
}

void ShowCheckInOutGroup(const SiteDefinition& definition, CWnd& page, CButton& checkInOut, CWnd& groupLabel,
                         CWnd& nameLabel, CEdit& name, CWnd& emailLabel, CEdit& email, CButton& checkOutOnOpen) {
  CWnd* const fields[] = {&nameLabel, &name, &emailLabel, &email, &checkOutOnOpen};
  const int kind = GetAccessKind(definition);
  if (kind == kAccessFTP || kind == kAccessLocalFolder) {
    Show(groupLabel, true);
    Show(checkInOut, true);
    // Goes by the box on the page, so a click not yet written to the copy already counts.
    ShowControls(fields, checkInOut.GetCheck() == BST_CHECKED);
  } else if (kind == kAccessNone) {
    Show(groupLabel, false);
    Show(checkInOut, false);
    ShowControls(fields, false);
  }
  groupLabel.SetWindowText(LookupNumberedString(kCheckInOutGroupText));
  RECT box{}, below{};
  checkInOut.GetWindowRect(&box);
  checkOutOnOpen.GetWindowRect(&below);
  // GetWindowRect answers in screen coordinates while MoveWindow takes the parent's client
  // coordinates, hence the conversion. The lower box keeps its left edge and size; with the upper
  // box ending at 56 and a gap of 6 it starts at 62. This runs for hidden boxes too, so the place
  // is right when they appear.
  POINT top{below.left, box.bottom + kCheckOutOnOpenGap};
  page.ScreenToClient(&top);
  checkOutOnOpen.MoveWindow(top.x, top.y, below.right - below.left, below.bottom - below.top);
}

void ShowWizardCheckInOutGroup(const SiteDefinition& definition, CButton& yes, CButton& no,
                               std::span<CWnd* const> fields) {
  yes.EnableWindow(TRUE);
  no.EnableWindow(TRUE);
  switch (GetAccessKind(definition)) {
    case kAccessLocalFolder:
      Show(yes, true);
      Show(no, true);
      // A folder shows the two choices and then treats the fields as a server does.
      [[fallthrough]];
    case kAccessFTP: ShowControls(fields, yes.GetCheck() == BST_CHECKED); break;
    case kAccessNone: ShowControls(fields, false); break;
    default: break;
  }
}
