/*
 * Moves the server access settings between the working site definition and the dialog controls,
 * and rearranges the page for the access kind in force. LoadFromSite fills the members,
 * DoDataExchange carries them to and from the controls, and SaveToSite writes them back once the
 * page has been marked changed. The access kind steers all three: hostOrFolder_ holds a host for
 * FTP but a folder path for local access. RefreshLayout brings the list, the definition's kind,
 * the visible controls and the position of the lower block into line, and OnCommand calls it after
 * a new choice in the list.
 */
#include "siteviews/shared/definition/site_edit_page_server.h"

#include "SiteFTP/definitions/verir_agent.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/files/file_names.h"
#include "platform/dlg/ddx.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/definition_edits.h"
#include "siteviews/shared/definition/definition_validators.h"
#include "siteviews/shared/definition/folder_browse_button.h"
#include "siteviews/shared/definition/server_connection_probe.h"
#include "siteviews/shared/definition/site_definition.h"
#include "siteviews/shared/definition/site_definition_page_services.h"
#include "siteviews/shared/definition/site_edit_sheet.h"

namespace {

// PrepareControls adds these in this order, before SelectAccessKind looks for the entry to select.
constexpr const char16_t* kAccessKindItems[] = {u"None", u"FTP or SFTP", u"Local/Network"};
// Pixels between the lower block's note and the control above it.
constexpr int kNoteGapBelowRefresh = 6;
constexpr int kNoteGapBelowCompatibility = 8;
// The masked password shows in the plain interface font, as in the
// wizard's server step.
constexpr int kPasswordFont = 0;

// Compares with BST_CHECKED rather than testing for nonzero, so an indeterminate box counts as not
// checked.
bool ServerPageBoxChecked(const CButton& box) { return box.GetCheck() == BST_CHECKED; }

// Gives a control's rectangle in the page's client coordinates, which MoveWindow expects for a
// child window. GetWindowRect answers in screen coordinates, so both corners are mapped in one
// call.
RECT ServerPageRect(const CWnd& page, const CWnd& control) {
  RECT r{};
  control.GetWindowRect(&r);
  ::MapWindowPoints(nullptr, page.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// Loading here gives the members the site's values before any control exists. The call runs this
// class's own LoadFromSite, since virtual calls in a constructor do not reach further derived
// classes.
SiteEditPageServer::SiteEditPageServer(SiteEditSheet& sheet) : SiteEditPage(kServerAccessPageTemplate, sheet) {
  LoadFromSite();
}

// Fields that do not belong to the access kind are reset rather than left, so a reload cannot keep
// a login from an earlier FTP setup. A kind outside the three cases gets the shared fields alone;
// its host, login and flags keep the values they had.
void SiteEditPageServer::LoadFromSite() {
  const CSiteInfo& site = definition_.site;
  const CRemoteAccess& access = site.m_RemoteAccess;
  accessKind_ = access.m_AccessType;
  // Check-in/out needs a place to check files in to, so it reads as off without access, whatever
  // the site has stored. SaveToSite applies the same rule.
  checkInOut_ = access.m_EnableCheckInOut && accessKind_ != kAccessNone;
  checkOutOnOpen_ = access.m_CheckOutOnOpen;
  checkOutName_ = site.m_UserAlias;
  email_ = site.m_EmailAddress;
  autoUpload_ = site.m_AutoUploadFiles;
  switch (accessKind_) {
    case kAccessFTP:
      hostOrFolder_ = access.m_Host;
      serverFolder_ = access.m_RemoteDirectory;
      login_ = access.m_User;
      password_ = access.m_Password;
      savePassword_ = access.m_SavePassword;
      firewall_ = access.m_UseFirewall;
      passive_ = access.m_PassiveFTP;
      secure_ = access.m_UseSFTP;
      ftpOptimization_ = access.m_FTPOptimization;
      alternateRename_ = access.m_AlternateRename;
      // Refreshing applies to a local or network folder; SaveToSite stores false for FTP in the
      // same way.
      refreshAutomatically_ = FALSE;
      break;
    case kAccessLocalFolder:
    case kAccessNone:
      hostOrFolder_.Empty();
      if (accessKind_ == kAccessLocalFolder) {
        hostOrFolder_ = access.m_RemoteDirectory;
        // The site stores the folder with forward slashes and the edit shows Windows ones:
        // D:/web/live/ appears as D:\web\live\. SaveToSite converts it back.
        SlashesToBackslashes(hostOrFolder_);
      }
      serverFolder_.Empty();
      login_.Empty();
      password_.Empty();
      savePassword_ = firewall_ = passive_ = secure_ = FALSE;
      // The same values as the member defaults in the header, so a later switch to FTP starts from
      // them.
      ftpOptimization_ = true;
      alternateRename_ = false;
      refreshAutomatically_ = access.m_RefreshLocal;
      break;
    default: break;
  }
}

// Returns whether anything was written; an unchanged page leaves the definition alone. It copies
// the members and does not read the controls, so typed text counts once a saving UpdateData has
// run before it.
bool SiteEditPageServer::SaveToSite() {
  if (!IsChanged()) return false;
  CSiteInfo& site = definition_.site;
  CRemoteAccess& access = site.m_RemoteAccess;
  access.m_AccessType = accessKind_;
  access.m_EnableCheckInOut = checkInOut_ && accessKind_ != kAccessNone;
  access.m_CheckOutOnOpen = checkOutOnOpen_;
  site.m_UserAlias = checkOutName_;
  site.m_EmailAddress = email_;
  site.m_AutoUploadFiles = autoUpload_;
  // Each case clears what its kind does not use, so a site switched from FTP to a folder does not
  // carry the old host, user name and password along.
  switch (accessKind_) {
    case kAccessFTP:
      access.m_Host = hostOrFolder_;
      access.m_RemoteDirectory = serverFolder_;
      access.m_User = login_;
      access.m_Password = password_;
      access.m_SavePassword = savePassword_;
      access.m_UseFirewall = firewall_;
      access.m_PassiveFTP = passive_;
      access.m_UseSFTP = secure_;
      access.m_FTPOptimization = ftpOptimization_;
      access.m_AlternateRename = alternateRename_;
      access.m_RefreshLocal = false;
      break;
    case kAccessLocalFolder:
      access.m_Host.Empty();
      access.m_User.Empty();
      access.m_RemoteDirectory = hostOrFolder_;
      // Converts the site's copy, not hostOrFolder_, so the edit's value keeps its backslashes.
      BackslashesToSlashes(access.m_RemoteDirectory);
      access.m_Password.Empty();
      access.m_RefreshLocal = refreshAutomatically_;
      break;
    case kAccessNone:
      access.m_Host.Empty();
      access.m_RemoteDirectory.Empty();
      access.m_User.Empty();
      access.m_Password.Empty();
      access.m_RefreshLocal = false;
      break;
    // A kind the page does not offer gets the shared fields written above, while its server data
    // and source control system stay untouched.
    default: ClearChanged(); return true;
  }
  access.m_SourceControlSystem.Empty();
  ClearChanged();
  return true;
}

// Runs in both directions: it fills the controls when showing and reads them when saving.
// accessKind_ is not exchanged here; it has to be right beforehand, because the checks below
// depend on it.
void SiteEditPageServer::DoDataExchange(CDataExchange* pDX) {
  SiteEditPage::DoDataExchange(pDX);
  DDX_Control(pDX, kAccessKindList, kindList_);
  DDX_Control(pDX, kPasswordEdit, passwordEdit_);
  DDX_Control(pDX, kHostLabel, hostLabel_);
  DDX_Control(pDX, kHostOrFolderEdit, hostEdit_);
  DDX_Control(pDX, kServerFolderLabel, serverFolderLabel_);
  DDX_Control(pDX, kServerFolderEdit, serverFolderEdit_);
  DDX_Control(pDX, kLoginLabel, loginLabel_);
  DDX_Control(pDX, kLoginEdit, loginEdit_);
  DDX_Control(pDX, kPasswordLabel, passwordLabel_);
  DDX_Control(pDX, kSavePasswordBox, savePasswordBox_);
  DDX_Control(pDX, kFirewallBox, firewallBox_);
  DDX_Control(pDX, kPassiveBox, passiveBox_);
  DDX_Control(pDX, kSecureBox, secureBox_);
  DDX_Text(pDX, kServerFolderEdit, serverFolder_);
  DDX_Text(pDX, kLoginEdit, login_);
  DDX_Text(pDX, kPasswordEdit, password_);
  DDX_Check(pDX, kSavePasswordBox, savePassword_);
  DDX_Check(pDX, kFirewallBox, firewall_);
  DDX_Check(pDX, kPassiveBox, passive_);
  DDX_Control(pDX, kFirewallSettingsButton, firewallSettingsButton_);
  DDX_Control(pDX, kTestButton, testButton_);
  DDX_Control(pDX, kCompatibilityButton, compatibilityButton_);
  DDX_Control(pDX, kAutoUploadBox, autoUploadBox_);
  DDX_Check(pDX, kSecureBox, secure_);
  DDX_Control(pDX, kBrowseFolderButton, browseButton_);
  DDX_Control(pDX, kRefreshFolderBox, refreshBox_);
  DDX_Check(pDX, kRefreshFolderBox, refreshAutomatically_);
  DDX_Text(pDX, kHostOrFolderEdit, hostOrFolder_);
  // Placed straight after the exchange of the same edit, since MFC validation works on the control
  // exchanged last. Without access there is no host or folder to demand, and the message differs
  // between the two kinds.
  if (accessKind_ == kAccessFTP || accessKind_ == kAccessLocalFolder)
    ValidateNotEmpty(pDX, hostOrFolder_, accessKind_ == kAccessFTP ? kEmptyHostText : kEmptyFolderText);
  DDX_Control(pDX, kCheckInOutBox, checkInOutBox_);
  DDX_Control(pDX, kCheckOutOnOpenBox, checkOutOnOpenBox_);
  DDX_Control(pDX, kCheckInOutLabel, checkInOutLabel_);
  DDX_Control(pDX, kCheckOutNameLabel, nameLabel_);
  DDX_Control(pDX, kCheckOutNameEdit, nameEdit_);
  DDX_Control(pDX, kEmailLabel, emailLabel_);
  DDX_Control(pDX, kEmailEdit, emailEdit_);
  DDX_Check(pDX, kAutoUploadBox, autoUpload_);
  DDX_Check(pDX, kCheckInOutBox, checkInOut_);
  DDX_Check(pDX, kCheckOutOnOpenBox, checkOutOnOpen_);
  DDX_Text(pDX, kCheckOutNameEdit, checkOutName_);
  // Uses checkInOut_ as just read from its box, so the box has to be exchanged before this line. A
  // name is demanded when check-in/out is on and there is a server or folder to use it with.
  if (checkInOut_ && accessKind_ != kAccessNone) ValidateNotEmpty(pDX, checkOutName_, kEmptyCheckOutNameText);
  // The address is taken as typed: nothing checks it.
  DDX_Text(pDX, kEmailEdit, email_);
  // The count must match both kOtherAccessTexts and otherTexts_, which are paired by index.
  for (int i = 0; i < 4; ++i) DDX_Control(pDX, kOtherAccessTexts[i], otherTexts_[i]);
  DDX_Control(pDX, kOtherAccessButton, otherButton_);
  DDX_Control(pDX, kLowerBlockNote, lowerNote_);
}

// The order matters: the list is filled before an entry is selected, and the selection is made
// before RefreshLayout, which reads it. By then the controls already show the site's values.
void SiteEditPageServer::PrepareControls() {
  ThemeCheckBoxes({&refreshBox_, &savePasswordBox_, &secureBox_, &firewallBox_, &passiveBox_, &autoUploadBox_,
                   &checkInOutBox_, &checkOutOnOpenBox_});
  ShowFolderBrowsePictures(browseButton_);
  // Without the font the edit keeps the one the dialog gave it.
  if (CFont* passwordFont = UIFontTable::Instance().GetFont(kPasswordFont, 0))
    passwordEdit_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(passwordFont->m_hObject), TRUE);
  for (const char16_t* item : kAccessKindItems) kindList_.AddString(item);
  SelectAccessKind(kindList_, accessKind_);
  ShowHostOrFolder(definition_, hostEdit_, refreshBox_, accessKind_);
  ShowServerLoginAndPassive(definition_, serverFolderEdit_, loginEdit_, passwordEdit_, savePasswordBox_, secureBox_,
                            passiveBox_, accessKind_);
  ShowCheckInOutFields(definition_, checkInOutBox_, checkOutOnOpenBox_, nameEdit_, emailEdit_, autoUploadBox_);
  // Sets the same state that OnSecureClicked sets later, here from the loaded value instead of the
  // box.
  passiveBox_.EnableWindow(!secure_);
  compatibilityButton_.EnableWindow(!secure_);
  RefreshLayout();
}

// Takes the check-in/out and upload fields anew from the definition; the access kind and login
// controls are left as they are.
void SiteEditPageServer::RefreshControls() {
  ShowCheckInOutFields(definition_, checkInOutBox_, checkOutOnOpenBox_, nameEdit_, emailEdit_, autoUploadBox_);
  ShowCheckInOut();
}

// Keeps the group's control list in one place for its three callers: RefreshControls,
// RefreshLayout and PlaceLowerBlock.
void SiteEditPageServer::ShowCheckInOut() {
  ShowCheckInOutGroup(definition_, *this, checkInOutBox_, checkInOutLabel_, nameLabel_, nameEdit_, emailLabel_,
                      emailEdit_, checkOutOnOpenBox_);
}

// A kind the list does not offer (a WebDAV site of the connection setup)
// stays until the user chooses one: taking it for none would drop the
// site's server.
void SiteEditPageServer::RefreshLayout() {
  // CB_ERR means no entry is selected; the kind is then left as it is and the rest of the layout
  // still follows it.
  if (kindList_.GetCurSel() != CB_ERR) {
    const AccessKindControls controls{hostLabel_, &hostEdit_, browseButton_, refreshBox_, serverFolderEdit_};
    if (OnAccessKindSelected(definition_, kindList_, accessKind_, controls)) MarkChanged();
  }
  CWnd* const others[] = {&otherTexts_[0], &otherTexts_[1], &otherTexts_[2], &otherTexts_[3], &otherButton_};
  HideOtherAccessControls(accessKind_, others);
  // Read after the selection has been dealt with, because everything below follows the
  // definition's kind and not the list.
  const int kind = GetAccessKind(definition_);
  CWnd* const remoteOnly[] = {&serverFolderLabel_, &serverFolderEdit_, &loginLabel_,      &loginEdit_,
                              &passwordLabel_,     &passwordEdit_,     &savePasswordBox_, &secureBox_};
  ShowRemoteOnlyControls(kind, remoteOnly);
  ShowCheckInOut();
  PlaceLowerBlock();
  const bool reached = kind == kAccessFTP || kind == kAccessLocalFolder;
  CWnd* const lower[] = {&lowerNote_, &autoUploadBox_};
  ShowControls(lower, reached);
  // secureBox_ is in the remote-only list as well. This call comes later and so has the last word
  // on it: it goes with FTP.
  CWnd* const serverOnly[] = {&firewallBox_, &passiveBox_,          &firewallSettingsButton_,
                              &testButton_,  &compatibilityButton_, &secureBox_};
  ShowControls(serverOnly, kind == kAccessFTP);
  // Controls may have been moved or hidden, so the page repaints the areas they leave behind.
  Invalidate();
}

// The lower block follows the last control the access kind shows above it.
void SiteEditPageServer::PlaceLowerBlock() {
  // The block is moved by a distance measured from where it stands now, so repeated calls do not
  // add up. Other kinds return early: RefreshLayout hides the note and upload box for them, so
  // their position does not matter.
  const int kind = GetAccessKind(definition_);
  if (kind != kAccessFTP && kind != kAccessLocalFolder) return;
  const int top = kind == kAccessLocalFolder
                      ? ServerPageRect(*this, refreshBox_).bottom + kNoteGapBelowRefresh
                      : ServerPageRect(*this, compatibilityButton_).bottom + kNoteGapBelowCompatibility;
  // For a local folder with the refresh box ending at 180 and the note at 240, top is 186 and the
  // distance -54, so the block moves up 54 pixels. The next call finds 0 and returns.
  const int distance = top - ServerPageRect(*this, lowerNote_).top;
  if (distance == 0) return;
  CWnd* const block[] = {&lowerNote_, &autoUploadBox_, &checkInOutBox_, &checkInOutLabel_, &checkOutOnOpenBox_,
                         &nameLabel_, &nameEdit_,      &emailLabel_,    &emailEdit_};
  // One shared distance for all of them keeps the spacing inside the block. A control added to the
  // block has to be listed here, or it stays behind.
  for (CWnd* control : block) {
    const RECT r = ServerPageRect(*this, *control);
    control->MoveWindow(r.left, r.top + distance, r.right - r.left, r.bottom - r.top);
  }
  ShowCheckInOut();
}

BOOL SiteEditPageServer::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Edits send EN_CHANGE for text set by code too. Notifications that IsUserChange does not accept
  // go to the base class, so filling the page does not mark it changed.
  if (!IsUserChange()) return SiteEditPage::OnCommand(wParam, lParam);
  if (id == kAccessKindList && code == CBN_SELCHANGE) {
    // The definition gets the new kind first, because RefreshLayout and the helpers it calls read
    // the kind from there.
    SetAccessKindFromList(definition_, kindList_);
    RefreshLayout();
    MarkChanged();
    return TRUE;
  }
  if (code == EN_CHANGE) {
    switch (id) {
      // The password is handled at every edit, together with its save box. The other edits below
      // just mark the page; their text is read at the next exchange.
      case kPasswordEdit: OnPasswordEdited(definition_, passwordEdit_, password_, savePasswordBox_); break;
      case kHostOrFolderEdit:
      case kServerFolderEdit:
      case kLoginEdit:
      case kCheckOutNameEdit:
      case kEmailEdit: break;
      default: return SiteEditPage::OnCommand(wParam, lParam);
    }
    MarkChanged();
    return TRUE;
  }
  if (code != BN_CLICKED) return SiteEditPage::OnCommand(wParam, lParam);
  switch (id) {
    case kSavePasswordBox: OnSavePasswordClicked(definition_, passwordEdit_, password_, savePasswordBox_); break;
    case kCheckInOutBox:
      OnCheckInOutClicked(definition_, checkInOutBox_, checkOutOnOpenBox_, nameLabel_, nameEdit_, emailLabel_,
                          emailEdit_);
      break;
    // Stored at once, without waiting for the next exchange.
    case kAutoUploadBox: autoUpload_ = ServerPageBoxChecked(autoUploadBox_); break;
    case kSecureBox: OnSecureClicked(); break;
    // Returns without marking the page, since OnBrowseFolder does that itself when a folder was
    // chosen. OnCompatibility works the same way; the test and the firewall preferences change
    // nothing in this page's data.
    case kBrowseFolderButton: OnBrowseFolder(); return TRUE;
    case kTestButton: OnTest(); return TRUE;
    case kFirewallSettingsButton: GetFrameCommandServices().ShowPreferences(kFirewallPreferencesPage); return TRUE;
    case kCompatibilityButton: OnCompatibility(); return TRUE;
    // These boxes need no handling of their own: DoDataExchange reads them later, and the click
    // just marks the page.
    case kFirewallBox:
    case kPassiveBox:
    case kRefreshFolderBox:
    case kCheckOutOnOpenBox: break;
    default: return SiteEditPage::OnCommand(wParam, lParam);
  }
  MarkChanged();
  return TRUE;
}

// SFTP runs over a single connection, so FTP's passive mode has no meaning for it. secure_ is not
// updated here but follows at the next exchange, which is why the state is read from the box.
void SiteEditPageServer::OnSecureClicked() {
  const bool secure = ServerPageBoxChecked(secureBox_);
  passiveBox_.EnableWindow(!secure);
  compatibilityButton_.EnableWindow(!secure);
}

void SiteEditPageServer::OnBrowseFolder() {
  // Set before the call, because BrowseNetworkFolder receives the definition and no separate owner
  // window.
  definition_.pickerOwner = this;
  if (BrowseNetworkFolder(definition_, hostEdit_, hostOrFolder_)) MarkChanged();
}

// The two options have no control on this page and are not part of DoDataExchange; this service is
// the one place here where the user can change them. Without the service the button does nothing.
void SiteEditPageServer::OnCompatibility() {
  const auto edit = GetSiteDefinitionPageServices().editServerCompatibility;
  if (edit && edit(this, ftpOptimization_, alternateRename_)) MarkChanged();
}

void SiteEditPageServer::OnTest() {
  const auto windowFolder = GetSiteDefinitionPageServices().siteWindowServerFolder;
  // Falls back to the page's own siteWindowFolder_ when there is no service or it returns null.
  CString* folder = windowFolder ? windowFolder() : nullptr;
  // The fields are passed as a callback that reads the controls when called, so the test can use
  // what is typed at that moment instead of the values of the last exchange.
  TestServerConnection({definition_, GetVerIRAgent(), folder ? *folder : siteWindowFolder_, this}, [this] {
    UpdateData(TRUE);
    return ServerTestFields{hostOrFolder_, login_, password_, serverFolder_, passive_ != FALSE, secure_ != FALSE};
  });
}
