/*
 * Ties one frame to the list of toolbar windows made for it by the toolbar manager, and passes
 * calls about visibility, layout, items and labels on to that list. A frame with a row window gets
 * its toolbars created in that row, and one without gets frame toolbars. Each object enters itself
 * in a shared list of live objects when built and leaves it when destroyed. The window list can be
 * replaced during the object's life, so toolbar pointers obtained earlier are good only until the
 * windows are remade or destroyed.
 */
#include "script/menus/frames/frame_toolbar_lists.h"

#include <algorithm>

#include "platform/afx/frame_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_host_services.h"

namespace {

// The vector holds plain pointers and owns nothing; an entry is good from the end of its
// constructor to the start of its destructor. Being a local static, it is ready at first use.
std::vector<ScriptFrameToolbars*>& LiveLists() {
  static std::vector<ScriptFrameToolbars*> lists;
  return lists;
}

}  // namespace

ScriptFrameToolbars::ScriptFrameToolbars(JSToolbarManager& manager, CFrameWnd* frame, CWnd* row, int containerMask,
                                         UINT& controlIds, bool documentFrame)
    : manager_(manager),
      frame_(frame),
      row_(row),
      containerMask_(containerMask),
      controlIds_(controlIds),
      documentFrame_(documentFrame),
      list_(MakeList()) {
  // Entered last, once the windows exist, so nobody going through the live objects meets one
  // without a list.
  LiveLists().push_back(this);
}

std::unique_ptr<JSToolbarWndList> ScriptFrameToolbars::MakeList() {
  if (row_ == nullptr) return manager_.CreateFrameToolbars(frame_, containerMask_, controlIds_);
  return manager_.CreateToolbarWindows(frame_, row_, containerMask_, controlIds_, true, false);
}

ScriptFrameToolbars::~ScriptFrameToolbars() {
  auto& lists = LiveLists();
  // Leaves the shared list before the windows go, so code that visits the live objects while they
  // are destroyed doesn't reach this one.
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  list_->DestroyAll();
}

const std::vector<ScriptFrameToolbars*>& ScriptFrameToolbars::Live() { return LiveLists(); }

bool ScriptFrameToolbars::IsToolbarVisible(const CString& id) const { return list_->IsToolbarVisible(id); }

void ScriptFrameToolbars::ShowToolbar(const CString& id, bool show) { list_->ShowToolbar(id, show, false, false); }

// Differs from ShowToolbar in the last flag alone, which puts the layout off; RemakeWindows passes
// the same flag and lays the frame out once at the end.
void ScriptFrameToolbars::ShowToolbarLayingOutLater(const CString& id, bool show) {
  list_->ShowToolbar(id, show, false, true);
}

void ScriptFrameToolbars::ShowFloatingToolbars(bool show) { list_->ShowFloatingToolbars(show); }

void ScriptFrameToolbars::SaveLayout(int container) { list_->SaveLayout(container); }

void ScriptFrameToolbars::SetItemAttribute(const CString& toolbarId, const CString& itemId, const CString& name,
                                           const CString& value) {
  list_->SetItemAttribute(toolbarId, itemId, name, value);
}

bool ScriptFrameToolbars::HasItem(const CString& toolbarId, const CString& itemId) const {
  JSToolbarWnd* toolbar = list_->FindToolbar(toolbarId);
  return toolbar != nullptr && toolbar->FindItemWnd(itemId) != nullptr;
}

void ScriptFrameToolbars::SetShowIconLabels(bool show) { list_->SetShowLabels(show); }

bool ScriptFrameToolbars::ShowsIconLabels() const { return list_->ShowLabels(); }

// Gives -1 for an unknown toolbar or one without a live window, which keeps that case apart from a
// real height of 0.
int ScriptFrameToolbars::ToolbarClientHeight(const CString& id) const {
  JSToolbarWnd* toolbar = list_->FindToolbar(id);
  if (toolbar == nullptr || !::IsWindow(toolbar->m_hWnd)) return -1;
  RECT client;
  toolbar->GetClientRect(&client);
  return client.bottom - client.top;
}

void ScriptFrameToolbars::UpdateAllItems() { list_->UpdateAll(); }

CWnd* ScriptFrameToolbars::FindToolbar(const CString& id) const { return list_->FindToolbar(id); }

void ScriptFrameToolbars::ListenToBrowser(FrameBrowser* browser) {
  for (JSToolbarWnd* toolbar : list_->CreationOrder()) toolbar->SetBrowser(browser, nullptr);
}

// Empty for a frame without a row; toolbars whose window doesn't exist are left out.
std::vector<std::pair<CString, CControlBar*>> ScriptFrameToolbars::RowToolbars() const {
  std::vector<std::pair<CString, CControlBar*>> toolbars;
  if (row_ == nullptr) return toolbars;
  for (JSToolbarWnd* toolbar : list_->CreationOrder())
    if (toolbar->m_hWnd) toolbars.emplace_back(toolbar->Id(), toolbar);
  return toolbars;
}

void ScriptFrameToolbars::ArrangeOnOwn() { list_->ArrangeToolbars(false); }

void ScriptFrameToolbars::TakeFirstLayout(const FrameToolbars* neighbour) {
  // A null neighbour, or one of another kind, makes the cast give null, and the first layout is
  // then applied with no neighbour to go by.
  const auto* other = dynamic_cast<const ScriptFrameToolbars*>(neighbour);
  list_->ApplyFirstLayout(other ? other->frame_ : nullptr, other ? other->list_.get() : nullptr);
}

void ScriptFrameToolbars::DestroyWindows() { list_->DestroyAll(); }

// Replaces every window while this object, and its entry among the live ones, stays the same.
void ScriptFrameToolbars::RemakeWindows() {
  // Read before the old list goes, because the label setting lives in it and would be lost with
  // it.
  const bool showLabels = list_->ShowLabels();
  list_->DestroyAll();
  list_ = MakeList();
  list_->ArrangeToolbars(false);
  // Toolbars in a row go back to the visibility in their definitions, not to what the user last
  // saw.
  if (row_ != nullptr)
    for (JSToolbarWnd* toolbar : list_->CreationOrder())
      list_->ShowToolbar(toolbar->Id(), toolbar->Definition().initiallyVisible, false, true);
  list_->SetShowLabels(showLabels);
  // The new windows hear the browser the frame already has.
  ListenToBrowser(toolbar_host::FrameBrowserOf(frame_));
  // Comes last, so the frame is laid out once for all the toolbars shown above.
  frame_->RecalcLayout();
}
