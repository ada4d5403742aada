// The application natives that serve behaviors, actions and the site
// around the running page: the behavior panel's context, the action
// dialogs, updating the pages that use a template or library item, the
// natural size of an image, and quitting once the running script ends.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationBehaviorFunctions();

// Set by the behavior panel while an action's script may open the action's
// dialog (its tag, event and element are the script runtime's behavior
// context).
void SetActionDialogAllowed(bool allowed);

// What the behavior panel and the templates do not offer yet; until
// installed, no panel exists, no action dialog runs (its call text comes
// back unchanged) and no page is updated.
struct BehaviorNeighbours {
  // Whether the panel re-applies behaviors now; false when it has no frame.
  bool (*panelReapplying)(bool& reapplying) = nullptr;
  // Runs the action's dialog; the call text it leaves is the result.
  CString (*runAction)(const CString& action, const CString& callText) = nullptr;
  // Updates the site's pages using the page at the path: mask 8 library
  // item users, 32 template users.
  void (*updatePages)(const CString& path, int mask) = nullptr;
};
BehaviorNeighbours& GetBehaviorNeighbours();
