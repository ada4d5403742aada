// A stand-in for what the drop takes from above in the view's tests: the
// script commands are recorded (with their arguments, the SkellionOptions
// command leaving a value), the site answers and role rules are set by the
// test, and a point of the page puts the drop caret at the position the
// test names. Installed for the life of the object.
#pragma once

#include <string>
#include <vector>

#include "engine/model/positions/run_pos.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/view/corvel_view.h"

class DropServicesDouble {
 public:
  struct Command {
    std::u16string name;
    std::vector<DropCommandArgument> args;
  };

  DropServicesDouble() : saved_(GetDropServices()) {
    current_ = this;
    DropServices& s = GetDropServices();
    s.runDropCommand = [](const char16_t* name, std::vector<DropCommandArgument>& args) {
      if (std::u16string(name) == u"SkellionOptions" && args.size() > 1 && !current_->skellionOptions.IsEmpty())
        args[1].value = DropScriptValue::Text(current_->skellionOptions);
      current_->commands.push_back({name, args});
      return true;
    };
    s.workspaceBrowsing = [](CorvelView*) { return current_->browsing; };
    s.pageFolder = [](CorvelView*) { return current_->pageFolder; };
    s.roleRestrictsInsertion = [] { return current_->roleRestricts; };
    s.currentDragSource = [](DropDragSourceFacts& facts) {
      if (!current_->ownDrag) return false;
      facts = current_->source;
      return true;
    };
    // The caret is mapped as the selection, which then goes back.
    s.placeDropCaret = [](CorvelView* view, POINT point, bool) {
      current_->dropPoints.push_back(point);
      ViewSelectionController* selection = view->GetViewSelection();
      ViewSelectionController kept;
      kept.CopyFrom(*selection);
      if (current_->dropAt.run) view->SelectRunRange(RunRange(current_->dropAt, current_->dropAt, 2));
      view->GetDropSelection()->CopyFrom(*selection);
      selection->CopyFrom(kept);
      return 0;
    };
    s.placeCaretAtPoint = [](CorvelView* view, POINT point) {
      current_->caretPoints.push_back(point);
      if (current_->dropAt.run) view->SelectRunRange(RunRange(current_->dropAt, current_->dropAt, 2));
    };
    s.itemAtPoint = [](CorvelView*, POINT) { return current_->itemAtPoint; };
    s.trackedItem = [](CorvelView*) { return current_->trackedItem; };
    s.endTracking = [](CorvelView*) { current_->trackedItem = nullptr; };
  }
  ~DropServicesDouble() {
    GetDropServices() = saved_;
    current_ = nullptr;
  }
  DropServicesDouble(const DropServicesDouble&) = delete;
  DropServicesDouble& operator=(const DropServicesDouble&) = delete;

  const Command* Find(const std::u16string& name) const {
    for (const Command& command : commands)
      if (command.name == name) return &command;
    return nullptr;
  }

  std::vector<Command> commands;
  CString skellionOptions;
  bool browsing = false;
  CString pageFolder;
  bool roleRestricts = false;
  bool ownDrag = false;
  DropDragSourceFacts source;
  // Where the carets of points go; none: they copy the selection.
  RunPos dropAt;
  std::vector<POINT> dropPoints;
  std::vector<POINT> caretPoints;
  ViewItem* itemAtPoint = nullptr;
  ViewItem* trackedItem = nullptr;

 private:
  static inline DropServicesDouble* current_ = nullptr;
  DropServices saved_;
};
