/*
 * Edits the advanced connection settings of a site held by reference, reading them when the dialog
 * opens and writing them back in OnOK. Two things shape the form: whether the site is SFTP or
 * WebDAV, which strips it down to the login-password choice, and whether the connection is being
 * exported, which adds firewall host and port fields. After the texts are set, the layout is
 * fitted to the height of the note, and ApplyEnabling then greys controls to match the boxes, as
 * it does again on later clicks. Preferences pages are opened through a function pointer installed
 * from outside.
 */
#include "server/connect/site_advanced_dialog.h"

#include <algorithm>

#include "SiteFTP/definitions/remote_access.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/startup_password.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// Pixels between the bottom of the note and the separator.
constexpr int kNoteToSeparator = 9;
constexpr DWORD kAdvancedHelpTopic = 148143;

// Hidden on the restricted form and greyed together by the automatic choice. The firewall box is
// not among them, because it stays usable under automatic settings.
constexpr int kAdvancedFtpOptions[] = {CZSiteAdvanced::kPassiveBoxId,      CZSiteAdvanced::kPassiveLabelId,
                                       CZSiteAdvanced::kOptimizationBoxId, CZSiteAdvanced::kOptimizationLabelId,
                                       CZSiteAdvanced::kRenameBoxId,       CZSiteAdvanced::kRenameLabelId};
// Shown just for an exported FTP connection, where the firewall is typed into this form.
constexpr int kAdvancedFirewallFields[] = {CZSiteAdvanced::kFirewallHostLabelId, CZSiteAdvanced::kFirewallHostId,
                                           CZSiteAdvanced::kFirewallPortLabelId, CZSiteAdvanced::kFirewallPortId};
constexpr int kAdvancedButtons[] = {CZSiteAdvanced::kHelpId, IDOK, IDCANCEL};

CString AdvancedText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// Looks in the program's preferences, not in the site, whose own firewall host serves exports.
bool FirewallHostStored() {
  CString host;
  GetSiteProfileString(host, kSitePreferencesSection, u"Firewall Host");
  return !host.IsEmpty();
}

void OpenAdvancedPreferences(CWnd* parent, int page) {
  if (auto open = GetSiteAdvancedNeighbours().openPreferences) {
    open(parent, page);
  } else {
    // With no opener installed the request is noted and nothing opens, so
    // AcceptLoginPasswordRequirement then finds no password and clears the box.
    NoteEmptySlot("SiteAdvancedNeighbours.openPreferences");
  }
}

}  // namespace

SiteAdvancedNeighbours& GetSiteAdvancedNeighbours() {
  // One table for the whole process, created at the first call with a null opener.
  static SiteAdvancedNeighbours neighbours;
  return neighbours;
}

// The passive, optimization, rename and login-password boxes have no entry, because nothing else
// on the form depends on them; OnOK reads their state.
BEGIN_MESSAGE_MAP(CZSiteAdvanced, CorvelDialog)
ON_CONTROL(BN_CLICKED, kAutomaticId, OnEnablingClick)
ON_CONTROL(BN_CLICKED, kByHandId, OnEnablingClick)
ON_CONTROL(BN_CLICKED, kFirewallBoxId, OnFirewallClick)
ON_COMMAND(kFirewallSettingsId, OnFirewallSettings)
ON_COMMAND(kHelpId, OnHelp)
ON_COMMAND(IDHELP, OnHelp)
END_MESSAGE_MAP()

CZSiteAdvanced::CZSiteAdvanced(CSiteInfo& site, Context context, CWnd* parent)
    : CZSiteAdvanced(site, site.m_RemoteAccess.m_AccessType == kAccessSFTP,
                     site.m_RemoteAccess.m_AccessType == kAccessWebDAV, context, parent) {}

// The site is kept by reference and must outlive the dialog. The two kind flags are fixed here, so
// the form does not change kind while it is open.
CZSiteAdvanced::CZSiteAdvanced(CSiteInfo& site, bool isSFTP, bool isWebDAV, Context context, CWnd* parent)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)),
      site_(site),
      context_(context),
      isSFTP_(isSFTP),
      isWebDAV_(isWebDAV) {}

void CZSiteAdvanced::Show(int id, bool shown) {
  if (const HWND item = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

void CZSiteAdvanced::Enable(int id, bool enabled) {
  if (const HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, enabled);
}

// The order matters: InitRestricted moves the note, InitLoginPassword gives it its text, and only
// then can FitToNote measure it and place what lies below. ApplyEnabling reads the boxes, so it
// follows their setup.
BOOL CZSiteAdvanced::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (Restricted()) {
    InitRestricted();
  } else {
    InitServerOptions();
  }
  CheckDlgButton(kLoginPasswordBoxId, site_.m_RemoteAccess.m_RequirePassword ? BST_CHECKED : BST_UNCHECKED);
  InitLoginPassword();
  FitToNote();
  ApplyEnabling();
  // FALSE tells the dialog manager that the focus is already set, which InitServerOptions did on
  // the chosen radio button. The restricted form takes the default focus.
  return Restricted() ? TRUE : FALSE;
}

// SFTP and WebDAV have no FTP options: only the login-password choice,
// moved up into the firewall's place.
void CZSiteAdvanced::InitRestricted() {
  // A cleared firewall box also makes OnOK skip the firewall host and port when a restricted site
  // is exported.
  for (int id : {kFirewallBoxId, kPassiveBoxId, kOptimizationBoxId, kRenameBoxId}) CheckDlgButton(id, BST_UNCHECKED);
  for (int id : {kFirewallBoxId, kFirewallLabelId, kFirewallSettingsId, kAutomaticId, kByHandId}) {
    Show(id, false);
    Enable(id, false);
  }
  for (int id : kAdvancedFtpOptions) {
    Show(id, false);
    Enable(id, false);
  }
  // The places are read before anything moves, since the note is placed by its old distance from
  // the label. With the label at top 200, the note at 216 and the firewall label at 30, the note
  // goes to 216 - 200 + 30 = 46.
  const RECT label = dialog_geometry::ItemRect(m_hWnd, kLoginPasswordLabelId);
  const RECT note = dialog_geometry::ItemRect(m_hWnd, kLoginPasswordNoteId);
  const RECT firewallBox = dialog_geometry::ItemRect(m_hWnd, kFirewallBoxId);
  const RECT firewallLabel = dialog_geometry::ItemRect(m_hWnd, kFirewallLabelId);
  dialog_geometry::PlaceItem(m_hWnd, kLoginPasswordBoxId, firewallBox.left, firewallBox.top);
  dialog_geometry::PlaceItem(m_hWnd, kLoginPasswordLabelId, firewallLabel.left, firewallLabel.top);
  dialog_geometry::PlaceItem(m_hWnd, kLoginPasswordNoteId, note.left - label.left + firewallLabel.left,
                             note.top - label.top + firewallLabel.top);
}

void CZSiteAdvanced::InitServerOptions() {
  const CRemoteAccess& access = site_.m_RemoteAccess;
  CheckDlgButton(kFirewallBoxId, access.m_UseFirewall ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kPassiveBoxId, access.m_PassiveFTP ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kOptimizationBoxId, access.m_FTPOptimization ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kRenameBoxId, access.m_AlternateRename ? BST_CHECKED : BST_UNCHECKED);
  const int chosen = access.m_ProbeSettings ? kAutomaticId : kByHandId;
  // CheckRadioButton works on the whole id range 1035 to 10605, so a new button that is not part
  // of this choice needs an id outside it.
  CheckRadioButton(kAutomaticId, kByHandId, chosen);
  if (CWnd* radio = GetDlgItem(chosen)) radio->SetFocus();
}

void CZSiteAdvanced::InitLoginPassword() {
  if (context_ == kExporting) {
    SetDlgItemText(kLoginPasswordLabelId, AdvancedText(u"czSecurity/exportAdvancedSiteSettings/reqLoginPasswordLabel"));
    SetDlgItemText(kLoginPasswordNoteId,
                   AdvancedText(u"czSecurity/exportAdvancedSiteSettings/reqLoginPasswordLabelDesc"));
    // The firewall and passive labels are already hidden on this form, so their export texts are
    // not needed.
    if (Restricted()) {
      for (int id : kAdvancedFirewallFields) Show(id, false);
      return;
    }
    SetDlgItemText(kPassiveLabelId, AdvancedText(u"siteexport/advanced/usepasv"));
    SetDlgItemText(kFirewallLabelId, AdvancedText(u"siteexport/advanced/usefirewall"));
    // An export carries its own host and port, so the fields take over from the button that opens
    // the program's preferences.
    Show(kFirewallSettingsId, false);
    for (int id : kAdvancedFirewallFields) Show(id, true);
    return;
  }
  SetDlgItemText(kLoginPasswordLabelId, AdvancedText(u"czSecurity/prefsSecurity/reqLoginPwd"));
  SetDlgItemText(kLoginPasswordNoteId, AdvancedText(u"czSecurity/advancedSiteSettings/reqLoginPasswordLabelDesc"));
  // Sites follow the program's password once it has one.
  if (HasStartUpPassword()) {
    // The greyed box keeps its tick and OnOK still reads it; with a program password set,
    // AcceptLoginPasswordRequirement agrees without asking.
    Enable(kLoginPasswordBoxId, false);
    Enable(kLoginPasswordNoteId, false);
    SetDlgItemText(kLoginPasswordNoteId, AdvancedText(u"czSecurity/advancedSiteSettings/cannotChangeReqLoginPassword"));
  }
  // InitRestricted has hidden this button, and showing it here would bring it back on a form
  // without a firewall.
  if (!Restricted()) Show(kFirewallSettingsId, true);
  for (int id : kAdvancedFirewallFields) Show(id, false);
}

void CZSiteAdvanced::FitToNote() {
  CString note;
  GetDlgItemText(kLoginPasswordNoteId, note);
  const RECT notePlace = dialog_geometry::ItemRect(m_hWnd, kLoginPasswordNoteId);
  const int noteHeight = dialog_geometry::MeasuredTextHeight(m_hWnd, kLoginPasswordNoteId, note);
  dialog_geometry::SizeItem(m_hWnd, kLoginPasswordNoteId, notePlace.right - notePlace.left, noteHeight);
  // Taken before the separator and buttons move, because the distances below come from these
  // places. With the note at top 120 and 39 high, the separator goes to 120 + 39 + 9 = 168; if it
  // is 2 high and the buttons were 10 below it, they go to 180.
  const RECT separator = dialog_geometry::ItemRect(m_hWnd, kSeparatorId);
  const RECT ok = dialog_geometry::ItemRect(m_hWnd, IDOK);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The template's distances below the separator are kept.
  const int separatorToButtons = ok.top - separator.bottom;
  const int bottomMargin = client.bottom - ok.bottom;
  const int separatorTop = notePlace.top + noteHeight + kNoteToSeparator;
  dialog_geometry::PlaceItem(m_hWnd, kSeparatorId, separator.left, separatorTop);
  const int buttonsTop = separatorTop + (separator.bottom - separator.top) + separatorToButtons;
  int bottom = buttonsTop;
  for (int id : kAdvancedButtons) {
    const RECT r = dialog_geometry::ItemRect(m_hWnd, id);
    dialog_geometry::PlaceItem(m_hWnd, id, r.left, buttonsTop);
    // The buttons share one top but may differ in height, so the lowest bottom edge sets the
    // height of the dialog.
    bottom = std::max<int>(bottom, buttonsTop + (r.bottom - r.top));
  }
  dialog_geometry::SetClientHeight(m_hWnd, bottom + bottomMargin);
}

void CZSiteAdvanced::ApplyEnabling() {
  if (!Restricted()) {
    const bool byHand = !Checked(kAutomaticId);
    for (int id : kAdvancedFtpOptions) Enable(id, byHand);
  }
  const bool firewall = Checked(kFirewallBoxId);
  // Applies to hidden controls too, so one list serves both the export form and the ordinary one.
  for (int id : {kFirewallHostId, kFirewallPortId, kFirewallSettingsId}) Enable(id, firewall);
}

void CZSiteAdvanced::OnEnablingClick() { ApplyEnabling(); }

void CZSiteAdvanced::OnFirewallClick() {
  ApplyEnabling();
  const bool firewall = Checked(kFirewallBoxId);
  if (context_ == kExporting) {
    if (firewall) {
      // Unticking empties the fields, but the site keeps its values until OK, so ticking again
      // brings back the stored host and port and not what was typed.
      SetDlgItemText(kFirewallHostId, site_.m_FirewallHost);
      CString port;
      port.Format(u"%d", site_.m_FirewallPort);
      SetDlgItemText(kFirewallPortId, port);
      if (CWnd* host = GetDlgItem(kFirewallHostId)) host->SetFocus();
    } else {
      SetDlgItemText(kFirewallHostId, CString());
      SetDlgItemText(kFirewallPortId, CString());
      // ApplyEnabling has just greyed the host field, which may have had the focus; moving it to
      // the dialog keeps the keyboard working.
      SetFocus();
    }
    return;
  }
  // Ticking the box is of little use without a host in the preferences, so their firewall page
  // opens at once. The tick stays whatever the user does there.
  if (firewall && !FirewallHostStored()) OnFirewallSettings();
}

void CZSiteAdvanced::OnFirewallSettings() { OpenAdvancedPreferences(this, kFirewallPage); }

void CZSiteAdvanced::OnHelp() { ShowDialogHelp(kAdvancedHelpTopic, kHelpContextCommand); }

bool CZSiteAdvanced::AcceptLoginPasswordRequirement() {
  if (context_ == kExporting || HasStartUpPassword()) return true;
  const CString question = AdvancedText(u"czSecurity/advancedSiteSettings/requireLoginPasswordMsg");
  if (AppMessageBox(this, question, MB_OKCANCEL | MB_ICONINFORMATION, 0) == IDOK) {
    OpenAdvancedPreferences(this, kSecurityPage);
    // The opener returns nothing, so the password itself is looked up again. This relies on the
    // opener returning only after the preferences are closed.
    if (HasStartUpPassword()) return true;
  }
  // With the box cleared, a second OK closes the dialog without the question.
  CheckDlgButton(kLoginPasswordBoxId, BST_UNCHECKED);
  return false;
}

void CZSiteAdvanced::OnOK() {
  CRemoteAccess& access = site_.m_RemoteAccess;
  // The restricted form has its FTP boxes cleared, and reading them would wipe the options stored
  // in the site.
  if (!Restricted()) {
    access.m_UseFirewall = Checked(kFirewallBoxId);
    access.m_ProbeSettings = Checked(kAutomaticId);
    access.m_PassiveFTP = Checked(kPassiveBoxId);
    access.m_FTPOptimization = Checked(kOptimizationBoxId);
    access.m_AlternateRename = Checked(kRenameBoxId);
  }
  const bool required = Checked(kLoginPasswordBoxId);
  if (context_ == kExporting) {
    // Without a firewall the site keeps its stored host and port, since the fields on the form are
    // empty then.
    if (Checked(kFirewallBoxId)) {
      GetDlgItemText(kFirewallHostId, site_.m_FirewallHost);
      CString port;
      GetDlgItemText(kFirewallPortId, port);
      // _wtoi gives 8021 for "8021" and 0 for an empty field or one that does not start with a
      // number.
      site_.m_FirewallPort = _wtoi(port);
    }
    access.m_RequirePassword = required;
  }
  if (required) {
    // Returning before the base OnOK keeps the dialog open, with the box cleared.
    if (!AcceptLoginPasswordRequirement()) return;
    access.m_RequirePassword = true;
  }
  CorvelDialog::OnOK();
}
