#include "shell/program/wiring/start_page_wiring.h"

#include <memory>
#include <utility>
#include <vector>

#include "media/browser/tl_browser.h"
#include "platform/afx/view.h"
#include "script/api/application/start_page_class.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "shell/app/startpage/start_page_ops.h"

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

// The start-page object's action: an internal address runs as the start
// page's link would; any other goes to its browser.
void NavigateStartPage(const CString& address) {
  StartPageOps* start = GetStartPageOps();
  if (!start || start->OnBeforeNavigate(address)) return;
  if (StartPageBrowser* browser = start->Browser()) browser->Navigate(address);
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
  StartPageNeighbours& script = GetStartPageNeighbours();
  script.navigate = NavigateStartPage;
  script.newFileTypeIds = StartPageNewFileTypeIds;
}

void UnwireStartPage() {
  StartPageNeighbours& script = GetStartPageNeighbours();
  script.navigate = nullptr;
  script.newFileTypeIds = nullptr;
  GetStartPageServices() = StartPageServices();
}
