/*
 * Edits a server configuration on a working copy and changes the site list's entry only on OK.
 * EditServerSettings finds or adds the entry, drops its connection, runs the dialog, and takes an
 * added entry out again on Cancel. Inside the dialog the access-type list chooses which of two
 * pages the host view shows. OnOK first validates through DoDataExchange, then saves the current
 * page and the name into the copy and commits it.
 */
#include "server/connect/servers/configure_server_dialog.h"

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "platform/win/input/window_input.h"
#include "server/connect/servers/server_views.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "siteviews/shared/definition/definition_validators.h"

namespace {

constexpr char16_t kFtpModel[] = u"FTP";
constexpr char16_t kRdsModel[] = u"RDS";

// The folder a configuration of this name would get beside the copy's own.
CString ServerConfigurationFolder(CString folder, const CString& name) {
  if (folder.Right(1) == u"\\") folder = folder.Left(folder.GetLength() - 1);
  const int cut = folder.ReverseFind(u'\\');
  folder = cut < 0 ? folder + u"\\" : folder.Left(cut + 1);
  return folder + name + u"\\";
}

// GetKeyState sets the high bit while the key is down, which makes the value negative.
bool ServerDialogKeyDown(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

BEGIN_MESSAGE_MAP(ConfigureServerDlg, CorvelDialog)
ON_CONTROL(CBN_SELENDOK, kAccessTypeId, OnAccessTypeChanged)
ON_CONTROL(EN_CHANGE, kNameId, OnNameChanged)
ON_COMMAND(kHelpId, OnHelpButton)
END_MESSAGE_MAP()

ConfigureServerDlg::ConfigureServerDlg(CWnd* parent, int siteIndex, bool newOrForced, bool ftpFirst)
    : CorvelDialog(kTemplate, parent),
      siteIndex_(siteIndex),
      siteCopy_(siteIndex, newOrForced),
      ftpFirst_(ftpFirst),
      newOrForced_(newOrForced) {
  serverName_ = siteCopy_.site.m_SiteName;
}

ConfigureServerDlg::~ConfigureServerDlg() = default;

CServerView* ConfigureServerDlg::CurrentPage() const {
  // Null until OnInitDialog has made the page host, and also when the page shown is not a
  // CServerView, so callers check it.
  return accessPageView_ ? dynamic_cast<CServerView*>(accessPageView_->GetCurrentPage()) : nullptr;
}

BOOL ConfigureServerDlg::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  serverModelList_.AddString(kFtpModel);
  serverModelList_.AddString(kRdsModel);
  accessTypeList_.AddString(kFtpModel);
  // Both lists use the same texts, which lets OnAccessTypeChanged find the matching server model
  // by its text.
  if (serverModelList_.FindStringExact(-1, kRdsModel) >= 0) accessTypeList_.AddString(kRdsModel);
  // The placeholder marks where the pages go. Its rectangle comes in screen coordinates and is
  // mapped to the dialog's own, which a child window needs.
  RECT area{};
  placeholder_.GetWindowRect(&area);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
  accessPageView_ = std::make_unique<CMultiPageView>(false);
  sourceControlPage_ = new SourceControlView(*this);
  ftpPage_ = new FTPView(*this);
  accessPageView_->AddPage(SourceControlView::kTemplate, sourceControlPage_);
  accessPageView_->AddPage(FTPView::kTemplate, ftpPage_);
  accessPageView_->Create(nullptr, u"Property View", WS_CHILD | WS_VISIBLE | WS_TABSTOP, area, this, kPageHostId);
  accessPageView_->SetOwner(this);
  accessPageView_->InitPages(false);
  GiveFocusWindows();
  serverModelList_.SelectString(-1, ftpFirst_ ? kFtpModel : kRdsModel);
  accessTypeList_.SetCurSel(ftpFirst_ ? 0 : 1);
  // Selecting an entry from code sends no CBN_SELENDOK, so the handler is called directly to show
  // the first page.
  OnAccessTypeChanged();
  nameEdit_.SetWindowText(siteCopy_.site.m_SiteName.GetString());
  return TRUE;
}

// Tab past the page's last control goes to OK, Shift+Tab before its first
// to the access-type list.
void ConfigureServerDlg::GiveFocusWindows() {
  CWnd* ok = GetDlgItem(IDOK);
  accessPageView_->SetFocusWindows(ok ? ok->m_hWnd : nullptr, accessTypeList_.m_hWnd);
}

void ConfigureServerDlg::OnAccessTypeChanged() {
  const int item = accessTypeList_.GetCurSel();
  // True only while SelectPage runs, so that code called from within it can recognise a page
  // switch through SwitchingPages.
  switchingPages_ = true;
  // Item 0 is FTP; any other value, including -1 for no selection, shows the source control page.
  accessPageView_->SelectPage(item == 0 ? FTPView::kTemplate : SourceControlView::kTemplate);
  switchingPages_ = false;
  GiveFocusWindows();
  if (item >= 0) {
    CString text;
    accessTypeList_.GetLBText(item, text);
    if (serverModelList_.FindStringExact(-1, text.GetString()) >= 0)
      serverModelList_.SelectString(-1, text.GetString());
  }
  extraButton_.ShowWindow(item == 0 ? SW_HIDE : SW_SHOW);
}

void ConfigureServerDlg::OnNameChanged() {
  CString name;
  nameEdit_.GetWindowText(name);
  siteCopy_.site.m_SiteName = name;
}

void ConfigureServerDlg::OnHelpButton() { ShowDialogHelp(kPageHelpBase + kTemplate, kHelpContextCommand); }

void ConfigureServerDlg::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kNameId, nameEdit_);
  DDX_Control(exchange, kAccessTypeId, accessTypeList_);
  DDX_Control(exchange, kServerModelId, serverModelList_);
  DDX_Control(exchange, kExtraButtonId, extraButton_);
  DDX_Control(exchange, kPlaceholderId, placeholder_);
  DDX_Text(exchange, kNameId, serverName_);
  if (!exchange->m_bSaveAndValidate) return;
  ValidateNotEmpty(exchange, serverName_, kEmptyNameText);
  CServerView* page = CurrentPage();
  // A page that rejects its own fields fails the whole exchange; UpdateData then returns false and
  // OnOK leaves the dialog open.
  if (page && !page->UpdateData(TRUE)) exchange->Fail();
  // Leaving here also skips the trimming, so the name is then stored as typed.
  if (IsSiteValidationSuppressed()) return;
  serverName_.Trim();
  // Tests the folder that the new name would lead to, not the one the copy has now.
  CheckLocalRootConflict(exchange, ServerConfigurationFolder(siteCopy_.site.m_LocalDirectory, serverName_), siteIndex_);
  ValidateSiteName(exchange, serverName_, siteIndex_);
}

BOOL ConfigureServerDlg::PreTranslateMessage(MSG* msg) {
  // Swallows Enter, so it does not press the default button from any field.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  // Carries the focus into the page: Tab from the access-type list to its first control, Shift+Tab
  // from OK to its last. The way out of the page is set up by GiveFocusWindows.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && accessPageView_) {
    const bool back = ServerDialogKeyDown(VK_SHIFT);
    CServerView* page = CurrentPage();
    CWnd* ok = GetDlgItem(IDOK);
    if (!back && msg->hwnd == accessTypeList_.m_hWnd && page && page->GetFirstControl()) {
      page->GetFirstControl()->SetFocus();
      return TRUE;
    }
    if (back && ok && msg->hwnd == ok->m_hWnd && page && page->GetLastControl()) {
      page->GetLastControl()->SetFocus();
      return TRUE;
    }
  }
  return CorvelDialog::PreTranslateMessage(msg);
}

// The pages and the name go into the copy, and the copy into the list.
void ConfigureServerDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CSiteInfo& site = siteCopy_.site;
  if (CServerView* page = CurrentPage()) page->SaveToSite(site.m_RemoteAccess);
  // Takes the name from the exchange, which is trimmed after validation, over the raw text that
  // OnNameChanged put into the copy.
  site.m_SiteName = serverName_;
  siteCopy_.Commit();
  EndDialog(IDOK);
}

CSiteInfo* EditServerSettings(int siteIndex, bool selectInSiteWindow, bool force, bool ftpFirst) {
  CSites& sites = CSites::Get();
  const bool createdHere = siteIndex == -1;
  // The dialog works by index, so a new configuration has to be in the list before it opens. Added
  // to a list of three, it gets index 3.
  if (createdHere) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = sites.MakeUniqueSiteName(LookupLocalizedString(u"site/filebrowser/servername"));
    site->m_ServerConfiguration = true;
    sites.AddSite(std::move(site));
    siteIndex = sites.GetCount() - 1;
  }
  CSiteInfo* site = sites.GetAt(siteIndex);
  if (!site) return nullptr;
  // Remembered before the dialog, because committing the copy can change the flag.
  const bool wasServerConfiguration = site->m_ServerConfiguration;
  // Disconnects while the record still holds the host the connection was made to; after OK it may
  // name another.
  if (CTransferAgent* agent = GetTransferAgentForSite(site);
      agent && agent->IsConnectedTo(site->m_RemoteAccess.m_Host, site))
    agent->Disconnect(site);
  INT_PTR result = IDCANCEL;
  {
    // The inner block destroys the dialog and its copy before the list is changed below.
    ConfigureServerDlg dialog(nullptr, siteIndex, createdHere || force, ftpFirst);
    result = dialog.DoModal();
  }
  if (result != IDOK) {
    if (createdHere) sites.RemoveAt(siteIndex);
    return nullptr;
  }
  // Looked up again by index, since OK has committed the copy to the list in the meantime.
  site = sites.GetAt(siteIndex);
  // Applies to an existing full site that the dialog turned into a bare server configuration: it
  // loses check in and check out.
  if (!createdHere && !wasServerConfiguration && site->m_ServerConfiguration)
    site->m_RemoteAccess.m_EnableCheckInOut = false;
  // An existing configuration edited without selectInSiteWindow is returned without this function
  // saving the list or telling the site windows.
  if (createdHere || selectInSiteWindow) {
    sites.SaveToRegistry(0, false);
    // The site windows fill their lists of sites again from it.
    sites.OnSitesChanged(true);
  }
  return site;
}
