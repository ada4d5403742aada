/*
 * Supplies the role settings with a browser that previews a shared asset, through the
 * makePreviewBrowser hook. MakeAssetPreview builds the browser, attaches a listener and wraps both
 * in one object that owns them; Navigate then tells the listener which address to expect.
 */
#include "shell/program/wiring/asset_preview_wiring.h"

#include <memory>

#include "media/browser/tl_browser.h"
#include "platform/afx/view.h"
#include "server/admin/roles/role_sheet_neighbours.h"
#include "workflow/dialogs/revert_dialog.h"

namespace {

class PageBrowserAssetPreview : public AssetPreviewBrowser {
 public:
  PageBrowserAssetPreview(std::unique_ptr<TLBrowser> browser, std::unique_ptr<RevertBrowserListener> listener)
      : browser_(std::move(browser)), listener_(std::move(listener)) {}
  // The listener goes first, so that no last notice reaches it; the view
  // goes with the page's window.
  ~PageBrowserAssetPreview() override { listener_.reset(); }

  // Expect comes before the browser's Navigate, so the listener already knows the address when the
  // first notice of the navigation arrives.
  void Navigate(const CString& address) override {
    // A link followed inside the preview would leave the asset.
    listener_->Expect(address);
    browser_->Navigate(address, 0);
  }
  void Show(bool shown) override {
    if (CView* view = browser_->GetView()) view->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  }
  void Stop() override { browser_->Stop(); }

 private:
  std::unique_ptr<TLBrowser> browser_;
  std::unique_ptr<RevertBrowserListener> listener_;
};

std::unique_ptr<AssetPreviewBrowser> MakeAssetPreview(CWnd* parent, const RECT& place, UINT id) {
  std::unique_ptr<TLBrowser> browser(CreateTLBrowser(kPageBrowser, 1, FALSE));
  if (!browser) return nullptr;
  // Declared after the browser, so on an early return the listener is destroyed first, the same
  // order as in the wrapper's destructor.
  auto listener = std::make_unique<RevertBrowserListener>();
  listener->ListenTo(&browser->Listeners());
  if (!browser->CreateView(kPageBrowser, WS_CHILD | WS_VISIBLE, place, parent, id, nullptr) || !browser->GetView())
    return nullptr;
  // SWP_FRAMECHANGED makes the window work out its frame again, without which the new edge might
  // not show.
  browser->GetView()->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  browser->SetSilent(TRUE);
  return std::make_unique<PageBrowserAssetPreview>(std::move(browser), std::move(listener));
}

}  // namespace

void WireAssetPreview() { GetRoleSheetNeighbours().makePreviewBrowser = MakeAssetPreview; }

void UnwireAssetPreview() { GetRoleSheetNeighbours().makePreviewBrowser = nullptr; }
