/*
 * Decides a command's enabled state in two steps: StateRuleFactsFor gathers the facts from frame,
 * view and modal state, then ApplyStateRule turns a rule and those facts into a call on the
 * CCmdUI. A true result means the rule has dealt with the item; false leaves it to the caller.
 */
#include "engine/view/commands/command_rules.h"

#include "engine/view/frame/corvel_frame.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/modal_state.h"
#include "platform/afx/cmd_target.h"

StateRuleFacts StateRuleFactsFor(const CorvelFrame* frame, CView* view) {
  StateRuleFacts facts;
  // Without a frame, both frame facts are false.
  facts.hiddenStartFrame = frame && frame->IsHiddenStart();
  facts.modal = IsModalStateActive();
  facts.noFramesShown = frame && frame->ShowsNoFramesContent();
  if (auto* editing = CorvelView::CastToCorvelView(view)) facts.layoutMode = editing->InLayoutMode();
  return facts;
}

bool ApplyStateRule(StateRule rule, CCmdUI* ui, const StateRuleFacts& facts) {
  switch (rule) {
    case StateRule::Always: ui->Enable(TRUE); return true;
    case StateRule::Never: ui->Enable(FALSE); return true;
    case StateRule::NotModal: ui->Enable(!facts.modal); return true;
    case StateRule::FrameLive:
      if (facts.hiddenStartFrame) {
        ui->Enable(FALSE);
        return true;
      }
      // Returns true without enabling anything: a later target may still decide the state.
      ui->ContinueRouting();
      return true;
    case StateRule::ViewLive: ui->Enable(!facts.hiddenStartFrame); return true;
    case StateRule::NotNoframes:
      if (facts.noFramesShown) {
        ui->Enable(FALSE);
        return true;
      }
      ui->ContinueRouting();
      return true;
    case StateRule::NotLayout:
      if (facts.layoutMode) {
        ui->Enable(FALSE);
        return true;
      }
      // Outside layout mode this rule has no opinion, so the caller must set the state itself.
      return false;
    case StateRule::None:
    case StateRule::Own: return false;
  }
  return false;
}
