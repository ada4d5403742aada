// The common rules the editor's state handlers name: what a menu item or
// toolbar button shows for a command, decided from the frame, the view and
// the program's modal state, or left to the next target of the route.
#pragma once

class CCmdUI;
class CorvelFrame;
class CView;

enum class StateRule {
  None,         // no state handler: the framework decides
  Always,       // enabled
  Never,        // disabled
  NotModal,     // enabled unless a modal dialog of the program runs
  FrameLive,    // disabled in a hidden-start frame, else the next target decides
  ViewLive,     // disabled in a hidden-start frame, else enabled
  NotNoframes,  // disabled while the no-frames content shows, else the next target decides
  NotLayout,    // disabled in layout mode, else the group's own test
  Own,          // the group's own test
};

struct StateRuleFacts {
  bool hiddenStartFrame = false;
  bool modal = false;
  bool noFramesShown = false;
  bool layoutMode = false;
};

// What the rules read, for a frame and its active view (either may be null).
StateRuleFacts StateRuleFactsFor(const CorvelFrame* frame, CView* view);

// Applies the rule; true when it decided, false when it left the decision
// to the caller (Own, NotLayout outside layout mode) or to the route.
bool ApplyStateRule(StateRule rule, CCmdUI* ui, const StateRuleFacts& facts);
