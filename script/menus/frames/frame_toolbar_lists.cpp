#include "script/menus/frames/frame_toolbar_lists.h"

#include <algorithm>

#include "platform/afx/frame_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"

namespace {

constexpr DWORD kMinimisedStyle = 0x20000000;  // WS_MINIMIZE

std::vector<ScriptFrameToolbars*>& LiveLists() {
  static std::vector<ScriptFrameToolbars*> lists;
  return lists;
}

}  // namespace

ScriptFrameToolbars::ScriptFrameToolbars(JSToolbarManager& manager, CFrameWnd* frame, int containerMask,
                                         UINT& controlIds, bool documentFrame)
    : manager_(manager),
      frame_(frame),
      containerMask_(containerMask),
      controlIds_(controlIds),
      documentFrame_(documentFrame),
      list_(manager.CreateFrameToolbars(frame, containerMask, controlIds)) {
  LiveLists().push_back(this);
}

ScriptFrameToolbars::~ScriptFrameToolbars() {
  auto& lists = LiveLists();
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  list_->DestroyAll();
}

const std::vector<ScriptFrameToolbars*>& ScriptFrameToolbars::Live() { return LiveLists(); }

bool ScriptFrameToolbars::IsToolbarVisible(const CString& id) const { return list_->IsToolbarVisible(id); }

void ScriptFrameToolbars::ShowToolbar(const CString& id, bool show) { list_->ShowToolbar(id, show, false, false); }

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

int ScriptFrameToolbars::ToolbarClientHeight(const CString& id) const {
  JSToolbarWnd* toolbar = list_->FindToolbar(id);
  if (toolbar == nullptr || !::IsWindow(toolbar->m_hWnd)) return -1;
  RECT client;
  toolbar->GetClientRect(&client);
  return client.bottom - client.top;
}

void ScriptFrameToolbars::UpdateAllItems() { list_->UpdateAll(); }

CWnd* ScriptFrameToolbars::FindToolbar(const CString& id) const { return list_->FindToolbar(id); }

void ScriptFrameToolbars::ApplyFirstLayout() {
  const ScriptFrameToolbars* neighbour = nullptr;
  if (documentFrame_) {
    for (const ScriptFrameToolbars* other : LiveLists()) {
      if (other == this || !other->documentFrame_) continue;
      const CFrameWnd* frame = other->frame_;
      if (frame->m_hWnd && frame->IsWindowVisible() && !(frame->GetStyle() & (kMinimisedStyle | WS_MAXIMIZE))) {
        neighbour = other;
        break;
      }
    }
  }
  list_->ApplyFirstLayout(neighbour ? neighbour->frame_ : nullptr, neighbour ? neighbour->list_.get() : nullptr);
}

void ScriptFrameToolbars::DestroyWindows() { list_->DestroyAll(); }

void ScriptFrameToolbars::RemakeWindows() {
  const bool showLabels = list_->ShowLabels();
  list_->DestroyAll();
  list_ = manager_.CreateFrameToolbars(frame_, containerMask_, controlIds_);
  list_->ArrangeToolbars(false);
  list_->SetShowLabels(showLabels);
  frame_->RecalcLayout();
}
