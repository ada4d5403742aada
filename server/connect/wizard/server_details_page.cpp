/*
 * Fills in, tests and stores the remote root folder of an FTP or SFTP site, both on the page and
 * in the shared site record. Activation seeds the folder box from the site, and the chooser writes
 * only to that box, so nothing typed or picked reaches the site until leaving the page. Leaving
 * stores the folder first, because the diagnostics and the test uploads all read it from the site.
 * The chooser borrows the same record for its browse and has to put its fields back afterwards.
 */
#include "server/connect/wizard/server_details_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "platform/net/verir/verir_exception.h"
#include "server/connect/wizard/connection_diagnostics.h"
#include "server/connect/wizard/server_settings_rules.h"
#include "server/connect/wizard/wizard_site_checks.h"
#include "shell/controls/placed/placed_controls.h"
#include "siteviews/shared/browse/remote_file_choosing.h"

namespace {

// The test status compared in CanLeave, where it alone turns a failed test with permissions into a
// refusal to leave.
constexpr int kAccessDenied = 16;

}  // namespace

CZSiteWizPageFTP::CZSiteWizPageFTP(SiteWizardHost& host)
    : CZSiteWizardPage(kServerDetailsPage, host, u"sitesetup/wizard/ftp/title") {}

// The button is placed after the base class has set up the page; the base result is returned
// whatever happens to the button.
BOOL CZSiteWizPageFTP::InitPage() {
  const BOOL result = CZSiteWizardPage::InitPage();
  CString caption;
  PlaceChooseButton(*this, kChooseButton, chooseButton_, GetLocalizedString(caption, u"workspace/choose button"));
  return result;
}

// Runs on each showing of the page, so the two texts follow the access type even if it was changed
// on an earlier page.
BOOL CZSiteWizPageFTP::CanActivate() {
  CSiteInfo& site = Site();
  const bool ftp = site.m_RemoteAccess.m_AccessType == kAccessFTP;
  CString text;
  SetItemText(kExplanation, GetLocalizedString(text, ftp ? u"sitesetup/wizard/ftppath/explanation/ftp"
                                                         : u"sitesetup/wizard/ftppath/explanation/sftp"));
  SetItemText(kLabel, GetLocalizedString(
                          text, ftp ? u"sitesetup/wizard/ftppath/path/ftp" : u"sitesetup/wizard/ftppath/path/sftp"));
  // Text already in the box wins over the site's folder, so a folder typed before going back and
  // forth is kept.
  if (!ItemText(kFolderBox).IsEmpty()) return TRUE;
  if (site.m_RemoteAccess.m_RemoteDirectory.IsEmpty()) {
    try {
      // The start folder is written straight into the site's field; an exception leaves the page
      // usable with whatever the field then holds.
      site.GetStartFolderPath(site.m_RemoteAccess.m_RemoteDirectory);
    } catch (const QVVerIR::VerIRException&) {
      // Not connected: the user types the folder.
    }
  }
  SetItemText(kFolderBox, site.m_RemoteAccess.m_RemoteDirectory);
  return TRUE;
}

// Three tests with different weight: a failure in the folder test stops at once, access denied
// with permissions refuses only at the end, and a failure of the plain test never blocks but
// switches the site to default permissions.
BOOL CZSiteWizPageFTP::CanLeave() {
  CSiteInfo& site = Site();
  CRemoteAccess& access = site.m_RemoteAccess;
  access.m_RemoteDirectory = RemoteFolderFromText(ItemText(kFolderBox));
  ConnectionDiagnostics* diagnostics = host_.Diagnostics();
  const bool editing = Mode() == WizardMode::NewConnection || Mode() == WizardMode::EditConnection;
  if (diagnostics && access.m_AccessType == kAccessFTP && editing && access.m_ProbeSettings) {
    // The channel is dropped so that the diagnostics do not run over a connection opened earlier.
    site.DisconnectChannel();
    // A blocking finding is shown; the folder checks below still decide.
    RunSiteDiagnostics(*diagnostics, site, host_.Window());
  }
  WizardSiteChecks& checks = host_.Checks();
  const ConnectionTestOutcome inFolder = checks.TestInFolderWithoutPermissions(site);
  if (!inFolder.passed) return ReportFailure(inFolder.error);
  // Access denied to what the test wrote keeps the user here; the plain
  // test still runs so that its finding is kept.
  const ConnectionTestOutcome withPermissions = checks.TestConnection(site, true);
  // Other failures with permissions do not hold the user here; they fall through to the plain
  // test.
  const bool denied = !withPermissions.passed && withPermissions.status == kAccessDenied;
  if (denied) {
    Box(withPermissions.error, MB_ICONERROR);
    SelectBox(kFolderBox);
  }
  if (!checks.TestConnection(site, false).passed) {
    CString text;
    Box(GetLocalizedString(text, u"sitesetup/wizard/warning/filepermissions"), MB_ICONERROR | MB_OK);
    // Set even when access was denied, so the next attempt from this page already runs with
    // default permissions.
    access.m_UseDefaultPermissions = true;
  }
  return denied ? ReportFailure(withPermissions.error) : TRUE;
}

BOOL CZSiteWizPageFTP::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kChooseButton && HIWORD(wParam) == BN_CLICKED) {
    OnChooseFolder();
    return TRUE;
  }
  return CZSiteWizardPage::OnCommand(wParam, lParam);
}

// Browses from the server's top by temporarily changing the site itself, since the browser is
// given only the site's index in the list.
void CZSiteWizPageFTP::OnChooseFolder() {
  CSiteInfo& site = Site();
  const CSites& sites = CSites::Get();
  // Stays -1 when the site is not in the list, in which case no browser opens and the box keeps
  // its text.
  int index = -1;
  for (int i = 0; i < sites.GetCount(); ++i)
    if (sites.GetAt(i) == &site) index = i;
  CRemoteAccess& access = site.m_RemoteAccess;
  // The three copies are taken before the first change below; the values typed on this page are
  // not among them.
  const CString savedRoot = access.m_RemoteDirectory;
  const CString savedAddress = site.m_RootURL;
  const bool savedPermissions = access.m_UseDefaultPermissions;
  // For the browse the site stands at the server's top folder, its web
  // address at the host's.
  access.m_RemoteDirectory = u"/";
  QVVerIR::URI top(pl::ToUtf8(savedAddress.View()));
  // Only the path is replaced: a root of host/docs/ becomes host/, matching the remote folder "/".
  top.SetPath("/");
  site.m_RootURL = CString(pl::FromUtf8(top.ToString()));
  access.m_UseDefaultPermissions = true;
  // Closed after the changes, so that the browse connects with the temporary values and not over a
  // channel opened with the old ones.
  site.DisconnectChannel();
  CString folder;
  CString fileName;
  int chosenSite = index;
  if (index >= 0 &&
      ShowRemoteFileBrowser(index, ItemText(kFolderBox), CString(), index, false, kRemoteBrowseHostFolder, nullptr,
                            folder, fileName, chosenSite, nullptr, nullptr, nullptr, false, nullptr))
    SetItemText(kFolderBox, folder + fileName);
  if (CWnd* button = GetDlgItem(kChooseButton)) button->SetFocus();
  access.m_RemoteDirectory = savedRoot;
  site.m_RootURL = savedAddress;
  access.m_UseDefaultPermissions = savedPermissions;
  // The second disconnect comes after the restore, so no channel opened for the top folder serves
  // the site's real root.
  site.DisconnectChannel();
}

// Always returns false, which lets CanLeave report and refuse in one statement. Without an error
// text the message shows host, folder and web address side by side for the user to compare;
// otherwise it quotes the error.
bool CZSiteWizPageFTP::ReportFailure(const CString& error) {
  const CSiteInfo& site = Site();
  CString text;
  if (error.IsEmpty()) {
    FormatLocalizedString(text, u"sitesetup/wizard/error/conn/ftpvsurl", site.m_RemoteAccess.m_Host,
                          site.m_RemoteAccess.m_RemoteDirectory, site.m_RootURL);
  } else {
    CString title;
    FormatLocalizedString(text, u"sitesetup/wizard/error/conn/put", GetLocalizedString(title, u"app/title"), error);
  }
  Box(text, MB_ICONERROR);
  SelectBox(kFolderBox);
  return false;
}
