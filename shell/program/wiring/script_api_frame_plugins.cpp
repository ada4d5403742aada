#include "shell/program/wiring/script_api_frame_plugins.h"

#include <vector>

#include "engine/layout/objects/view_item_live_plugin.h"
#include "engine/view/view/corvel_view.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/script_host.h"

namespace {

// Only a page that shows its elements as live controls lets scripts reach a
// plug-in, and only one whose instance offers a script bridge.
ViewItemLivePlugin* LivePluginOf(CorvelDoc* page, Run* run) {
  if (!page || !run || !host::UsesNavigationCache(page)) return nullptr;
  CorvelView* view = CorvelView::CastToCorvelView(FindFirstDocOfKind(page, false));
  if (!view) return nullptr;
  for (ViewItemLivePlugin* item : view->GetPluginItems())
    if (item->run == run) return item->HasScriptBridge() ? item : nullptr;
  return nullptr;
}

}  // namespace

PluginAnswer ReadLivePluginProperty(CorvelDoc* page, Run* run, const CString& name, CString& value) {
  ViewItemLivePlugin* item = LivePluginOf(page, run);
  if (!item) return PluginAnswer::kNone;
  // A negative answer: the instance does not know the name.
  const short length = item->GetPluginVariable(name.GetString(), nullptr, 0);
  if (length < 0) return PluginAnswer::kNone;
  if (length == 0) return PluginAnswer::kFailed;
  std::vector<char16_t> buffer(static_cast<size_t>(length) + 1, u'\0');
  if (item->GetPluginVariable(name.GetString(), buffer.data(), length + 1) < 0) return PluginAnswer::kFailed;
  value = buffer.data();
  return PluginAnswer::kValue;
}

bool WriteLivePluginProperty(CorvelDoc* page, Run* run, const CString& name, const CString& value) {
  ViewItemLivePlugin* item = LivePluginOf(page, run);
  return item && item->SetPluginVariable(name.GetString(), value.GetString()) >= 0;
}
