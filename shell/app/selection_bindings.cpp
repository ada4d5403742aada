// The script engine's current page follows the selection manager: a
// selection an editing view provides names its page, any other names none.
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/script_bindings.h"

namespace {

// It leaves the manager it joined, which outlives the interpreter.
class CurrentPageFollower final : public ICorvelSelectionListener {
 public:
  CurrentPageFollower(JSInterp* interp, CorvelSelectionManager* manager) : interp_(interp), manager_(manager) {}
  ~CurrentPageFollower() override {
    if (node) manager_->RemoveListener(node);
  }
  CurrentPageFollower(const CurrentPageFollower&) = delete;
  CurrentPageFollower& operator=(const CurrentPageFollower&) = delete;

  void SelectionChanged(DWORD, ICorvelSelection* selection) override {
    ICorvelSelectionProvider* provider = nullptr;
    // A provider that could not be fetched counts as none: the cast of null below gives null, and
    // the interpreter is told there is no page.
    if (selection && FAILED(selection->GetProvider(&provider))) provider = nullptr;
    auto* view = dynamic_cast<CorvelView*>(provider);
    interp_->OnSelectionChange(view != nullptr, view ? view->GetCorvelDocument() : nullptr);
  }

  // Written by AddListener through the address FollowSelection passes; the destructor needs it to
  // leave the manager.
  SelectionListenerNode* node = nullptr;

 private:
  JSInterp* interp_;
  CorvelSelectionManager* manager_;
};

// Returns the follower as an opaque handle that the caller owns and gives back to
// StopFollowingSelection, or 0 when there is no manager, no interpreter or the manager refuses the
// listener.
DWORD_PTR FollowSelection(JSInterp* interp, int priority, bool updateNow) {
  CorvelSelectionManager* manager = ViewSelectionManager();
  if (!manager || !interp) return 0;
  auto* follower = new CurrentPageFollower(interp, manager);
  if (FAILED(manager->AddListener(follower, priority, &follower->node, updateNow))) {
    // Cleared before the delete so that the destructor does not remove a listener that was not
    // added.
    follower->node = nullptr;
    delete follower;
    return 0;
  }
  return reinterpret_cast<DWORD_PTR>(follower);
}

// A handle of 0, which FollowSelection returns on failure, becomes a null pointer, and deleting
// that does nothing.
void StopFollowingSelection(DWORD_PTR handle) { delete reinterpret_cast<CurrentPageFollower*>(handle); }

}  // namespace

namespace script_bindings {

void BindSelection() {
  ScriptHostServices& s = GetScriptHostServices();
  s.addSelectionListener = FollowSelection;
  s.removeSelectionListener = StopFollowingSelection;
}

}  // namespace script_bindings
