#include "shell/program/wiring/start_page_wiring.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "media/browser/tl_browser.h"
#include "platform/afx/view.h"
#include "script/api/application/start_page_class.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/startpage/start_page_ops.h"
#include "templates/newdocs/new_doc_categories.h"
#include "templates/newdocs/sample_elements.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// The embedded browser of one kind, as the start page uses it.
class StartPageTLBrowser final : public StartPageBrowser, private TLBrowserListener {
 public:
  StartPageTLBrowser(int kind, TLBrowser* browser, StartPageNavigationHandler handler)
      : kind_(kind), browser_(browser), handler_(std::move(handler)) {
    ListenTo(&browser_->Listeners());
  }
  ~StartPageTLBrowser() override {
    StopListeningToAll();
    // The view deletes itself with its window.
    if (CWnd* view = View(); view && view->m_hWnd) view->DestroyWindow();
  }

  bool CreateView(CWnd* host, const RECT& rect, UINT id) override {
    return browser_->CreateView(kind_, WS_CHILD | WS_VISIBLE, rect, host, id, nullptr) != FALSE;
  }
  CWnd* View() override { return browser_->GetView(); }
  void Navigate(const CString& address) override { browser_->Navigate(address, 0); }

 private:
  int ListenToMessage(TLBrowser* browser, const long& value) override {
    if (value != BeforeNavigate) return 0;
    CString address;
    browser->GetNavigatingURL(address);
    return handler_(address) ? RefuseAnswer : 0;
  }

  int kind_;
  std::unique_ptr<TLBrowser> browser_;
  StartPageNavigationHandler handler_;
};

std::unique_ptr<StartPageBrowser> MakeStartPageBrowser(int kind, StartPageNavigationHandler handler) {
  TLBrowser* browser = CreateTLBrowser(kind, 0, FALSE);
  if (!browser) return nullptr;
  return std::make_unique<StartPageTLBrowser>(kind, browser, std::move(handler));
}

void EditSitesFromStartPage() { RunManageSitesDialog(); }

// This program makes no site window: a new site or server connection is
// set up in the connection wizard, as Site > New Site Connection does, and
// only online, where the wizard can reach the server.
void NewConnectionFromStartPage() {
  if (IsWorkingOnline()) OpenEditConnectionWizard(-1);
}

// The named site is browsed in the active window from its start page; with
// no window shown (the start page stands in for one), or no site of that
// name, the site list lets the user choose.
void OpenSiteFromStartPage(const CString& name) {
  CSites& sites = CSites::Get();
  const int index = sites.FindSiteIndexByName(name);
  WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame();
  if (index < 0 || !workspace || !workspace->Frame()->IsWindowVisible()) {
    RunManageSitesDialog();
    return;
  }
  // A role's home page is read from the site's server: out of reach, the
  // site's own address stands in.
  CString start;
  try {
    start = sites.GetSiteHomePage(index);
  } catch (const std::exception&) {
    start = sites.GetAt(index)->GetRootURL();
  }
  workspace->GoToURL(start, kWorkspaceBrowse, 1, 0);
}

// The start-page object's action: an internal address runs as the start
// page's link would; any other goes to its browser.
void NavigateStartPage(const CString& address) {
  StartPageOps* start = GetStartPageOps();
  if (!start || start->OnBeforeNavigate(address)) return;
  if (StartPageBrowser* browser = start->Browser()) browser->Navigate(address);
}

// The New Document dialog's categories of samples: its General tab's rows
// after the document kinds, the sample folders read as the dialog reads
// them.
std::vector<CString> StartPageTemplateCategories() {
  LoadSampleFolders();
  NewDocumentCategories rows;
  FillGeneralCategories(rows);
  std::vector<CString> names;
  for (const NewDocumentCategory& row : rows)
    if (!IsBuiltInGeneralCategory(row.name)) names.push_back(row.name);
  return names;
}

std::vector<CString> StartPageNewFileTypeIds() {
  StartPageOps* start = GetStartPageOps();
  return start ? start->DocumentTypes() : std::vector<CString>();
}

}  // namespace

void WireStartPage() {
  StartPageServices& services = GetStartPageServices();
  services.makeBrowser = MakeStartPageBrowser;
  services.editSites = EditSitesFromStartPage;
  services.newSite = NewConnectionFromStartPage;
  services.newServerConnection = NewConnectionFromStartPage;
  services.openSite = OpenSiteFromStartPage;
  StartPageNeighbours& script = GetStartPageNeighbours();
  script.navigate = NavigateStartPage;
  script.newFileTypeIds = StartPageNewFileTypeIds;
  script.templateCategories = StartPageTemplateCategories;
}

void UnwireStartPage() {
  StartPageNeighbours& script = GetStartPageNeighbours();
  script.navigate = nullptr;
  script.newFileTypeIds = nullptr;
  script.templateCategories = nullptr;
  GetStartPageServices() = StartPageServices();
}
