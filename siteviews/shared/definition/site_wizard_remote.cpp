/*
 * Runs the step that says how the site's server is reached. Refresh fills the controls from the
 * working copy, and OnCommand sends user changes back through the shared edit routines, asking the
 * sheet to recompute its buttons where needed. kind_ steers the step: which controls show, how the
 * host label reads and whether the host edit must have text. While Refresh fills the controls,
 * showing_ keeps their notifications from being taken for edits.
 */
#include "foundation/drawing/ui_font_table.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/ui_text_format.h"
#include "media/preview/browser_list.h"
#include "platform/dlg/ddx.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/definition_edits.h"
#include "siteviews/shared/definition/definition_validators.h"
#include "siteviews/shared/definition/folder_browse_button.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_wizard_pages.h"
#include "siteviews/shared/definition/site_wizard_sheet.h"

namespace {

constexpr const char16_t* kWizardAccessItems[] = {u"None", u"FTP or SFTP", u"Local/Network"};

// Both kinds use the same edit, for a server with FTP and for a folder with Local/Network. For
// other kinds the step is complete without it.
bool NeedsHost(int kind) { return kind == kAccessFTP || kind == kAccessLocalFolder; }

}  // namespace

BEGIN_MESSAGE_MAP(SiteWizardRemote, SiteWizardPage)
ON_MESSAGE(kHyperlinkClickedMessage, OnLinkClicked)
END_MESSAGE_MAP()

SiteWizardRemote::SiteWizardRemote(SiteWizardSheet& sheet)
    : SiteWizardPage(kWizardRemoteTemplate, sheet), caption_(LookupNumberedString(kWizardRemoteCaptionText)) {}

void SiteWizardRemote::DoDataExchange(CDataExchange* pDX) {
  SiteWizardPage::DoDataExchange(pDX);
  DDX_Control(pDX, kWizardAccessList, kindList_);
  DDX_Control(pDX, kWizardHostEdit, hostEdit_);
  DDX_Control(pDX, kWizardHostLabel, hostLabel_);
  DDX_Control(pDX, kWizardRemoteBrowse, browse_);
  DDX_Control(pDX, kWizardRefreshBox, refreshBox_);
  DDX_Control(pDX, kWizardServerFolderLabel, serverFolderLabel_);
  DDX_Control(pDX, kWizardLoginLabel, loginLabel_);
  DDX_Control(pDX, kWizardPasswordLabel, passwordLabel_);
  DDX_Control(pDX, kWizardServerFolderEdit, serverFolderEdit_);
  DDX_Control(pDX, kWizardLoginEdit, loginEdit_);
  DDX_Control(pDX, kWizardPasswordEdit, passwordEdit_);
  DDX_Control(pDX, kWizardSavePasswordBox, savePasswordBox_);
  DDX_Control(pDX, kWizardTestButton, testButton_);
  DDX_Control(pDX, kWizardSecureBox, secureBox_);
  // A load puts secure_ on the box and a save reads it back, so OnSecureClicked has to keep the
  // two in step.
  DDX_Check(pDX, kWizardSecureBox, secure_);
  // Nothing is required on a load or without remote access. Otherwise an empty edit is refused,
  // with the message chosen by kind.
  if (!pDX->m_bSaveAndValidate || kind_ == kAccessNone) return;
  CString host;
  hostEdit_.GetWindowText(host);
  ValidateNotEmpty(pDX, host, kind_ == kAccessFTP ? kWizardEmptyHostText : kWizardEmptyFolderText);
}

BOOL SiteWizardRemote::InitPage() {
  SiteWizardPage::InitPage();
  // Filling just an empty list keeps the entries from doubling if the page is initialised again.
  if (kindList_.GetCount() == 0) {
    for (const char16_t* item : kWizardAccessItems) kindList_.AddString(item);
  }
  GetDlgItem(kWizardHiddenText)->ShowWindow(SW_HIDE);
  Refresh();
  // Needs the kind_ that Refresh has just read.
  UpdateHostLabel();
  ShowFolderBrowsePictures(browse_);
  for (CTransparentCheckbox* box : {&refreshBox_, &secureBox_, &savePasswordBox_}) {
    box->parentTheme = theme;
    box->parentThemePart = themePart;
  }
  if (CFont* plain = UIFontTable::Instance().GetFont(0, 0)) {
    passwordEdit_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(plain->m_hObject), TRUE);
  }
  return TRUE;
}

// Both helpers decide by kind_, so it has to be current before this runs.
void SiteWizardRemote::ShowKindControls() {
  CWnd* const others[] = {GetDlgItem(10901), GetDlgItem(10900), GetDlgItem(10903), GetDlgItem(10902),
                          GetDlgItem(10573)};
  HideOtherAccessControls(kind_, others);
  CWnd* const remoteOnly[] = {&serverFolderLabel_, &serverFolderEdit_, &loginLabel_, &loginEdit_, &passwordLabel_,
                              &passwordEdit_,      &savePasswordBox_,  &testButton_, &secureBox_};
  ShowRemoteOnlyControls(kind_, remoteOnly);
}

void SiteWizardRemote::Refresh() {
  // The order counts: kind_ comes from the working copy first, the list is set to it, and then the
  // list and kind_ go to the routines that arrange the controls. The flag spans the whole fill,
  // since each edit that gets text notifies the page.
  showing_ = true;
  kind_ = GetAccessKind(definition_);
  SelectAccessKind(kindList_, kind_);
  ShowHostOrFolder(definition_, hostEdit_, refreshBox_, kind_);
  const AccessKindControls controls{hostLabel_, &hostEdit_, browse_, refreshBox_, serverFolderEdit_};
  OnAccessKindSelected(definition_, kindList_, kind_, controls);
  ShowServerLogin(definition_, serverFolderEdit_, loginEdit_, passwordEdit_, savePasswordBox_, secureBox_, -1);
  ShowKindControls();
  showing_ = false;
}

void SiteWizardRemote::Reload() {
  // The sheet reloads its steps whether or not they have been created. One without a window is
  // filled later by InitPage.
  if (!m_hWnd) return;
  Refresh();
  UpdateHostLabel();
}

BOOL SiteWizardRemote::OnSetActive() {
  // Values changed while the step was hidden show up on each return to it.
  Reload();
  return TRUE;
}

BOOL SiteWizardRemote::CanGoNext() {
  // Just the presence of text is tested. With FTP chosen and the edit empty, or not yet created,
  // the answer is false and the sheet disables Next and Done.
  if (!NeedsHost(kind_)) return TRUE;
  CString host;
  if (hostEdit_.m_hWnd) hostEdit_.GetWindowText(host);
  return !host.IsEmpty();
}

void SiteWizardRemote::UpdateHostLabel() {
  if (!NeedsHost(kind_)) {
    hostLabel_.ShowWindow(SW_HIDE);
    return;
  }
  FormatUIText(hostLabelText_,
               LookupNumberedString(kind_ == kAccessFTP ? kWizardHostLabelServerText : kWizardHostLabelFolderText),
               caption_.GetString());
  hostLabel_.SetWindowText(hostLabelText_);
  // The calls below also set the tab order, which in a dialog follows the z-order: the edit is
  // placed right after its label, so that a mnemonic in the label leads to it, and for a folder
  // the browse button comes right after the edit.
  hostLabel_.ShowWindow(SW_SHOW);
  ::SetWindowPos(hostEdit_.m_hWnd, hostLabel_.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (kind_ == kAccessLocalFolder) {
    ::SetWindowPos(browse_.m_hWnd, hostEdit_.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void SiteWizardRemote::OnAccessKindChanged() {
  const AccessKindControls controls{hostLabel_, &hostEdit_, browse_, refreshBox_, serverFolderEdit_};
  OnAccessKindSelected(definition_, kindList_, kind_, controls);
  ShowKindControls();
  UpdateHostLabel();
  // Refresh makes the same display calls without this write, because there the kind came from the
  // working copy. The buttons follow last, as CanGoNext depends on the new kind.
  SetAccessKindFromList(definition_, kindList_);
  sheet_.UpdateButtons();
}

void SiteWizardRemote::OnBrowse() {
  CString start;
  // Browsing starts from the value the kind uses: the host for FTP, or the remote directory with
  // its slashes turned into Windows form. Any other kind starts with an empty path.
  if (kind_ == kAccessFTP) {
    start = definition_.site.m_RemoteAccess.m_Host;
  } else if (kind_ == kAccessLocalFolder) {
    start = definition_.site.m_RemoteAccess.m_RemoteDirectory;
    SlashesToBackslashes(start);
  }
  // Set before the browse call, which is handed the definition but not this page.
  definition_.pickerOwner = this;
  BrowseNetworkFolder(definition_, hostEdit_, start);
  sheet_.UpdateButtons();
}

BOOL SiteWizardRemote::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Without this, filling the login edit in Refresh, for instance, would run OnLoginEdited and
  // write to the working copy in the middle of showing it. Clicks are not held back.
  if (showing_ && (code == EN_CHANGE || code == CBN_SELCHANGE)) return TRUE;
  // A known control with another code, such as the host edit losing focus, breaks out to the base.
  switch (id) {
    case kWizardAccessList:
      if (code != CBN_SELCHANGE) break;
      OnAccessKindChanged();
      return TRUE;
    case kWizardRemoteBrowse:
      if (code != BN_CLICKED) break;
      OnBrowse();
      return TRUE;
    case kWizardRefreshBox:
      if (code != BN_CLICKED) break;
      OnRefreshBoxClicked(definition_, refreshBox_);
      return TRUE;
    case kWizardHostEdit:
      if (code != EN_CHANGE) break;
      OnHostEdited(definition_, hostEdit_);
      sheet_.UpdateButtons();
      return TRUE;
    case kWizardServerFolderEdit:
      if (code != EN_CHANGE) break;
      OnServerFolderEdited(definition_, serverFolderEdit_);
      sheet_.UpdateButtons();
      return TRUE;
    // CanGoNext does not look at login or password, so these cases leave the buttons alone.
    case kWizardLoginEdit:
      if (code != EN_CHANGE) break;
      OnLoginEdited(definition_, loginEdit_);
      return TRUE;
    case kWizardPasswordEdit:
      if (code != EN_CHANGE) break;
      // The password edit and the save box work with the same password_, so a change to one call
      // has to suit the other.
      OnPasswordEdited(definition_, passwordEdit_, password_, savePasswordBox_);
      return TRUE;
    case kWizardSavePasswordBox:
      if (code != BN_CLICKED) break;
      OnSavePasswordClicked(definition_, passwordEdit_, password_, savePasswordBox_);
      return TRUE;
    case kWizardSecureBox:
      if (code != BN_CLICKED) break;
      OnSecureClicked();
      return TRUE;
    default: break;
  }
  return SiteWizardPage::OnCommand(wParam, lParam);
}

// A server reached securely is the one thing the step chooses that the
// host, folder and login do not say, so the choice is kept at once: left
// on the box, the site would be defined as a plain FTP one.
void SiteWizardRemote::OnSecureClicked() {
  secure_ = secureBox_.GetCheck() == BST_CHECKED;
  // secure_ follows the box for any kind, but SFTP concerns FTP access alone; otherwise the
  // working copy stays unchanged and unmarked.
  if (kind_ != kAccessFTP) return;
  definition_.site.m_RemoteAccess.m_UseSFTP = secure_ != FALSE;
  definition_.MarkChanged();
}

void SiteWizardRemote::OnPaint() {
  // Calls the wizard page's painting directly, past SiteWizardPage, which would paint the header
  // here and a second time at the end.
  CWizardPage::OnPaint();
  if (NeedsHost(kind_)) {
    // Hiding, showing and invalidating force the label to be drawn again over the freshly painted
    // page; UpdateWindow does it at once, before the header is painted.
    hostLabel_.ShowWindow(SW_HIDE);
    hostLabel_.ShowWindow(SW_SHOW);
    hostLabel_.Invalidate(TRUE);
    hostLabel_.UpdateWindow();
  }
  sheet_.PaintHeader();
}

// Help with reaching a server is on the maker's support page, shown in the
// user's own browser rather than in the program.
LRESULT SiteWizardRemote::OnLinkClicked(WPARAM, LPARAM) {
  CString address;
  GetLocalizedString(address, u"site/wizard/serverSupportURL");
  GetBrowserList().PreviewInPrimaryBrowser(address);
  return 0;
}
