#include "extensions-ui/behaviors/behavior_action_catalog.h"
#include "extensions-ui/behaviors/behavior_doc.h"
#include "extensions-ui/behaviors/behavior_doc_template.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "script/documents/js_statement_list.h"
#include "script/documents/script_function_text.h"

void BehaviorPaletteFrame::SetTarget(Run* element, const RunRange& range) {
  target_ = element;
  noElementTarget_ = false;
  range_ = range;
}

void BehaviorPaletteFrame::SetNoElementTarget() {
  target_ = nullptr;
  noElementTarget_ = true;
  range_ = RunRange();
}

void BehaviorPaletteFrame::SetEventInHand(const CString& eventName, const CString* handlerText, int index,
                                          bool adding) {
  eventName_ = eventName;
  statements_ = handlerText ? std::make_unique<JSStatementList>(handlerText->GetString(), -1) : nullptr;
  statementIndex_ = index;
  adding_ = adding;
}

const BehaviorActionEntry* BehaviorPaletteFrame::FindActionEntryForCall(const CString& call) {
  actions_->LoadAll();
  CString function;
  if (!ParseSimpleFunctionCall(call, function)) return nullptr;
  return actions_->Catalog().FindByFunction(function);
}

BehaviorDoc* BehaviorPaletteFrame::FindActionForCall(const CString& call) {
  const BehaviorActionEntry* action = FindActionEntryForCall(call);
  return action ? opener_.LoadedAction(action->path) : nullptr;
}
