/*
 * Runs site administration as a modal dialog over a private copy of the site's settings. The
 * constructor copies the live settings, OnInitDialog hands the copy's address to each registered
 * page factory, and OnOK runs the base class's OK before WriteSettings sends the copy to the site.
 * A successful write refreshes both the copy and the caller's opened time, so a later write starts
 * from the new state. DoModal keeps a file-wide pointer to the running dialog, through which
 * outside code can commit role changes while it is open.
 */
#include "server/admin/dialog/administration_dialog.h"

#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/crypto/digest_text.h"
#include "foundation/strings/string_tables.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/settings_file/settings_file_places.h"
#include "server/admin/settings_file/settings_store.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/optional/warning_dialogs.h"

namespace {

constexpr UINT kPasswordQuestionTemplate = 592;
// The administration page's place in the page list, where the password is
// set.
constexpr int kPasswordPageRow = 1;

AdministrationDialog* currentAdministrationDialog = nullptr;

// Built on first use, so a factory registered during static initialisation finds the list ready.
std::vector<AdminPageFactory>& RegisteredAdminPages() {
  static std::vector<AdminPageFactory> factories;
  return factories;
}

// Compares position by position, so swapping two roles counts as a difference even though the set
// of names is the same. Changes inside a role, or in the letter case of its name, do not count.
bool RolesDiffer(const CZAdminSettings& live, const CZAdminSettings& copy) {
  if (live.roles.size() != copy.roles.size()) return true;
  for (size_t i = 0; i < live.roles.size(); ++i) {
    if (live.roles[i]->GetName().CompareNoCase(copy.roles[i]->GetName()) != 0) return true;
  }
  return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(AdministrationDialog, TreeListDialog)
ON_COMMAND(kHelpCommandId, OnHelp)
ON_MESSAGE(kCommandHelpMessage, OnCommandHelp)
END_MESSAGE_MAP()

void RegisterAdminPageFactory(AdminPageFactory factory) { RegisteredAdminPages().push_back(factory); }

const std::vector<AdminPageFactory>& AdminPageFactories() { return RegisteredAdminPages(); }

AdministrationDialog::AdministrationDialog(CWnd* parent, int siteIndex, int64_t* openedTime)
    : TreeListDialog(false, kTemplate, parent),
      siteIndex_(siteIndex),
      site_(CSites::Get().GetAt(siteIndex)),
      openedTime_(openedTime) {
  // A site without live settings leaves the copy at its member initialiser, made without defaults.
  if (const CZAdminSettings* live = GetSiteAdminSettings(siteIndex)) settings_ = *live;
}

AdministrationDialog::~AdministrationDialog() {
  // DoModal has normally restored the pointer by now; this covers a dialog destroyed while it is
  // still the current one.
  if (currentAdministrationDialog == this) currentAdministrationDialog = former_;
}

AdministrationDialog* AdministrationDialog::Current() { return currentAdministrationDialog; }

INT_PTR AdministrationDialog::DoModal() {
  // Saving the former dialog lets calls nest: when an inner dialog ends, Current() answers the
  // outer one again.
  former_ = currentAdministrationDialog;
  currentAdministrationDialog = this;
  const INT_PTR result = TreeListDialog::DoModal();
  currentAdministrationDialog = former_;
  return result;
}

BOOL AdministrationDialog::OnInitDialog() {
  for (AdminPageFactory factory : RegisteredAdminPages()) {
    // Pages receive a pointer to settings_ itself, so the copy must stay at this address for as
    // long as they live. A factory that answers null adds no row, which moves the later pages up
    // by one.
    if (AdminListPage* page = factory(this, siteIndex_, &settings_)) AddPage(page);
  }
  const BOOL result = TreeListDialog::OnInitDialog();
  CString title;
  GetWindowText(title);
  if (site_) SetWindowText(title + u" - " + site_->m_RootURL);
  return result;
}

bool AdministrationDialog::AskForAdministratorPassword() {
  if (!IsZeroDigest(settings_.admin_password) || (site_ && site_->UsesPublishingServer())) return true;
  CString question, yes, no;
  GetLocalizedString(question, u"AdminDialog/onOK/ask admin password");
  // Yes goes on without a password; No shows the page that sets one.
  GetLocalizedString(yes, u"AdminDialog/onOK/no password button");
  GetLocalizedString(no, u"AdminDialog/onOK/set password button");
  CorvelYesNoWarningDialog ask(u"AdminDialog/onOK/set admin password", question, yes, no, kPasswordQuestionTemplate,
                               this);
  if (ask.DoModal() == IDYES) return true;
  // Setting a list box's selection from code sends no selection notice, so SelectRow has to switch
  // the page itself.
  PageList().SetCurSel(kPasswordPageRow);
  SelectRow(kPasswordPageRow);
  return false;
}

void AdministrationDialog::OnHelp() { ShowCurrentPageHelp(); }

LRESULT AdministrationDialog::OnCommandHelp(WPARAM, LPARAM) {
  ShowCurrentPageHelp();
  return TRUE;
}

void AdministrationDialog::OnOK() {
  if (!AskForAdministratorPassword()) return;
  TreeListDialog::OnOK();
  // Pages that could not be applied keep the copy from being written.
  if (ApplyFailed()) return;
  bool written = false;
  const CString siteAddress = site_ ? site_->m_RootURL : CString();
  const auto write = [&] { written = WriteSettings(); };
  // The local result is captured by reference and read right after this call, so withNotice has to
  // run the write before it returns. If the write is not run, written stays false and the dialog
  // ends as cancelled.
  if (AdminNeighbours::WithNotice withNotice = GetAdminNeighbours().withNotice) {
    withNotice(siteAddress, kAdminChangeEvent, write);
  } else {
    write();
  }
  // The base class's OK has already run, so a write that did not happen is turned into a cancel
  // here and DoModal answers IDCANCEL.
  if (!written) TreeListDialog::OnCancel();
}

bool AdministrationDialog::WriteSettings() {
  // The site gets its own copy, leaving settings_ to the pages that point at it.
  const bool written = WriteSiteSettings(siteIndex_, std::make_unique<CZAdminSettings>(settings_), *openedTime_);
  if (!written) return false;
  CString address;
  GetSettingsFileURLByIndex(siteIndex_, address);
  try {
    int64_t seconds = 0;
    if (CZSiteManager::GetInstance().GetModificationTime(address, kLocationLive, seconds)) *openedTime_ = seconds;
  } catch (const CZSiteManagerException&) {
    // The next write asks again whether the server's copy may be replaced.
  }
  // Assigned in place rather than replaced, which keeps the pages' pointer valid.
  if (const CZAdminSettings* live = GetSiteAdminSettings(siteIndex_)) settings_ = *live;
  return true;
}

bool AdministrationDialog::CommitRoleChanges() {
  const CZAdminSettings* live = GetSiteAdminSettings(siteIndex_);
  // Without live settings there is nothing to compare with, so the call succeeds without writing.
  if (!live || !RolesDiffer(*live, settings_)) return true;
  if (WriteSettings()) return true;
  ResizableDlg::OnCancel();
  return false;
}

bool CommitAdminRoleChanges() {
  AdministrationDialog* dialog = AdministrationDialog::Current();
  return !dialog || dialog->CommitRoleChanges();
}
