// The plug-in content of the page: the items that host a plug-in join the
// view's list as they are laid out, and the view stops them all before the
// page is shown elsewhere or replaced.
#include "engine/document/core/corvel_doc.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/view/corvel_view.h"

CorvelDoc* CorvelView::GetPluginDocument() { return GetCorvelDocument(); }

CString CorvelView::GetDocumentBaseUrl() {
  CorvelDoc* document = GetCorvelDocument();
  return document ? document->GetBaseURL() : CString();
}

void CorvelView::StopPlugins(bool refresh) {
  // Stopping may let an item leave the list: walk a copy.
  const std::vector<ViewItemLivePlugin*> items = pluginItems_;
  for (ViewItemLivePlugin* item : items) {
    if (item->IsPluginRunning()) item->Stop();
  }
  if (!refresh) return;
  if (CorvelSelectionManager* manager = ViewSelectionManager()) {
    manager->MarkDirty();
    manager->Update();
  }
}
