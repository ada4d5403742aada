// The one behavior controller of the program: it owns the behavior events
// of the event profiles, the actions popup menu and the actions template.
// Made on first use, by the scripts and action files that need it, and
// destroyed when the program ends.
#pragma once

#include <memory>

#include "extensions-ui/behaviors/behavior_doc_opener.h"
#include "extensions-ui/behaviors/behavior_event_manager.h"
#include "platform/afx/menu.h"
#include "script/documents/installed_behaviors.h"

class BehaviorDocTemplate;

class BehaviorPaletteFrame {
 public:
  static BehaviorPaletteFrame* GetInstance();
  // The controller when one was made, else null.
  static BehaviorPaletteFrame* Existing();
  ~BehaviorPaletteFrame();
  BehaviorPaletteFrame(const BehaviorPaletteFrame&) = delete;
  BehaviorPaletteFrame& operator=(const BehaviorPaletteFrame&) = delete;

  BehaviorEventManager& Events() { return events_; }
  BehaviorDocTemplate& Actions() { return *actions_; }
  CMenu& ActionsMenu() { return menu_; }
  // Every action, read and opened now when it was not yet, by its behavior
  // function.
  const InstalledBehaviorList* InstalledActions();

 private:
  BehaviorPaletteFrame();

  BehaviorEventManager events_;
  CMenu menu_;
  BehaviorDocOpener opener_;
  std::unique_ptr<BehaviorDocTemplate> actions_;
  InstalledBehaviorList installed_;
};

void DestroyBehaviorPaletteFrame();
