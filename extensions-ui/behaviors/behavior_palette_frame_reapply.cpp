// Running behaviors again after an edit: each call of an edited element is
// handed to its action once more, which writes its functions and objects
// anew; the selection's return is one more step of the history.
#include <chrono>
#include <utility>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_action_catalog.h"
#include "extensions-ui/behaviors/behavior_doc.h"
#include "extensions-ui/behaviors/behavior_page_markup.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "script/documents/js_statement_list.h"
#include "script/documents/page_script_blocks.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_strings.h"

namespace {

constexpr int kReapplySelectionOpcode = 125;
constexpr int kWholeBodyOpcode = 254;
// An action's onLoad runs again for every call; one that loops is ended
// after this long. The engine offers no callback on backward jumps, so a
// script without a loop always runs to its end.
constexpr std::chrono::milliseconds kOnLoadTimeLimit{500};

struct OnLoadWatch {
  unsigned engineRun = 0;
  bool running = false;
  bool ended = false;
  std::chrono::steady_clock::time_point deadline;
};

OnLoadWatch& TheOnLoadWatch() {
  static OnLoadWatch watch;
  return watch;
}

bool EndLoopingOnLoad(JSContext*) {
  OnLoadWatch& watch = TheOnLoadWatch();
  if (!watch.running || std::chrono::steady_clock::now() < watch.deadline) return true;
  watch.ended = true;
  return false;
}

// The action's onLoad script in the action's scope, ended when it runs
// past the limit; 0 when it ran.
int RunActionOnLoad(BehaviorDoc* action) {
  Run* body = action->GetBodyRun();
  const char16_t* onLoad = body ? body->GetAttribute(ATTR_ONLOAD, nullptr, false) : nullptr;
  if (!onLoad || !*onLoad) return 0;
  OnLoadWatch& watch = TheOnLoadWatch();
  JSContext* cx = GetJSContext();
  if (!cx) return 1;
  // Callbacks stay for the engine's life: one per engine run is enough.
  if (watch.engineRun != CurrentScriptEngineRun()) {
    JS_AddInterruptCallback(cx, EndLoopingOnLoad);
    watch.engineRun = CurrentScriptEngineRun();
  }
  const bool outer = !watch.running;
  if (outer) {
    watch.deadline = std::chrono::steady_clock::now() + kOnLoadTimeLimit;
    watch.ended = false;
    watch.running = true;
  }
  CString result;
  const int status =
      JSEvaluateInDocument(body, action, CString(onLoad), BehaviorActionBaseName(action->GetActionPath()), CString(), 1,
                           u"onLoad", &result, 0, true, false, false, false, 0, false);
  if (!outer) return status;
  watch.running = false;
  if (watch.ended) JSMaybeCollectGarbage();
  return status;
}

bool StartsWithNoCase(const CString& text, const char16_t* prefix) {
  const CString head(prefix);
  return text.Left(head.GetLength()).CompareNoCase(head) == 0;
}

CString ElementMarkup(CorvelDoc* document, Run* element) {
  CString markup;
  GetRunSourceText(element, document, markup);
  markup.TrimRight();
  return markup;
}

// The names of the element's event attributes as they are now.
std::vector<CString> EventAttributeNames(const Run* element) {
  std::vector<CString> names;
  int id = 0;
  int value = 0;
  for (const AttrEntry* cursor = element->attrs.entries; AttrList::NextEntry(cursor, &id, &value);) {
    const char16_t* name = AttrIdToName(id);
    if (IsEventAttributeName(name)) names.emplace_back(name);
  }
  return names;
}

// The selection goes back to the range as a step of its own: a step that
// changes nothing else holds only its marker.
void RecordSelectionReturn(CorvelDoc* document, const RunRange& range) {
  if (document->BeginEdit(range, EditDescriptor(kReapplySelectionOpcode)) != S_OK) return;
  document->AddHistoryMarker();
  if (document->BeginRangeEdit(range) == S_OK) document->CommitRangeEdit(range, 1, 0);
  document->EndEdit();
}

}  // namespace

bool BehaviorPaletteFrame::ReapplyBehaviorCall(Run* element, const CString& eventName, const CString& statement) {
  BehaviorDoc* action = FindActionForCall(statement);
  if (!action || !document_) return false;
  SetBehaviorContext(ElementMarkup(document_, element), eventName, element);
  bool answer = RunActionOnLoad(action) == 0;
  if (answer && JSDocDefinesFunction(action, u"inspectBehavior")) {
    const char16_t* arguments[] = {statement.GetString()};
    CString result;
    answer = JSCallFunctionWithStrings(action->GetBodyRun(), action, u"inspectBehavior", 1, arguments, &result, false,
                                       false, false, false, 0, 0) == 0;
  }
  if (answer && !StartsWithNoCase(statement, u"QV_showMenu") && !StartsWithNoCase(statement, u"QV_startTimeout")) {
    CString error;
    // A jump menu's call names the menu's items: only what it adds to the
    // page is written again.
    answer = OnParamDialogApply(action, error, StartsWithNoCase(statement, u"QV_jumpMenu"));
  }
  SetBehaviorContext(CString(), CString(), nullptr);
  // An action whose file changed meanwhile is read again, or dropped when it
  // no longer reads.
  action->Reload();
  return answer;
}

void BehaviorPaletteFrame::ReapplyBehaviorsInRange(const RunRange& range, const RunRange& lastRange) {
  std::vector<Run*> elements;
  ElementsOfRange(range, pendingDeletes_, elements);
  std::vector<JSNodeCell*> cells;
  if (document_) {
    for (Run* element : elements)
      if (JSNodeCell* cell = NewRootedJSNode(element, document_)) cells.push_back(cell);
  }
  if (cells.empty()) return;

  JSNodeCell* lastStart = lastRange.type ? NewRootedJSNode(lastRange.start.run, document_) : nullptr;
  JSNodeCell* lastEnd = lastRange.type ? NewRootedJSNode(lastRange.end.run, document_) : nullptr;
  bool changed = false;
  {
    const HeldTarget held(*this);
    adding_ = false;
    for (JSNodeCell* cell : cells) {
      Run* element = JSObjectToRun(cell);
      if (!element || document_->IsRunLocked(element)) continue;
      bool elementChanged = false;
      for (const CString& event : EventAttributeNames(element)) {
        target_ = element;
        noElementTarget_ = false;
        range_.SetRunSpan(element, element);
        eventName_ = event;
        const int id = AttrNameToId(event.GetString(), false, false);
        statements_ = std::make_unique<JSStatementList>(element->GetAttribute(id, nullptr, false), -1);
        for (statementIndex_ = 0; element && statementIndex_ < statements_->GetCount(); ++statementIndex_) {
          const CString statement = *statements_->GetAt(statementIndex_);
          if (ReapplyBehaviorCall(element, event, statement)) elementChanged = true;
          element = JSObjectToRun(cell);
        }
        if (!element) break;
      }
      changed = changed || elementChanged;
      if (element && elementChanged) UpdateHandlerEntry(element);
    }
    for (JSNodeCell* cell : cells) ReleaseRootedJSNode(cell);
  }
  if (changed && lastStart && lastEnd && closingEdit_) {
    // Within the edit's close the step would join the edit's own.
    ForgetSelectionReturn();
    returnStart_ = lastStart;
    returnEnd_ = lastEnd;
    returnRange_ = lastRange;
    return;
  }
  Run* start = lastStart ? ReleaseRootedJSNode(lastStart) : nullptr;
  Run* end = lastEnd ? ReleaseRootedJSNode(lastEnd) : nullptr;
  if (!changed || !start || !end) return;
  RunRange back = lastRange;
  back.start.run = start;
  back.end.run = end;
  RecordSelectionReturn(document_, back);
}

void BehaviorPaletteFrame::ForgetSelectionReturn() {
  if (returnStart_) ReleaseRootedJSNode(returnStart_);
  if (returnEnd_) ReleaseRootedJSNode(returnEnd_);
  returnStart_ = returnEnd_ = nullptr;
}

void BehaviorPaletteFrame::ReturnSelectionAfterEdit() {
  if (!returnStart_ || !returnEnd_) return;
  RunRange back = returnRange_;
  back.start.run = ReleaseRootedJSNode(std::exchange(returnStart_, nullptr));
  back.end.run = ReleaseRootedJSNode(std::exchange(returnEnd_, nullptr));
  if (document_ && back.start.run && back.end.run) RecordSelectionReturn(document_, back);
}

void BehaviorPaletteFrame::ReapplyBehaviors(CorvelDoc* document) {
  if (!document || !document->GetBodyRun()) return;
  CorvelDoc* const scriptDocument = GetJSCurrentDocument();
  SetJSCurrentDocument(document);
  CorvelDoc* const savedDocument = document_;
  const RunRange savedLastRange = lastRange_;
  Run* const body = document->GetBodyRun();
  const bool switched = document != document_;
  if (switched) {
    document_ = document;
    RebuildHandlerList();
  }
  pendingSet_ = false;
  handlersTouched_ = false;
  selectionOnly_ = false;
  RunRange content;
  content.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
  const EditDescriptor whole(kWholeBodyOpcode);
  OnEditBegin(content, &whole);
  if (switched)
    lastRange_.SetRunSpan(body, body);
  else
    lastRange_ = savedLastRange;
  OnRangeWillChange(content, kWholeBodyOpcode);
  OnDeferredRefresh();
  OnEditEnd();
  if (switched) {
    document_ = savedDocument;
    RebuildHandlerList();
    lastRange_ = savedLastRange;
  }
  SetJSCurrentDocument(scriptDocument);
}
