/*
 * Connects function slots of the view, script and model layers to the running application, and
 * disconnects them again. The view layer hands over ready-made idle handlers, which go straight to
 * the scheduler. Script recipients and selection handlers are wrapped in an adapter instead, whose
 * address serves as the handle they hold. Slots that need the application look it up at each call
 * rather than keep a pointer to it. On removal the adapters are withdrawn before the slots are
 * cleared.
 */
#include "shell/app/idle/idle_bridges.h"

#include <set>

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "script/runtime/idle_recipient.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/corvel_app.h"
#include "shell/app/idle/view_page_commands.h"
#include "shell/app/idle/view_shell_bridges.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

// An idle handler that calls an object of a lower layer. It outlives its
// registration when the object unregisters from inside its own call. The
// objects may outlive the application (the script engine lives as long as
// the process): what is still registered when the application goes is
// withdrawn, and the object's handle cleared so it never names the adapter.
template <typename Target>
class IdleAdapter : public IdleHandler {
 public:
  explicit IdleAdapter(Target* target) : target_(target) {}

  // The target may unregister during its own call. Remove then only sets removed_, and the adapter
  // deletes itself here once the call is back. The target is not touched after the call, so it may
  // be gone by then.
  BOOL OnIdle(LONG count) override {
    running_ = true;
    const BOOL more = target_->OnIdle(count);
    running_ = false;
    if (removed_) {
      delete this;
      return FALSE;
    }
    return more;
  }

  // Keeps the address of the caller's handle variable, which must therefore stay in place until
  // the registration is removed. The handle remains 0 if there is no application, no target, or
  // the scheduler refuses.
  static void Add(Target* target, int priority, DWORD_PTR& handle) {
    handle = 0;
    CorvelApp* app = GetCorvelApp();
    if (app == nullptr || target == nullptr) return;
    auto* adapter = new IdleAdapter(target);
    if (app->AddIdleHandler(adapter, priority, &adapter->node_) != S_OK) {
      delete adapter;
      return;
    }
    handle = reinterpret_cast<DWORD_PTR>(adapter);
    adapter->handle_ = &handle;
    Registered().insert(adapter);
  }

  // Takes the handle by value, so the caller's variable keeps its old number and must not be used
  // for a second removal. Zero is ignored.
  static void Remove(DWORD_PTR handle) {
    auto* adapter = reinterpret_cast<IdleAdapter*>(handle);
    if (adapter == nullptr) return;
    Registered().erase(adapter);
    // Comes before the delete, so the scheduler never holds a node whose handler is freed. If the
    // node is running, the scheduler marks it cancelled and frees it after the call.
    if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(adapter->node_);
    if (adapter->running_) {
      adapter->removed_ = true;
    } else {
      delete adapter;
    }
  }

  static void WithdrawAll() {
    while (!Registered().empty()) {
      // Starts from the beginning each time, because Remove erases the entry and would invalidate
      // an iterator. The handle is cleared first, since Remove may free the adapter that knows
      // where it is.
      IdleAdapter* adapter = *Registered().begin();
      *adapter->handle_ = 0;
      Remove(reinterpret_cast<DWORD_PTR>(adapter));
    }
  }

 private:
  // Each target type has its own set, so withdrawing the script recipients leaves the selection
  // handlers registered.
  static std::set<IdleAdapter*>& Registered() {
    static std::set<IdleAdapter*> registered;
    return registered;
  }

  Target* target_;
  // Points at the target's own variable; used only to zero it in WithdrawAll.
  DWORD_PTR* handle_ = nullptr;
  IdleNode* node_ = nullptr;
  bool running_ = false;
  bool removed_ = false;
};

using RecipientAdapter = IdleAdapter<IdleRecipient>;
using SelectionAdapter = IdleAdapter<SelectionIdleHandler>;

void InstallViewServices() {
  ViewServices& view = GetViewServices();
  view.addIdleHandler = [](IdleHandler* handler, int priority, ViewIdleNode* node) -> HRESULT {
    CorvelApp* app = GetCorvelApp();
    IdleNode* made = nullptr;
    // Without an application the caller gets E_FAIL and a null node, not an uninitialised one.
    const HRESULT result = app ? app->AddIdleHandler(handler, priority, &made) : E_FAIL;
    *node = made;
    return result;
  };
  view.removeIdleHandler = [](ViewIdleNode node) -> HRESULT {
    CorvelApp* app = GetCorvelApp();
    return app ? app->RemoveIdleHandler(static_cast<IdleNode*>(node)) : E_FAIL;
  };
  view.setIdlePriority = [](ViewIdleNode node, int priority, int* oldPriority) -> HRESULT {
    CorvelApp* app = GetCorvelApp();
    return app ? app->SetIdlePriority(static_cast<IdleNode*>(node), priority, oldPriority) : E_FAIL;
  };
  view.setTypingDelay = [](DWORD delay) {
    if (CorvelApp* app = GetCorvelApp()) app->SetTypingDelay(delay);
  };
  view.selectionManager = &ProgramSelectionManager;
  view.scriptDocument = &GetJSCurrentDocument;
  view.getProfileInt = [](LPCTSTR group, LPCTSTR key, int defaultValue) {
    CorvelApp* app = GetCorvelApp();
    return app ? app->GetProfileInt(group, key, defaultValue) : defaultValue;
  };
  view.getProfileString = [](LPCTSTR group, LPCTSTR key, LPCTSTR defaultValue) {
    CorvelApp* app = GetCorvelApp();
    return app ? app->GetProfileString(group, key, defaultValue) : CString(defaultValue ? defaultValue : u"");
  };
  view.waitCursor = [](int code) {
    if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(code);
  };
  view.checkLowMemory = [] {
    if (CorvelApp* app = GetCorvelApp()) app->CheckLowMemory();
  };
  view.scheduleLowMemoryWarning = [] {
    if (CorvelApp* app = GetCorvelApp()) app->ScheduleLowMemoryWarning();
  };
  view.viewClosing = [](void* closing) {
    if (CorvelApp* app = GetCorvelApp()) app->NotifyViewClosing(closing);
  };
  view.trackingMode = [] {
    CorvelApp* app = GetCorvelApp();
    return app ? app->GetTrackingMode() : 0;
  };
  view.enableFloatingPanels = [] {
    if (CFloaterManager* panels = GetFloaterManager()) panels->SetFloatersDisabled(0, 0);
  };
  view.endTracking = [] {
    if (CorvelApp* app = GetCorvelApp()) app->SetTrackingMode(CorvelApp::TrackingRecord{});
  };
  view.finishTracking = [](const RECT& drawn, bool final) {
    CorvelApp* app = GetCorvelApp();
    if (!app) return;
    CorvelApp::TrackingInfo record;
    // The order is left, top, right, bottom: a rectangle from (10, 20) to (110, 70) is passed on
    // as 10, 20, 110, 70.
    record.values[0] = drawn.left;
    record.values[1] = drawn.top;
    record.values[2] = drawn.right;
    record.values[3] = drawn.bottom;
    app->EndTracking(record, final ? TRUE : FALSE);
  };
  view.invisiblesMask = [](bool wanted) { return GetPrefsModel().GetInvisiblesMask(wanted); };
  InstallViewPageCommands();
}

}  // namespace

// Made on the first request, and kept for the whole run.
CorvelSelectionManager* ProgramSelectionManager() {
  static CorvelSelectionManager* manager = new CorvelSelectionManager();
  return manager;
}

void InstallIdleBridges() {
  InstallViewServices();
  InstallViewShellBridges();
  ScriptHostServices& script = GetScriptHostServices();
  script.addIdleHandler = [](IdleRecipient* recipient, DWORD priority, DWORD_PTR& handle) {
    // The script side passes priorities unsigned; the cast brings negative ones back, so
    // 0xFFFFFFFF is queued as -1.
    RecipientAdapter::Add(recipient, static_cast<int>(priority), handle);
  };
  script.removeIdleHandler = &RecipientAdapter::Remove;
  ModelNeighbours& model = GetModelNeighbours();
  model.addIdleHandler = &SelectionAdapter::Add;
  model.removeIdleHandler = &SelectionAdapter::Remove;
  GetAppNeighbours().destroyWindowLater = [](CWnd* window) { GetCorvelApp()->DestroyWindowLater(window); };
}

// Call it while the application still exists: without one, Remove skips the scheduler and its
// nodes would keep pointing at deleted adapters.
void RemoveIdleBridges() {
  RecipientAdapter::WithdrawAll();
  SelectionAdapter::WithdrawAll();
  ScriptHostServices& script = GetScriptHostServices();
  script.addIdleHandler = nullptr;
  script.removeIdleHandler = nullptr;
  ModelNeighbours& model = GetModelNeighbours();
  model.addIdleHandler = nullptr;
  model.removeIdleHandler = nullptr;
  GetAppNeighbours().destroyWindowLater = nullptr;
  // Puts every view slot back to its default at once, including any set elsewhere.
  GetViewServices() = ViewServices();
  RemoveViewShellBridges();
}
