/*
 * Sets the target and the event attribute in hand, and finds actions in the catalog. A lookup goes
 * in two steps: the catalog gives an entry by function, file name or base name, then the opener
 * gives the document loaded for that entry's path. Lookups by call or by function text load every
 * action first; the lookup by base name does so only when its first search fails.
 */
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

// The flag tells this state from having no target at all: target_ is null in both, and
// OnParamDialogApply refuses only the second.
void BehaviorPaletteFrame::SetNoElementTarget() {
  target_ = nullptr;
  noElementTarget_ = true;
  range_ = RunRange();
}

void BehaviorPaletteFrame::SetEventInHand(const CString& eventName, const CString* handlerText, int index,
                                          bool adding) {
  eventName_ = eventName;
  // No handler text leaves statements_ null, so StatementInHand answers null and the apply makes
  // an empty list when it needs one.
  statements_ = handlerText ? std::make_unique<JSStatementList>(handlerText->GetString(), -1) : nullptr;
  statementIndex_ = index;
  adding_ = adding;
}

const BehaviorActionEntry* BehaviorPaletteFrame::FindActionEntryForCall(const CString& call) {
  actions_->LoadAll();
  CString function;
  // Only a simple function call names an action; other statements, such as hand-written script,
  // answer null.
  if (!ParseSimpleFunctionCall(call, function)) return nullptr;
  return actions_->Catalog().FindByFunction(function);
}

BehaviorDoc* BehaviorPaletteFrame::FindActionForCall(const CString& call) {
  const BehaviorActionEntry* action = FindActionEntryForCall(call);
  return action ? opener_.LoadedAction(action->path) : nullptr;
}

BehaviorDoc* BehaviorPaletteFrame::FindActionByFileName(const CString& baseName) {
  const auto find = [&]() -> const BehaviorActionEntry* {
    // The entry's address points into the catalog, so after LoadAll the search is run afresh
    // instead of keeping an earlier result.
    for (const BehaviorActionEntry& action : actions_->Catalog().Actions())
      if (BehaviorActionBaseName(action.path).Compare(baseName) == 0) return &action;
    return nullptr;
  };
  const BehaviorActionEntry* action = find();
  // A menu command may come before the idle turns have read its action.
  if (!action && !actions_->Catalog().AllLoaded()) {
    actions_->LoadAll();
    action = find();
  }
  return action ? opener_.LoadedAction(action->path) : nullptr;
}

// For "Open.v2.htm" a file named exactly that matches, and so does one named exactly "Open", since
// the cut is at the first dot. The first match decides: when its document is not loaded or has no
// functions the answer is false, and later entries are not tried.
bool BehaviorPaletteFrame::GetActionFunctionTextForFile(const CString& fileName, CString& text) {
  actions_->LoadAll();
  const int dot = fileName.Find(u'.');
  const CString shortName = dot < 0 ? fileName : fileName.Left(dot);
  for (const BehaviorActionEntry& action : actions_->Catalog().Actions()) {
    const CString file = action.path.Mid(action.path.ReverseFind(u'\\') + 1);
    if (file.Compare(fileName) != 0 && file.Compare(shortName) != 0) continue;
    BehaviorDoc* document = opener_.LoadedAction(action.path);
    if (!document || document->GetFunctions().texts.empty()) return false;
    // The last function text is the one handed out.
    text = document->GetFunctions().texts.back();
    return true;
  }
  return false;
}

void BehaviorPaletteFrame::DropActionAndReport(BehaviorDoc* action, bool report) {
  const BehaviorActionEntry* entry = actions_->Catalog().FindByFunction(action->GetBehaviorFunctionName());
  // The title is copied before DropAction, which may take the entry out of the catalog. An action
  // the catalog does not know gives its own title.
  const CString title = entry ? entry->record.title : action->GetTitleText();
  actions_->DropAction(action->GetActionPath(), title, report);
  if (report) actions_->LoadAllAndReport(nullptr);
}

void BehaviorPaletteFrame::CloseAction(const CString& path) { opener_.CloseAction(path); }
