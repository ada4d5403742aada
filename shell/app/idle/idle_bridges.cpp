#include "shell/app/idle/idle_bridges.h"

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "script/runtime/idle_recipient.h"
#include "script/runtime/script_host.h"
#include "shell/app/corvel_app.h"

namespace {

// An idle handler that calls an object of a lower layer. It outlives its
// registration when the object unregisters from inside its own call.
template <typename Target>
class IdleAdapter : public IdleHandler {
 public:
  explicit IdleAdapter(Target* target) : target_(target) {}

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
  }

  static void Remove(DWORD_PTR handle) {
    auto* adapter = reinterpret_cast<IdleAdapter*>(handle);
    if (adapter == nullptr) return;
    if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(adapter->node_);
    if (adapter->running_) {
      adapter->removed_ = true;
    } else {
      delete adapter;
    }
  }

 private:
  Target* target_;
  IdleNode* node_ = nullptr;
  bool running_ = false;
  bool removed_ = false;
};

using RecipientAdapter = IdleAdapter<IdleRecipient>;
using SelectionAdapter = IdleAdapter<SelectionIdleHandler>;

}  // namespace

void InstallIdleBridges() {
  ScriptHostServices& script = GetScriptHostServices();
  script.addIdleHandler = [](IdleRecipient* recipient, DWORD priority, DWORD_PTR& handle) {
    RecipientAdapter::Add(recipient, static_cast<int>(priority), handle);
  };
  script.removeIdleHandler = &RecipientAdapter::Remove;
  ModelNeighbours& model = GetModelNeighbours();
  model.addIdleHandler = &SelectionAdapter::Add;
  model.removeIdleHandler = &SelectionAdapter::Remove;
  GetAppNeighbours().destroyWindowLater = [](CWnd* window) { GetCorvelApp()->DestroyWindowLater(window); };
}

void RemoveIdleBridges() {
  ScriptHostServices& script = GetScriptHostServices();
  script.addIdleHandler = nullptr;
  script.removeIdleHandler = nullptr;
  ModelNeighbours& model = GetModelNeighbours();
  model.addIdleHandler = nullptr;
  model.removeIdleHandler = nullptr;
  GetAppNeighbours().destroyWindowLater = nullptr;
}
