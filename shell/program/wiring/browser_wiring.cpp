/*
 * Fills slots in the frame, script, preview and panel modules with functions that reach an editor
 * frame's browse pane. The frame slot makes the pane, and the others get it back from the frame
 * through GetBrowser and a cast. WireBrowser sets these slots and UnwireBrowser puts null into the
 * same ones.
 */
#include "shell/program/wiring/browser_wiring.h"

#include "engine/view/commands/preview_services.h"
#include "media/browser/browse_pane.h"
#include "script/api/application/tl_browser_class.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_browser.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

TLBrowser* FramePageBrowser(CorvelFrame* frame, bool create) {
  // A null frame and a frame of another class both end as null here, because dynamic_cast passes
  // null through.
  auto* page = dynamic_cast<CZCorvelFrame*>(frame);
  return page ? PageBrowserOf(page->GetBrowser(create)) : nullptr;
}

bool ShowsBrowseView(CorvelFrame* frame) { return frame && frame->GetViewMode() == kBrowseViewMode; }

bool ShowInOwnBrowser(CorvelFrame* frame, const CString& file) {
  TLBrowser* browser = FramePageBrowser(frame, true);
  if (!browser) return false;
  browser->Navigate(file, 0);
  return true;
}

// The focus notices of the active page window's browser, once it has one.
BrowserBroadcaster* ActiveFocusNotices() {
  // Passing false asks just for a browser the frame already has, so looking for focus notices does
  // not request a new one.
  auto* frame = dynamic_cast<CZCorvelFrame*>(GetActiveCorvelFrame());
  auto* pane = frame ? dynamic_cast<BrowsePane*>(frame->GetBrowser(false)) : nullptr;
  return pane ? &pane->FocusNotices() : nullptr;
}

void SetActiveBrowserSource(BrowserBroadcaster* (*activeBrowser)()) {
  // The source is read, changed in one member and set back whole, which keeps its other members as
  // they were.
  DocumentFrameSource documents = GetDocumentFrameSource();
  documents.activeBrowser = activeBrowser;
  SetDocumentFrameSource(documents);
}

}  // namespace

void WireBrowser() {
  GetFrameBrowserHooks().makeBrowser = MakeBrowsePane;
  GetTLBrowserNeighbours().frameBrowser = FramePageBrowser;
  PreviewServices& preview = GetPreviewServices();
  preview.showsBrowseView = ShowsBrowseView;
  preview.showInOwnBrowser = ShowInOwnBrowser;
  SetActiveBrowserSource(ActiveFocusNotices);
}

void UnwireBrowser() {
  GetFrameBrowserHooks().makeBrowser = nullptr;
  GetTLBrowserNeighbours().frameBrowser = nullptr;
  PreviewServices& preview = GetPreviewServices();
  preview.showsBrowseView = nullptr;
  preview.showInOwnBrowser = nullptr;
  SetActiveBrowserSource(nullptr);
}
