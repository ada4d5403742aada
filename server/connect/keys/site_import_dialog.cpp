/*
 * Runs the dialog that imports a connection key or edits an existing connection. The constructor
 * puts a working copy into the site list, and the dialog fills, tests and then keeps or removes
 * that copy. An import reads the key's definition when the dialog opens, but decrypts its body
 * when the user presses OK. A site already in the list for the address is either replaced after a
 * passed test or, if it is a temporary one, taken over in place. Each failed attempt restores the
 * list, so the user can correct the fields and try again.
 */
#include "server/connect/keys/site_import_dialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "SiteFTP/definitions/remote_access.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_index.h"
#include "SiteFTP/definitions/startup_password.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/drawing/dc32.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/window_text_measure.h"
#include "images/store/stored_url_object.h"
#include "images/store/url_object_store.h"
#include "platform/afx/win_app.h"
#include "platform/gdi/sys_colors.h"
#include "platform/sys/user_name.h"
#include "platform/win/input/activation.h"
#include "platform/win/paint/window_paint.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/validation/site_validation.h"
#include "server/connect/keys/connection_key_import.h"
#include "server/connect/keys/server_keys.h"
#include "server/connect/password_dialog.h"
#include "server/connect/site_advanced_dialog.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/connection_summary.h"
#include "server/connect/wizard/draft_locks.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "server/connect/wizard/wizard_site_checks.h"
#include "shell/controls/choosers/pxfile_dialog.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The relation for which PrepareImport offers to replace the site it found; other relations bring
// a message and the import goes on.
constexpr int kSiteImportSameAddress = 2;
constexpr double kNewestKeyVersion = 3.0;
constexpr DWORD kSiteImportUserNameLimit = 256;
constexpr COLORREF kImportHeaderColour = RGB(119, 102, 187);

CString ImportText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

template <typename... Args>
CString ImportFormatted(const char16_t* key, const Args&... args) {
  CString text;
  return FormatLocalizedString(text, key, args...);
}

CString SystemUserName() {
  char16_t buffer[kSiteImportUserNameLimit + 1] = {};
  DWORD size = kSiteImportUserNameLimit + 1;
  return GetUserNameW(buffer, &size) ? CString(buffer) : CString();
}

int ImportSiteIndex(const CSiteInfo* site) { return IndexOfSite(CSites::Get(), site); }

bool ImportUsesServer(int kind) { return kind == kAccessFTP || kind == kAccessSFTP || kind == kAccessWebDAV; }

const char16_t* ImportLoginNoteKey(int kind) {
  switch (kind) {
    case kAccessSFTP: return u"sitesetup/import/promptsftploginpw/info";
    case kAccessWebDAV: return u"sitesetup/import/promptwebdavloginpw/info";
    default: return u"sitesetup/import/promptftploginpw/info";
  }
}

// The missing fields' message, by the bits TakeUserFields gives.
const char16_t* ImportMissingFieldsKey(int bits) {
  // The index is a sum: 1 for the name, 2 for the email, 4 for the password. A missing name and
  // password give 5, the nameandpassword text. Entry 0 is null, so the function is for a nonzero
  // sum.
  static constexpr const char16_t* kKeys[] = {nullptr,
                                              u"sitesetup/wizard/error/empty/name",
                                              u"sitesetup/wizard/error/empty/email",
                                              u"sitesetup/wizard/error/empty/nameandemail",
                                              u"sitesetup/export/error/empty/password1",
                                              u"sitesetup/import/error/empty/nameandpassword",
                                              u"sitesetup/import/error/empty/emailandpassword",
                                              u"sitesetup/import/error/empty/nameandemailandpassword"};
  return kKeys[bits & 7];
}

// The role's first editable folder as a relative path ending with "/".
CString ImportFirstEditableFolder(const CZGroupSettings& role) {
  // "/news/en" becomes "news/en/". A folder of slashes alone becomes empty, which TestSite takes
  // as having no folder to try.
  if (role.expanded_edit_folders.empty()) return CString();
  CString folder = role.expanded_edit_folders.front();
  while (folder.Left(1) == u"/") folder = folder.Mid(1);
  if (!folder.IsEmpty() && folder.Right(1) != u"/") folder += u"/";
  return folder;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZSiteImport, CorvelDialog)
ON_COMMAND(kHelpId, OnHelp)
ON_WM_PAINT()
ON_MESSAGE(WM_CTLCOLORSTATIC, OnStaticColor)
END_MESSAGE_MAP()

CZSiteImport::CZSiteImport(CWnd* parent, int siteIndex, WizardSiteChecks& checks)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), checks_(checks) {
  CSites& sites = CSites::Get();
  // Paired with EndListUpdate in the destructor, so the list stays in its update state for the
  // dialog's whole life.
  sites.BeginListUpdate();
  auto working = std::make_unique<CSiteInfo>();
  // A site found at siteIndex means editing; without one the dialog starts from an empty site and
  // imports a key.
  if (CSiteInfo* existing = sites.GetAt(siteIndex)) {
    editing_ = true;
    existingSite_ = existing;
    existingIndex_ = siteIndex;
    working->CopyFrom(*existing);
  }
  // Remembered before a key is read, because ImportKey and RunTests put these two back over
  // whatever the definition holds for FTP.
  userPassive_ = working->m_RemoteAccess.m_PassiveFTP;
  userFirewall_ = working->m_RemoteAccess.m_UseFirewall;
  // The list owns the working site and this is a bare pointer. It has to be in the list because
  // the key functions address it by its index.
  workingSite_ = sites.AddSite(std::move(working));
}

CZSiteImport::~CZSiteImport() {
  if (banner_) banner_->Release();
  if (m_hWnd) DestroyWindow();
  // Has to come before RemoveWorkingSite: during a takeover workingSite_ points at the serving
  // site, which would otherwise be removed instead of the import's own.
  GiveBackDirectEditSite();
  RemoveWorkingSite();
  CSites::Get().EndListUpdate();
}

void CZSiteImport::RemoveWorkingSite() {
  if (!workingSite_) return;
  CSites::Get().RemoveSite(workingSite_);
  workingSite_ = nullptr;
  // Deletes the folder made for a new import that did not go through. Finish clears the name
  // first, so a finished import keeps its folder.
  if (!freshFolder_.IsEmpty()) DeleteFolderTree(freshFolder_);
  freshFolder_.Empty();
}

void CZSiteImport::EndCancelled() {
  RemoveWorkingSite();
  EndDialog(IDCANCEL);
}

BOOL CZSiteImport::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  PrepareHeader();
  if (!IsWorkingOnline()) {
    AfxMessageBox(ImportText(u"sitesetup/import/error/offline"), MB_ICONINFORMATION, 0);
    // This removes the working site and nulls its pointer, so the return has to follow before the
    // code below dereferences it.
    EndCancelled();
    return TRUE;
  }
  if (!editing_ && !PrepareImport()) {
    EndCancelled();
    return TRUE;
  }
  // An edited connection already has its login, so no key password is asked. TakeUserFields skips
  // the field under the same flag.
  if (editing_) {
    HidePassword();
    ShowAlert(ImportText(u"sitesetup/import/editing/info"));
  }
  CSiteInfo& site = *workingSite_;
  SetWindowText(ImportFormatted(editing_ ? u"sitesetup/import/editing/title" : u"sitesetup/import/importing/title",
                                site.m_SiteName));
  SetDlgItemText(kHeaderId, ImportText(editing_ ? u"sitesetup/import/editing/explanation"
                                                : u"sitesetup/import/importing/explanation"));
  ShowAddress(site.m_RootURL);
  SetDlgItemText(kNameId, site.m_FullName);
  SetDlgItemText(kEmailId, site.m_EmailAddress);
  return TRUE;
}

// Reads the key's definition into the working site and settles what happens to sites already at
// that address. False ends the dialog, whether the user cancelled, the file was refused or it was
// a server key. The password plays no part yet.
bool CZSiteImport::PrepareImport() {
  CSites& sites = CSites::Get();
  CSiteInfo& site = *workingSite_;
  site.m_Controlled = 1;
  if (keyPath_.IsEmpty()) {
    FileFilterList filter;
    filter.Init();
    filter.Add(ImportText(u"siteexport/save/filetype").GetString(), CString(u"*.stc|TEXT"));
    filter.text += u"|";
    CPXFileDialog chooser(TRUE, u"stc", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.text.GetString(), this);
    const CString title = ImportText(u"sitesetup/import/filedlg/title");
    chooser.m_ofn.lpstrTitle = title.GetString();
    if (chooser.DoModal() != IDOK) return false;
    keyPath_ = chooser.GetPathName();
    if (keyPath_.IsEmpty()) return false;
  }
  // A handled server key has nothing to import here, so the dialog closes without an error.
  if (OpenServerKey(keyPath_)) return false;
  if (!site.ImportSiteDefinitionFile(keyPath_, true)) {
    AfxMessageBox(ImportText(u"sitesetup/import/error/corruptsite"), MB_ICONERROR, 0);
    return false;
  }
  if (site.m_FileVersion > kNewestKeyVersion) {
    AfxMessageBox(ImportText(u"sitesetup/import/error/incompatibleversion/upgrade"), MB_ICONERROR, 0);
    return false;
  }
  // Looks for another site to borrow the user's name and email from: the first in the list, or the
  // last when the first is the working site itself. If both are the working site, there is no
  // other one.
  const CSiteInfo* other = sites.GetAt(0);
  if (other == &site) other = sites.GetAt(sites.GetCount() - 1);
  if (other == &site) other = nullptr;
  if (!other || !site.m_FullName.IsEmpty() || other->m_FullName.IsEmpty() ||
      other->m_FullName == ImportText(u"sitesetup/tutorial/default user name")) {
    site.m_FullName = SystemUserName();
  } else {
    site.m_FullName = other->m_FullName;
  }
  // The placeholder email of the tutorial is not worth copying, so the field then stays empty and
  // the user has to fill it in.
  if (other && site.m_EmailAddress.IsEmpty() &&
      other->m_EmailAddress != ImportText(u"sitesetup/tutorial/default email"))
    site.m_EmailAddress = other->m_EmailAddress;
  CZSiteManager& manager = CZSiteManager::GetInstance();
  const char16_t* conflictKey = u"sitesetup/import/error/overlapping/draft conflict";
  if (manager.ReportDraftConflicts(site.m_RootURL, conflictKey)) return false;
  std::vector<SiteRelation> related;
  manager.FindSitesForURL(site.m_RootURL, related, true, false);
  const SiteRelation* taken = nullptr;
  // The same address ends the search; otherwise the first related site is kept. With relations 1,
  // 3 and 2 in that order, the third entry is taken.
  for (const SiteRelation& entry : related) {
    if (entry.site == &site) continue;
    if (entry.relation == kSiteImportSameAddress) {
      taken = &entry;
      break;
    }
    if (!taken) taken = &entry;
  }
  if (!taken) return true;
  CSiteInfo& found = *taken->site;
  if (taken->relation == kSiteImportSameAddress) {
    if (AfxMessageBox(ImportFormatted(u"sitesetup/import/importing/editexisting", found.m_RootURL, found.m_SiteName),
                      MB_YESNO, 0) != IDYES)
      return false;
    // The two fields are locked but still read on OK. They show the found site's name and email,
    // copied below, so the drafts keep their user.
    if (found.HasUnpublishedDrafts()) {
      ::EnableWindow(::GetDlgItem(m_hWnd, kNameId), FALSE);
      ::EnableWindow(::GetDlgItem(m_hWnd, kEmailId), FALSE);
      ShowAlert(ImportText(u"SetupCZSite/edit unpublished drafts warning"));
    }
    // Only marks the site for replacement: it stays in the list until TestAndCommit. editing_
    // stays false, so the key's password is still required.
    existingSite_ = &found;
    existingIndex_ = ImportSiteIndex(&found);
    site.m_UserAlias = found.m_UserAlias;
    site.m_FullName = found.m_FullName;
    site.m_EmailAddress = found.m_EmailAddress;
    site.m_SiteName = found.m_SiteName;
    return true;
  }
  if (manager.ReportDraftConflicts(site.m_RootURL, conflictKey)) return false;
  AfxMessageBox(
      ImportFormatted(u"sitesetup/import/error/alreadyused/url", site.m_RootURL, found.m_SiteName, found.m_SiteName),
      MB_ICONINFORMATION, 0);
  return true;
}

// Chooses the header's colours, loads the banner and makes room for it. It has to run before
// controls are measured or moved elsewhere, and once per window, since each call would shift the
// controls again.
void CZSiteImport::PrepareHeader() {
  if (!headerBrush_.m_hObject) {
    const HDC screen = ::GetDC(nullptr);
    // On an 8-bit display the system's highlight colours are used instead of the fixed violet,
    // which such a palette may not hold.
    const bool paletted = screen && ::GetDeviceCaps(screen, BITSPIXEL) == 8;
    if (screen) ::ReleaseDC(nullptr, screen);
    headerColour_ = paletted ? ::GetSysColor(COLOR_HIGHLIGHT) : kImportHeaderColour;
    headerText_ = paletted ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(255, 255, 255);
    headerBrush_.CreateSolidBrush(headerColour_);
  }
  if (!banner_) {
    if (CorvelURLObjectStore* store = GetURLObjectStore())
      banner_ = store->GetResourceImage(static_cast<int>(kBannerImage), headerColour_);
  }
  // The template leaves no room for the banner: everything moves below it.
  const int shift = BannerSize().cy;
  if (shift <= 0) return;
  // The child rectangles come in screen coordinates and are mapped to the dialog before the shift.
  // The dialog then grows by the same height, so the lowest buttons stay visible.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    ::SetWindowPos(child, nullptr, place.left, place.top + shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  dialog_geometry::GrowKeepingCentre(m_hWnd, shift);
}

SIZE CZSiteImport::BannerSize() const {
  SIZE size{0, 0};
  // Without a usable image the size is zero, which makes PrepareHeader move nothing and OnPaint
  // draw no banner.
  if (banner_ && !(banner_->GetFlags() & 1)) banner_->GetSize(&size);
  return size;
}

RECT CZSiteImport::HeaderBand() const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int top = BannerSize().cy;
  const RECT label = dialog_geometry::ItemRect(m_hWnd, kHeaderId);
  const RECT address = dialog_geometry::ItemRect(m_hWnd, kAddressId);
  // The gap above the header text is repeated below the address. With a banner of 60, a label top
  // of 70 and an address bottom of 110, the margin is 10 and the band ends at 120, or lower if the
  // minimum height asks for it.
  const int margin = std::max(0, static_cast<int>(label.top) - top);
  return RECT{0, top, client.right, std::max(top + kHeaderBandHeight, static_cast<int>(address.bottom) + margin)};
}

void CZSiteImport::OnPaint() {
  PAINTSTRUCT paint;
  const HDC target = ::BeginPaint(m_hWnd, &paint);
  if (target) {
    CDC32 dc;
    dc.Attach(target);
    const RECT band = HeaderBand();
    dc.FillSolidRect(&band, headerColour_);
    const SIZE banner = BannerSize();
    if (banner.cx > 0 && banner.cy > 0)
      banner_->Draw(&dc, RECT{0, 0, banner.cx, banner.cy}, RECT{0, 0, banner.cx, banner.cy}, FALSE);
    // The device context belongs to BeginPaint and EndPaint, so the wrapper has to let go of it
    // before it is destroyed.
    dc.Detach();
  }
  ::EndPaint(m_hWnd, &paint);
}

// The header's texts stand on the band: its colour shows through them.
LRESULT CZSiteImport::OnStaticColor(WPARAM dc, LPARAM control) {
  const HWND window = reinterpret_cast<HWND>(control);
  if (window != ::GetDlgItem(m_hWnd, kHeaderId) && window != ::GetDlgItem(m_hWnd, kAddressId)) return Default();
  ::SetTextColor(reinterpret_cast<HDC>(dc), headerText_);
  ::SetBkMode(reinterpret_cast<HDC>(dc), TRANSPARENT);
  // Windows paints with this brush but does not take it over, so it stays a member that lives as
  // long as the dialog.
  return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(headerBrush_));
}

void CZSiteImport::ShowAddress(const CString& address) {
  const HWND line = ::GetDlgItem(m_hWnd, kAddressId);
  RECT place{};
  ::GetClientRect(line, &place);
  // Measured with the line's own font, so that the shortened address fits the width in which it is
  // really drawn.
  const WindowTextMeasure measure(line, reinterpret_cast<HGDIOBJ>(::SendMessageW(line, WM_GETFONT, 0, 0)));
  SetDlgItemText(kAddressId, measure.IsReady() ? FitAddressInMiddle(measure, address, place.right) : address);
}

void CZSiteImport::ShowAlert(const CString& text) { SetDlgItemText(kAlertId, text); }

// The password's rows go, and what lies below them moves up into their place.
void CZSiteImport::HidePassword() {
  const RECT label = dialog_geometry::ItemRect(m_hWnd, kPasswordLabelId);
  const RECT box = dialog_geometry::ItemRect(m_hWnd, kPasswordId);
  const RECT alert = dialog_geometry::ItemRect(m_hWnd, kAlertId);
  // The distance from the top of the password rows to the alert. With the label at 120, the box at
  // 118 and the alert at 150, everything moves up by 32 and the dialog shrinks by 32.
  const int dy = alert.top - std::min(label.top, box.top);
  ::ShowWindow(::GetDlgItem(m_hWnd, kPasswordLabelId), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kPasswordId), SW_HIDE);
  for (int id : {kSeparatorId, kAlertId, static_cast<int>(IDOK), static_cast<int>(IDCANCEL), kHelpId}) {
    const RECT r = dialog_geometry::ItemRect(m_hWnd, id);
    dialog_geometry::PlaceItem(m_hWnd, id, r.left, r.top - dy);
  }
  dialog_geometry::GrowKeepingCentre(m_hWnd, -dy);
}

// Copies the filled fields into the working site and returns the sum of the missing ones, 0 when
// complete. An empty field leaves the site's earlier value in place.
int CZSiteImport::TakeUserFields() {
  CSiteInfo& site = *workingSite_;
  int bits = 0;
  CString name;
  CString email;
  GetDlgItemText(kNameId, name);
  GetDlgItemText(kEmailId, email);
  if (name.IsEmpty()) {
    bits |= 1;
  } else {
    site.m_FullName = name;
  }
  email.Trim();
  if (email.IsEmpty()) {
    bits |= 2;
  } else {
    site.m_EmailAddress = email;
  }
  site.MakeUserAliasFromFullName();
  if (!editing_) {
    GetDlgItemText(kPasswordId, keyPassword_);
    if (keyPassword_.IsEmpty()) bits |= 4;
  }
  return bits;
}

void CZSiteImport::OnOK() {
  CWnd* ok = GetDlgItem(IDOK);
  // Keeps OK from being pressed again while the tests run. It is enabled again on each path that
  // does not finish the dialog.
  if (ok) ok->EnableWindow(FALSE);
  const int missing = TakeUserFields();
  if (missing) {
    AfxMessageBox(ImportText(ImportMissingFieldsKey(missing)), MB_ICONERROR, 0);
    // With several fields missing the focus goes to the first in the dialog's order; a sum of 6
    // leads to the email.
    const int focus = (missing & 1) ? kNameId : (missing & 2) ? kEmailId : kPasswordId;
    if (CWnd* box = GetDlgItem(focus)) {
      box->SetFocus();
      box->SendMessage(EM_SETSEL, 0, -1);
    }
  } else if (editing_ ? RunTests() : ImportKey()) {
    Finish();
    return;
  }
  if (ok) ok->EnableWindow(TRUE);
}

// One complete import attempt: decrypt, take over a temporary site, apply the key, settle
// password, folder and firewall, then test. From the takeover on, each failure has to give the
// site back, so that the next OK starts from the same state as this one.
bool CZSiteImport::ImportKey() {
  CString text;
  // The body was collected into the imported definition: it is opened
  // there, before any site is taken over, so that a wrong password
  // changes nothing.
  switch (DecryptConnectionKey(keyPath_, text, keyPassword_, ImportSiteIndex(workingSite_))) {
    case kKeyDecrypted: break;
    case kKeyUnreadable:
      AfxMessageBox(ImportText(u"sitesetup/import/error/corruptfile"), MB_ICONERROR, 0);
      return false;
    default: AfxMessageBox(ImportText(u"sitesetup/import/error/unencrypt"), MB_ICONERROR, 0); return false;
  }
  TakeOverDirectEditSite();
  // Bound after the takeover, which may have changed workingSite_ to the serving site.
  CSiteInfo& site = *workingSite_;
  // The key's own names of the user stay the administrator's: the user
  // typed his.
  const CString fullName = site.m_FullName;
  const CString email = site.m_EmailAddress;
  const CString alias = site.m_UserAlias;
  ApplyConnectionKey(text, ImportSiteIndex(workingSite_));
  site.m_FullName = fullName;
  site.m_EmailAddress = email;
  site.m_UserAlias = alias;
  if (site.m_RemoteAccess.m_RequirePassword && !HasStartUpPassword()) {
    const bool asked = AfxMessageBox(ImportText(u"czSecurity/importConnection/reqLoginPwd"),
                                     MB_OKCANCEL | MB_ICONINFORMATION, 0) == IDOK;
    if (asked) {
      if (auto open = GetSiteAdvancedNeighbours().openPreferences) open(this, CZSiteAdvanced::kSecurityPage);
    }
    // Checked again, since the user may have closed the preferences without setting a start-up
    // password.
    if (!asked || !HasStartUpPassword()) {
      GiveBackDirectEditSite();
      return false;
    }
  }
  // Whatever the key named, the user's files go where this program keeps
  // them; a taken-over site keeps the folder of its drafts.
  if (takenOverBefore_) {
    site.m_LocalDirectory = takenOverBefore_->m_LocalDirectory;
  } else if (existingSite_) {
    site.m_LocalDirectory = existingSite_->m_LocalDirectory;
  } else if (freshFolder_.IsEmpty()) {
    site.m_LocalDirectory.Empty();
    site.MakeDefaultLocalDirectory();
    // Remembered for two reasons: a second attempt uses the same folder instead of making another,
    // and a cancelled import deletes it.
    freshFolder_ = site.m_LocalDirectory;
  } else {
    site.m_LocalDirectory = freshFolder_;
  }
  if (site.m_RemoteAccess.m_AccessType == kAccessFTP) {
    site.m_RemoteAccess.m_PassiveFTP = userPassive_;
    site.m_RemoteAccess.m_UseFirewall = userFirewall_;
    if (!AcceptFirewall()) {
      GiveBackDirectEditSite();
      return false;
    }
  }
  bool success = true;
  // existingSite_ is read after the takeover, which clears it: a taken-over site is changed in
  // place and nothing is replaced.
  TestAndCommit(success, existingSite_ != nullptr);
  if (success && takenOverBefore_) {
    RetakeDraftLocks(*workingSite_);
    setAside_.reset();
    // Makes the takeover final. Once this copy is gone, GiveBackDirectEditSite does nothing, not
    // even from the destructor.
    takenOverBefore_.reset();
  }
  return success;
}

// If a temporary site is related to the key's address, that site becomes the working one and the
// import's own is set aside. The serving site is kept as an object, so that pointers to it held
// elsewhere stay valid. A copy of its former contents makes the step reversible.
void CZSiteImport::TakeOverDirectEditSite() {
  CSites& sites = CSites::Get();
  CSiteInfo* imported = workingSite_;
  std::vector<SiteRelation> related;
  CZSiteManager::GetInstance().FindSitesForURL(imported->m_RootURL, related, true, false);
  const bool directEdit = std::any_of(related.begin(), related.end(), [imported](const SiteRelation& entry) {
    return entry.site != imported && entry.site->m_IsTemporary;
  });
  if (!directEdit) return;
  // Out of the list first, or it would answer for its own address.
  setAside_ = sites.RemoveSite(imported);
  CSiteInfo* serving = sites.AddSiteForURL(imported->m_RootURL);
  // No site came back for the address, so the import's own returns to the list and the import goes
  // on as an ordinary one.
  if (!serving) {
    workingSite_ = sites.AddSite(std::move(setAside_));
    return;
  }
  takenOverBefore_ = std::make_unique<CSiteInfo>();
  takenOverBefore_->CopyFrom(*serving);
  // The connection state is kept apart from the copied site and handed back through
  // SetConnectionState.
  takenOverState_ = serving->GetConnectionState(&takenOverReason_);
  serving->m_UserAlias = imported->m_UserAlias;
  serving->m_FullName = imported->m_FullName;
  serving->m_EmailAddress = imported->m_EmailAddress;
  serving->m_Controlled = imported->m_Controlled;
  serving->m_IsTemporary = false;
  workingSite_ = serving;
  // The import's site is the serving one: nothing is replaced.
  existingSite_ = nullptr;
  existingIndex_ = -1;
}

// Undoes TakeOverDirectEditSite. takenOverBefore_ doubles as the sign that a takeover is open, so
// it can be called on each failure path and again from the destructor.
void CZSiteImport::GiveBackDirectEditSite() {
  if (!takenOverBefore_) return;
  CSiteInfo& serving = *workingSite_;
  serving.CopyFrom(*takenOverBefore_);
  serving.m_Controlled = takenOverBefore_->m_Controlled;
  serving.m_IsTemporary = true;
  serving.SetConnectionState(takenOverState_, takenOverReason_);
  takenOverBefore_.reset();
  // The import's own site becomes the working one again, for the next attempt or for
  // RemoveWorkingSite.
  workingSite_ = CSites::Get().AddSite(std::move(setAside_));
}

// The firewall is one for all sites: the key's replaces the one other sites
// go through only when the user agrees.
bool CZSiteImport::AcceptFirewall() {
  CSites& sites = CSites::Get();
  const CSiteInfo& site = *workingSite_;
  // An empty host together with port -1 means that the key names no firewall, so there is nothing
  // to settle.
  if (site.m_FirewallHost.IsEmpty() && site.m_FirewallPort == -1) return true;
  CString users;
  for (int i = 0; i < sites.GetCount(); ++i) {
    // Collects the names of the other sites that use the firewall, one to a line, to be shown
    // under the question.
    const CSiteInfo* other = sites.GetAt(i);
    if (other != &site && other->m_RemoteAccess.m_UseFirewall) users += u"\n" + other->m_SiteName;
  }
  if (sites.m_FirewallHost.IsEmpty() || users.IsEmpty()) return true;
  if (AfxMessageBox(ImportText(u"sitesetup/import/overwritefirewall") + users, MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
    return false;
  sites.m_FirewallHost = site.m_FirewallHost;
  sites.m_FirewallPort = site.m_FirewallPort;
  WriteSiteProfileString(kSitePreferencesSection, u"Firewall Host", sites.m_FirewallHost);
  WriteSiteProfileInt(kSitePreferencesSection, u"Firewall Port", sites.m_FirewallPort);
  return true;
}

bool CZSiteImport::RunTests() {
  CSiteInfo& site = *workingSite_;
  if (site.m_RemoteAccess.m_AccessType == kAccessFTP) {
    site.m_RemoteAccess.m_PassiveFTP = userPassive_;
    site.m_RemoteAccess.m_UseFirewall = userFirewall_;
  }
  // A value of 1 marks a login that was typed rather than stored. It is blanked so that TestSite
  // asks for it again.
  if (site.m_Controlled == 1) {
    site.m_RemoteAccess.m_User.Empty();
    site.m_RemoteAccess.m_Password.Empty();
  }
  bool success = true;
  TestAndCommit(success, true);
  return success;
}

// Tests the working site and swaps it in for the existing one if replace is set. success carries
// the result both ways: the callers pass true, and a failed test sets it to false.
void CZSiteImport::TestAndCommit(bool& success, bool replace) {
  CSites& sites = CSites::Get();
  std::unique_ptr<CSiteInfo> takenOut;
  // The old site leaves the list for the test, so that it is not found beside the working copy
  // with the same address. takenOut owns it meanwhile.
  if (replace && existingSite_ && existingIndex_ >= 0) takenOut = sites.RemoveSite(existingSite_);
  if (success) {
    CString error;
    CString detail;
    if (!TestSite(error, detail, abandoned_)) {
      success = false;
      // Cancelling the login is the user's own choice and brings no message.
      if (!abandoned_)
        ::MessageBoxW(m_hWnd, ImportFormatted(u"sitesetup/import/error/verify", error.IsEmpty() ? detail : error),
                      nullptr, MB_ICONERROR);
    }
  }
  if (takenOut) PutBack(std::move(takenOut), success);
  if (!success) GiveBackDirectEditSite();
  // Has to come last: the working site must be back in the list, and any takeover undone, before
  // EndCancelled removes it. Afterwards workingSite_ is null, and the callers just return false.
  if (abandoned_) EndCancelled();
}

void CZSiteImport::PutBack(std::unique_ptr<CSiteInfo> takenOut, bool success) {
  CSites& sites = CSites::Get();
  std::unique_ptr<CSiteInfo> working = sites.RemoveSite(workingSite_);
  // Both sites are out of the list here. From A, B, C and working copy W with B at 1, A and C
  // remain and the place is 1: success gives A, W, C, failure A, B, C, W. The limit covers a list
  // that has become shorter than the old index.
  const int place = std::min(existingIndex_, sites.GetCount());
  if (success) {
    // The old site is still owned by takenOut and is destroyed on return, so its pointer is
    // cleared below.
    workingSite_ = sites.InsertSiteAt(place, std::move(working));
    existingSite_ = nullptr;
    existingIndex_ = place;
  } else {
    existingSite_ = sites.InsertSiteAt(place, std::move(takenOut));
    // The working copy goes back too, so the dialog can test it again after the user's
    // corrections.
    workingSite_ = sites.AddSite(std::move(working));
  }
}

bool CZSiteImport::TestOnce(CString& error) {
  const ConnectionTestOutcome outcome = checks_.TestConnection(*workingSite_, false);
  error = outcome.error;
  return outcome.passed;
}

// Connects, if necessary in the role's own folder, then loads the site's settings and checks the
// user's role. On false, error or detail may hold the reason, and abandoned tells that the user
// cancelled the login. Controlled ends as 2 for a login the site already had and as 1 for one
// typed here.
bool CZSiteImport::TestSite(CString& error, CString& detail, bool& abandoned) {
  CSiteInfo& site = *workingSite_;
  CRemoteAccess& access = site.m_RemoteAccess;
  error.Empty();
  detail.Empty();
  abandoned = false;
  site.m_Controlled = 2;
  // Asked when both parts are blank; a user name without a password is tested as it stands.
  if (ImportUsesServer(access.m_AccessType) && access.m_User.IsEmpty() && access.m_Password.IsEmpty()) {
    site.m_Controlled = 1;
    CZPasswordDialog login(this);
    login.SetSite(site);
    login.SetMessage(ImportFormatted(u"sitemanager/dialogs/password info", access.m_Host, site.m_SiteName) + u"\n\n" +
                     ImportText(ImportLoginNoteKey(access.m_AccessType)));
    login.AllowUserNameEdit();
    login.OfferSavePassword(false);
    if (login.DoModal() != IDOK) {
      abandoned = true;
      return false;
    }
    access.m_User = login.GetUserName();
    access.m_Password = login.GetPassword();
  }
  bool passed = TestOnce(error);
  if (!passed) {
    // A user may have no access to the site's root but to a folder his role may edit. The settings
    // are loaded to find that folder, and a failure here simply leaves no folder to try.
    checks_.LoadSettingsFile(site);
    const CZAdminSettings* settings = dynamic_cast<CZAdminSettings*>(site.GetAdminSettings());
    bool found = false;
    const CZGroupSettings* role = settings ? settings->FindGroup(site.m_GroupName, found) : nullptr;
    const CString folder = found && role ? ImportFirstEditableFolder(*role) : CString();
    if (!folder.IsEmpty()) {
      const CString rootURL = site.m_RootURL;
      const CString remoteRoot = access.m_RemoteDirectory;
      site.m_RootURL += folder;
      // "/www" and "/www/" both become "/www/news/" for the folder "news/", and the web address
      // gets the same folder so that the two still match.
      access.m_RemoteDirectory += remoteRoot.Right(1) == u"/" ? folder : u"/" + folder;
      passed = TestOnce(error);
      // The folder serves the test alone: whatever its result, the site has to keep its real root.
      site.m_RootURL = rootURL;
      access.m_RemoteDirectory = remoteRoot;
    }
  }
  if (!passed) {
    if (site.m_Controlled == 1) {
      // A typed login that failed is forgotten, so the next attempt asks again. One that came with
      // the site is kept.
      access.m_User.Empty();
      access.m_Password.Empty();
    }
    detail = ImportText(u"action bar/site disabled/remote dir not found");
    return false;
  }
  if (!checks_.LoadSettingsFile(site)) {
    site.GetConnectionState(&detail);
    return false;
  }
  const CZAdminSettings* settings = dynamic_cast<CZAdminSettings*>(site.GetAdminSettings());
  // A site run by a publishing server is not connected by hand; the message names the server to
  // use instead.
  if (settings && settings->is_admin_server_type) {
    detail = ImportFormatted(u"sitesetup/wizard/cantconnectmanually", settings->ql_server_url);
    return false;
  }
  int state = 0;
  // The role is checked against settings that really came from the site's file; defaults say
  // nothing about its roles.
  if (settings && settings->WasLoadedFromFile() && !CheckUserRole(*settings, site, state)) {
    site.GetConnectionState(&detail);
    return false;
  }
  return true;
}

void CZSiteImport::Finish() {
  CSites& sites = CSites::Get();
  CSiteInfo* site = workingSite_;
  // From here the list alone owns the site. With the pointer and the folder name cleared, the
  // destructor neither removes the site nor deletes its files.
  workingSite_ = nullptr;
  freshFolder_.Empty();
  RegisterSiteUser(*site);
  if (!editing_) {
    // A site whose templates cannot be fetched now is imported all the
    // same; they follow at the next synchronisation.
    try {
      CZSiteManager::GetInstance().SynchronizeTemplates(site);
    } catch (const CZSiteManagerException&) {
    }
    if (GetSiteListNeighbours().goToSiteStartPage) {
      // The start page is asked for by index, so the site's present place is looked up after any
      // move made by PutBack.
      for (int i = 0; i < sites.GetCount(); ++i)
        if (sites.GetAt(i) == site) GetSiteListNeighbours().goToSiteStartPage(sites.GetSiteHomePage(i));
    }
  }
  sites.SaveToRegistry(0, false);
  sites.OnSitesChanged(true);
  EndDialog(IDOK);
}

void CZSiteImport::OnCancel() {
  // Removed before the base class ends the dialog; the destructor's own call then finds nothing
  // left to do.
  RemoveWorkingSite();
  CorvelDialog::OnCancel();
}

void CZSiteImport::OnHelp() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }

// Makes way for the import dialog and runs it. An empty path lets the dialog ask for the file. A
// path given while another dialog is active is ignored, so that no import opens on top of it.
void ImportConnectionKeyFile(int siteIndex, const CString& path) {
  CZSiteWizDialog* wizard = CZSiteWizDialog::Current();
  // A wizard busy with something other than a new connection is left alone and the request is
  // dropped.
  if (wizard && wizard->Mode() != WizardMode::NewConnection) return;
  if (wizard) wizard->CloseCancelled();
  if (!path.IsEmpty()) {
    // wizard is just compared here, not used, since it was closed above. Its having been open
    // skips this test.
    if (!wizard && dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()))) return;
    // A server key is finished here, before an import dialog or its working site exists.
    if (OpenServerKey(path)) return;
  }
  CZSiteImport dialog(nullptr, siteIndex, WizardSiteChecks::Live());
  dialog.SetKeyPath(path);
  if (CWnd* main = AfxGetMainWnd()) main->ShowWindow(SW_SHOW);
  dialog.DoModal();
}

void OpenConnectionKeyFile(int siteIndex, const CString& path) {
  // With a start-up password set, connections may not be added until it has been entered in this
  // run.
  if (HasStartUpPassword() && !AcceptedStartUpPassword()) {
    AfxMessageBox(ImportText(u"czSecurity/importConnection/cannotOpenSiteWizard"), MB_ICONINFORMATION, 0);
    return;
  }
  ImportConnectionKeyFile(siteIndex, path);
}
