/*
 * Runs the wizard page where the user picks an access kind and fills in the server and login, or a
 * folder. CanActivate copies the site into boxes that are still empty, and OnProtocolChange then
 * shows the controls that fit the chosen kind. Nothing typed on the page reaches the site until
 * CanLeave, which hands over to ApplyLAN or ApplyServer and may refuse to let the page go. For a
 * user key connection, the own-login choice swaps the login texts between the boxes and the
 * remembered members, with ownLoginApplied_ telling which state the boxes are in.
 */
#include "server/connect/wizard/protocol_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/shell/shell_folders.h"
#include "server/connect/password_dialog.h"
#include "server/connect/site_advanced_dialog.h"
#include "server/connect/wizard/server_settings_rules.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/editors/dir_picker.h"
#include "shell/dialogs/progress/progress.h"

namespace {

// The list's entries in their order; recognised by text, never position.
struct KindEntry {
  // A null labelSuffix marks the kind that has no server. OnProtocolChange relies on this to tell
  // server kinds from the folder kind, and otherwise appends the suffix to its label keys.
  int kind;
  const char16_t* key;
  const char16_t* labelSuffix;
};

constexpr KindEntry kEntries[] = {{kAccessFTP, u"sitesetup/protocol/ftp", u"ftp"},
                                  {kAccessSFTP, u"sitesetup/protocol/sftp", u"sftp"},
                                  {kAccessLocalFolder, u"sitesetup/protocol/lan", nullptr},
                                  {kAccessWebDAV, u"sitesetup/protocol/webdav", u"webdav"}};

CString ProtocolText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// Null for a kind outside the table, including the -1 that ChosenKind gives for no choice, so
// callers must test the result.
const KindEntry* EntryOfKind(int kind) {
  for (const KindEntry& entry : kEntries)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZSiteWizPageProtocol, CPageView)
ON_MESSAGE(kHyperlinkClickedMessage, OnHelpRequest)
END_MESSAGE_MAP()

CZSiteWizPageProtocol::CZSiteWizPageProtocol(SiteWizardHost& host)
    : CZSiteWizardPage(kProtocolPage, host, u"sitesetup/wizard/conn/title") {}

CZSiteWizPageProtocol::~CZSiteWizPageProtocol() = default;

// Fills the list but leaves it without a selection. CanActivate takes that as the sign of a first
// visit and selects the site's own kind; on later visits the user's choice stands.
BOOL CZSiteWizPageProtocol::InitPage() {
  const BOOL result = CZSiteWizardPage::InitPage();
  webdavWarning_ = HyperlinkInPlaceOf(kWebDAVWarning);
  PlaceChooseButton(*this, kChooseFolderButton, chooseFolderButton_, ProtocolText(u"workspace/choose button"),
                    kChooseFolderImage, RGB(255, 255, 255));
  for (const KindEntry& entry : kEntries) {
    const CString name = ProtocolText(entry.key);
    SendDlgItemMessage(kKindList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
  }
  SendDlgItemMessage(kKindList, CB_SETCURSEL, static_cast<WPARAM>(-1));
  return result;
}

// Compares the shown text with each entry's localized name, ignoring case, so the result does not
// depend on how the list box orders its items. Two entries with the same name in some language
// could not be told apart: the earlier one would win.
int CZSiteWizPageProtocol::ChosenKind() const {
  const LRESULT selected = SendDlgItemMessage(kKindList, CB_GETCURSEL);
  if (selected < 0) return -1;
  CString chosen;
  GetDlgItemText(kKindList, chosen);
  for (const KindEntry& entry : kEntries)
    if (ProtocolText(entry.key).CompareNoCase(chosen) == 0) return entry.kind;
  return -1;
}

// The password box and the folder box belong to different kinds and are not shown together, so the
// first visible one ends the page. IsWindowVisible also looks at the parents, so while the page
// itself is hidden the answer is the kind list.
CWnd* CZSiteWizPageProtocol::GetLastControl() {
  for (const int id : {kPasswordBox, kFolderBox})
    if (CWnd* item = GetDlgItem(id); item && ::IsWindowVisible(item->m_hWnd)) return item;
  return GetDlgItem(kKindList);
}

// Runs each time the page is shown. The boxes are filled before the kind is selected, and
// OnProtocolChange comes last because it works from both the selection and the box texts.
BOOL CZSiteWizPageProtocol::CanActivate() {
  const CSiteInfo& site = Site();
  const CRemoteAccess& access = site.m_RemoteAccess;
  const bool folderSite = access.m_AccessType == kAccessLocalFolder;
  const bool userKey = Mode() == WizardMode::UserKeyConnection;
  if (Mode() == WizardMode::ExportKey) {
    SetItemText(kHeaderText, ProtocolText(u"sitesetup/wizard/protocol/exportexplanation"));
    SetItemText(kQuestionText, ProtocolText(u"sitesetup/wizard/protocol/exportquestion"));
  } else if (userKey) {
    SetItemText(kHeaderText, ProtocolText(u"sitesetup/wizard/protocol/default connection explanation"));
    SetItemText(kQuestionText, ProtocolText(u"sitesetup/wizard/protocol/default connection question"));
  }
  // While the own-login choice is applied, the site no longer holds the login that was put aside,
  // so reading it again would overwrite the texts to be restored.
  if (!ownLoginApplied_) {
    rememberedLogin_ = access.m_User;
    rememberedPassword_ = access.m_Password;
  }
  // Only empty boxes are filled, so what the user typed survives going to another page and back. A
  // folder site has no host to offer.
  if (ItemText(kServerBox).IsEmpty() && !folderSite) SetItemText(kServerBox, access.m_Host);
  if (ItemText(kLoginBox).IsEmpty()) SetItemText(kLoginBox, access.m_User);
  if (ItemText(kPasswordBox).IsEmpty()) SetItemText(kPasswordBox, access.m_Password);
  // The site keeps the folder with forward slashes, as ApplyLAN stores it; D:/web/ is shown as
  // D:\web\. For a server kind the same field is a path on the server and stays out of this box.
  if (ItemText(kFolderBox).IsEmpty() && folderSite) {
    CString folder = access.m_RemoteDirectory;
    folder.Replace(u"/", u"\\");
    SetItemText(kFolderBox, folder);
  }
  if (SendDlgItemMessage(kKindList, CB_GETCURSEL) < 0) {
    // A site that has no kind yet is offered the first, so the list never
    // opens empty.
    const KindEntry* entry = EntryOfKind(access.m_AccessType);
    const CString name = ProtocolText(entry ? entry->key : kEntries[0].key);
    // Selecting by message sends no CBN_SELCHANGE, so the controls are brought in step by the
    // direct call of OnProtocolChange below.
    SendDlgItemMessage(kKindList, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.GetString()));
  }
  if (userKey) {
    // A connection that holds no login of its own lets each user bring his.
    const bool own = rememberedLogin_.IsEmpty() || rememberedLogin_ == u"anonymous";
    // An empty login or "anonymous" ticks the box, while a login such as "web1" leaves it clear.
    // Setting the check sends no click either; OnProtocolChange passes the new state on to
    // OnOwnLoginClick.
    SendDlgItemMessage(kOwnLoginBox, BM_SETCHECK, own ? BST_CHECKED : BST_UNCHECKED);
  }
  OnProtocolChange();
  return TRUE;
}

// Handled notifications end here with TRUE; anything else goes to the base page, which must still
// see it.
BOOL CZSiteWizPageProtocol::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kKindList && HIWORD(wParam) == CBN_SELCHANGE) {
    OnProtocolChange();
    return TRUE;
  }
  if (LOWORD(wParam) == kAdvancedButton && HIWORD(wParam) == BN_CLICKED) {
    OnAdvanced();
    return TRUE;
  }
  if (LOWORD(wParam) == kChooseFolderButton && HIWORD(wParam) == BN_CLICKED) {
    OnChooseFolder();
    return TRUE;
  }
  if (LOWORD(wParam) == kPasswordBox && HIWORD(wParam) == EN_CHANGE) {
    OnPasswordChange();
    return TRUE;
  }
  if (LOWORD(wParam) == kOwnLoginBox && HIWORD(wParam) == BN_CLICKED) {
    OnOwnLoginClick();
    return TRUE;
  }
  if (LOWORD(wParam) == kSavePasswordBox && HIWORD(wParam) == BN_CLICKED) {
    OnSavePasswordClick();
    return TRUE;
  }
  return CZSiteWizardPage::OnCommand(wParam, lParam);
}

// Works out the whole visible state from the current selection, so it can be called at any time
// and in any order. With nothing chosen, entry is null and both the server and the folder controls
// are hidden.
void CZSiteWizPageProtocol::OnProtocolChange() {
  const int kind = ChosenKind();
  const KindEntry* entry = EntryOfKind(kind);
  const bool server = entry && entry->labelSuffix;
  const bool webdav = kind == kAccessWebDAV;
  const bool folder = kind == kAccessLocalFolder;
  for (const int id : {kServerLabel, kServerBox, kLoginLabel, kLoginBox, kPasswordLabel, kPasswordBox, kAdvancedButton})
    ShowItem(id, server);
  ShowItem(kFtpNote, server && !webdav);
  ShowItem(kWebDAVWarning, webdav);
  ShowItem(kWebDAVNote, webdav);
  for (const int id : {kFolderLabel, kFolderBox, kChooseFolderButton}) ShowItem(id, folder);
  // Hidden for every kind. The box still carries a state, which OnPasswordChange keeps in step
  // with the password.
  ShowItem(kSavePasswordBox, false);
  if (server) {
    // The suffix completes the string key: SFTP reads its server label from
    // sitesetup/wizard/protocol/server/sftp. The null suffix of the folder kind must not get here,
    // which the test of server ensures.
    const CString suffix(entry->labelSuffix);
    SetItemText(kServerLabel, ProtocolText(CString(u"sitesetup/wizard/protocol/server/" + suffix).GetString()));
    SetItemText(kLoginLabel, ProtocolText(CString(u"sitesetup/wizard/protocol/login/" + suffix).GetString()));
    SetItemText(kPasswordLabel, ProtocolText(CString(u"sitesetup/wizard/protocol/password/" + suffix).GetString()));
  }
  if (webdav && webdavWarning_) webdavWarning_->SetLinkText(ProtocolText(u"sitesetup/wizard/protocol/warning/webdav"));
  const bool userKey = Mode() == WizardMode::UserKeyConnection;
  ShowItem(kOwnLoginBox, userKey && server);
  // Applies a check that CanActivate has just set. When the state is unchanged the call returns at
  // once, so switching kinds leaves the login texts alone.
  if (userKey) OnOwnLoginClick();
  if (Mode() != WizardMode::NewConnection) return;
  const CString typed = ItemText(kServerBox);
  if (server && !webdav && typed == u"http://") SetItemText(kServerBox, CString());
  if (webdav && typed.IsEmpty()) SetItemText(kServerBox, u"http://");
}

// The dialog shows the form of the kind chosen here, which the site takes
// only when the page is left.
void CZSiteWizPageProtocol::OnAdvanced() {
  const int kind = ChosenKind();
  // Every mode other than a new connection or an export, the user key connection among them, opens
  // the dialog as editing.
  const CZSiteAdvanced::Context context = Mode() == WizardMode::NewConnection ? CZSiteAdvanced::kNewConnection
                                          : Mode() == WizardMode::ExportKey   ? CZSiteAdvanced::kExporting
                                                                              : CZSiteAdvanced::kEditing;
  CZSiteAdvanced dialog(Site(), kind == kAccessSFTP, kind == kAccessWebDAV, context, this);
  dialog.DoModal();
  if (CWnd* button = GetDlgItem(kAdvancedButton)) button->SetFocus();
}

void CZSiteWizPageProtocol::OnChooseFolder() {
  CString start = ItemText(kFolderBox);
  start.Trim();
  // An empty box starts the picker at the desktop folder. If that cannot be found either, start
  // stays empty and gets no backslash.
  if (start.IsEmpty()) {
    char16_t desktop[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(m_hWnd, desktop, CSIDL_DESKTOPDIRECTORY, FALSE)) start = desktop;
  }
  if (!start.IsEmpty() && start.Right(1) != u"\\") start += u"\\";
  CorvelDirPicker picker(ProtocolText(u"sitesetup/wizard/browselan/title"), start, this);
  if (picker.DoModal() == IDOK) SetItemText(kFolderBox, picker.GetFolderPath());
}

// The mode is tested as well as the check, so in other modes the answer is false whatever state
// the box has.
bool CZSiteWizPageProtocol::OwnLoginChosen() const {
  return Mode() == WizardMode::UserKeyConnection && SendDlgItemMessage(kOwnLoginBox, BM_GETCHECK) == BST_CHECKED;
}

void CZSiteWizPageProtocol::OnOwnLoginClick() {
  const bool own = OwnLoginChosen();
  // A second call in the same state must do nothing. With the choice already applied the boxes are
  // empty, and remembering them again would lose the texts kept for restoring.
  if (own == ownLoginApplied_) return;
  ownLoginApplied_ = own;
  if (own) {
    rememberedLogin_ = ItemText(kLoginBox);
    rememberedPassword_ = ItemText(kPasswordBox);
  }
  // The texts must be remembered before this point, because the same two boxes are emptied here
  // when the choice is made.
  SetItemText(kLoginBox, own ? CString() : rememberedLogin_);
  SetItemText(kPasswordBox, own ? CString() : rememberedPassword_);
  EnableItem(kLoginBox, !own);
  EnableItem(kPasswordBox, !own);
}

// The credentials typed here only prove the connection; the site keeps
// none.
bool CZSiteWizPageProtocol::TestWithCredentials() {
  CZPasswordDialog dialog(host_.Window());
  dialog.SetMessage(ProtocolText(u"sitesetup/wizard/login/testconnectioncredentials"));
  dialog.AllowUserNameEdit();
  dialog.OfferSavePassword(false);
  if (dialog.DoModal() != IDOK) return false;
  CSiteInfo& site = Site();
  // The connection test takes its login from the site, so the typed one is lent to it for the
  // length of the test.
  site.m_RemoteAccess.m_User = dialog.GetUserName();
  site.m_RemoteAccess.m_Password = dialog.GetPassword();
  site.ValidateRemoteConnection(false, nullptr);
  // The channel opened for the test is closed before the borrowed login and password are emptied,
  // so the site goes on without either.
  site.DisconnectChannel();
  site.m_RemoteAccess.m_User.Empty();
  site.m_RemoteAccess.m_Password.Empty();
  return true;
}

LRESULT CZSiteWizPageProtocol::OnHelpRequest(WPARAM, LPARAM) {
  ShowDialogHelp(kWebDAVHelpTopic, kHelpContextCommand);
  return 0;
}

// Example: typing the first character ticks the save box, and deleting the last one clears it.
void CZSiteWizPageProtocol::OnPasswordChange() {
  SendDlgItemMessage(kSavePasswordBox, BM_SETCHECK, ItemText(kPasswordBox).IsEmpty() ? BST_UNCHECKED : BST_CHECKED);
}

void CZSiteWizPageProtocol::OnSavePasswordClick() {
  if (SendDlgItemMessage(kSavePasswordBox, BM_GETCHECK) != BST_CHECKED) SetItemText(kPasswordBox, CString());
}

// Checks the page in steps and returns FALSE to keep the user on it. The site is written before
// all the checks are through, so a refused page may leave it partly changed; the next attempt
// writes the fields again.
BOOL CZSiteWizPageProtocol::CanLeave() {
  QVProgress progress;
  progress.SetTitle(ProtocolText(u"sitesetup/wizard/status/title"), true);
  CSiteInfo& site = Site();
  // A channel still open from earlier settings must not serve the tests of the new ones.
  site.DisconnectChannel();
  const int kind = ChosenKind();
  if (kind < 0) {
    CString text;
    Box(GetLocalizedString(text, u"sitesetup/wizard/error/empty/conntype"), MB_ICONERROR);
    if (CWnd* list = GetDlgItem(kKindList)) list->SetFocus();
    return FALSE;
  }
  // The folder kind ends here: it has no login, so none of the steps below apply to it.
  if (kind == kAccessLocalFolder) return ApplyLAN();
  if (!ApplyServer(kind)) return FALSE;
  const bool own = OwnLoginChosen();
  // Cancelling the prompt keeps the page open. The host is told to omit the login only after this
  // step.
  if (own && !TestWithCredentials()) {
    SelectBox(kServerBox);
    return FALSE;
  }
  // The wizard's own tests on the next pages say what failed, each once.
  if (!own) site.ConnectUnreported();
  if (Mode() == WizardMode::UserKeyConnection) {
    // Looks at the box and not at the site, whose login ApplyServer has already passed through
    // LoginOrAnonymous and which therefore need not be empty when the box is.
    if (!own && ItemText(kLoginBox).IsEmpty()) {
      Box(ProtocolText(u"sitesetup/protocol/enterdefaultconnection/mustenterusernameandpassword"), MB_OK);
      return FALSE;
    }
    host_.SetOmitServerLogin(own);
  }
  return TRUE;
}

// Moves the server boxes into the site, refusing through the box at fault. The login, password and
// access kind are written last, after the address and the password have passed.
bool CZSiteWizPageProtocol::ApplyServer(int kind) {
  CRemoteAccess& access = Site().m_RemoteAccess;
  // An edited connection of the same kind keeps its folder; any other is
  // found again.
  const int kept = kind == kAccessWebDAV ? kAccessWebDAV : kAccessFTP;
  if (access.m_AccessType != kept || Mode() == WizardMode::NewConnection) access.m_RemoteDirectory.Empty();
  const char16_t* error = kind == kAccessWebDAV ? ApplyWebDAVServer(ItemText(kServerBox), access)
                                                : ApplyFtpServer(ItemText(kServerBox), access);
  // The address rules hand back the string key of an error, or null when the address was taken.
  if (error) return Refuse(error, kServerBox);
  // A site definition keeps a password one byte a character: a wider one
  // would come back as another password.
  const CString password = ItemText(kPasswordBox);
  // The limit is the code of each character: é is 0xE9 and passes, € is 0x20AC and is refused.
  for (int i = 0; i < password.GetLength(); ++i)
    if (password[i] > 0xFF) return Refuse(u"sitesetup/wizard/error/password/wide", kPasswordBox);
  access.m_User = LoginOrAnonymous(ItemText(kLoginBox));
  access.m_Password = password;
  // Always set, since the save box is hidden; wanting no saved password is expressed by an empty
  // one.
  access.m_SavePassword = true;
  access.m_AccessType = kind;
  return true;
}

// Makes the site a folder site and tests it at once. TestConnection works on the site itself, so
// the kind and the folder must be in place before it is called.
bool CZSiteWizPageProtocol::ApplyLAN() {
  CSiteInfo& site = Site();
  CRemoteAccess& access = site.m_RemoteAccess;
  access.m_AccessType = kAccessLocalFolder;
  // Clears what an earlier server kind may have left, so that no host or login stays with a folder
  // site.
  access.m_Host.Empty();
  access.m_User.Empty();
  access.m_Password.Empty();
  CString folder = ItemText(kFolderBox);
  folder.Trim();
  if (folder.IsEmpty()) return Refuse(u"sitesetup/wizard/error/empty/lan", kFolderBox);
  if (folder.Right(1) != u"\\") folder += u"\\";
  const CString shown = folder;
  folder.Replace(u"\\", u"/");
  access.m_RemoteDirectory = folder;
  CString error;
  if (site.TestConnection(error)) {
    CString longNames;
    // Failing the long file name check is only reported; the folder is still accepted.
    if (!site.CheckLongFileNames(longNames)) Box(longNames, MB_OK);
    return true;
  }
  CString text;
  // A failed test without an error text gets a message naming the folder and the site's web
  // address; otherwise the error itself is shown.
  if (error.IsEmpty()) {
    FormatLocalizedString(text, u"sitesetup/wizard/error/conn/lanvsurl", shown, site.m_RootURL);
  } else {
    FormatLocalizedString(text, u"sitesetup/wizard/error/conn/put", ProtocolText(u"app/title"), error);
  }
  Box(text, MB_ICONERROR);
  SelectBox(kFolderBox);
  return false;
}
