// The plug-in content of the window's page (movies and the like) does not
// play on behind the browse pane: it stops as the page leaves sight and
// plays again as it comes back.
#include <algorithm>

#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/document.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "workflow/workspace/workspace_manager.h"

bool WorkspaceManager::SetEditorViewsActive(bool on) {
  CDocument* page = frame_->GetActiveDocument();
  if (page == nullptr) return false;
  // Elements are remembered rather than their items, which a new layout
  // replaces; another page's elements are never this page's.
  if (page != heldPluginsPage_) heldPlugins_.clear();
  // Starting or stopping a plug-in may change the page's views and their
  // lists of items: walk copies.
  const std::vector<CView*> views = page->GetViews();
  for (CView* each : views) {
    CorvelView* view = CorvelView::CastToCorvelView(each);
    if (view == nullptr) continue;
    const std::vector<ViewItemLivePlugin*> items = view->GetPluginItems();
    for (ViewItemLivePlugin* item : items) {
      const bool held = std::find(heldPlugins_.begin(), heldPlugins_.end(), item->run) != heldPlugins_.end();
      if (on && held && !item->IsPluginRunning()) {
        item->Play(0);
      } else if (!on && !held && item->IsPluginRunning()) {
        item->Stop();
        heldPlugins_.push_back(item->run);
      }
    }
  }
  if (on) {
    heldPlugins_.clear();
    heldPluginsPage_ = nullptr;
  } else {
    heldPluginsPage_ = page;
  }
  return true;
}
