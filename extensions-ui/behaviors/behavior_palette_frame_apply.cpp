/*
 * Writes a behavior into the page. OnParamDialogApply asks the action's scripts for objects and a
 * call, finds the target again, checks the answers, and then updates the statements, the page's
 * functions, the objects block and the event attribute, in that order. It relies on the target,
 * event and statement in hand being set beforehand. The smaller methods decide which element
 * carries the event and how it is described to the scripts. DeleteBehaviorCall clears up after a
 * call that was deleted.
 */
#include <optional>
#include <utility>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_action_catalog.h"
#include "extensions-ui/behaviors/behavior_doc.h"
#include "extensions-ui/behaviors/behavior_markup_text.h"
#include "extensions-ui/behaviors/behavior_page_functions.h"
#include "extensions-ui/behaviors/behavior_page_markup.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/numbered_text.h"
#include "script/api/routines/script_selection.h"
#include "script/commands/command_document.h"
#include "script/documents/js_statement_list.h"
#include "script/documents/page_script_blocks.h"
#include "script/documents/script_function_text.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"

namespace {

constexpr UINT kNotAddedText = 3006;
constexpr UINT kWrongFunctionText = 3013;
constexpr UINT kTargetGoneText = 3019;

// The three texts every action script of the apply gets.
int CallAction(BehaviorDoc* action, const char16_t* function, const CString (&args)[3], CString& answer, bool mayEdit,
               bool mayUseDom) {
  // These pointers reach into args, which must stay alive until the script returns. The order is
  // unique name, target markup, event name.
  const char16_t* const strings[] = {args[0].GetString(), args[1].GetString(), args[2].GetString()};
  return JSCallFunctionWithStrings(action->GetBodyRun(), action, function, 3, strings, &answer, mayEdit, true, false,
                                   mayUseDom, 0, 0);
}

// The flag set while the scope lasts, then as it was found.
class HeldFlag {
 public:
  // A false "on" leaves the flag alone, so nested scopes never switch it off early. With the flag
  // false and "on" true it reads true until the scope ends, whichever return is taken, and then
  // false again.
  HeldFlag(bool& flag, bool on) : flag_(flag), was_(std::exchange(flag, flag || on)) {}
  ~HeldFlag() { flag_ = was_; }
  HeldFlag(const HeldFlag&) = delete;
  HeldFlag& operator=(const HeldFlag&) = delete;

 private:
  bool& flag_;
  const bool was_;
};

RunRange WholeElement(Run* element) {
  RunRange range;
  range.SetRunSpan(element, element);
  return range;
}

RunRange InsideStart(Run* element) {
  RunRange range;
  range.Set(element, kOffsetInsideStart, element, kOffsetInsideStart, 2);
  return range;
}

// Why the call the action answered cannot be written; empty when it can.
CString RefusalOf(const CString& call, const CString& behaviorFunction) {
  if (call.IsEmpty() || call == u"null") return CString();
  CString called;
  if (!ParseSimpleFunctionCall(call, called)) return call + u"\n\n";
  if (called.Compare(behaviorFunction) == 0) return CString();
  CString format = LoadNumberedText(kWrongFunctionText);
  CString message;
  message.Format(format.GetString(), called.GetString(), behaviorFunction.GetString());
  return message;
}

}  // namespace

Run* BehaviorPaletteFrame::ResolveEventTarget() const {
  if (!HasElementTarget()) return nullptr;
  if (target_->tag == TAG_IMG && IsLinkEventName(eventName_))
    if (Run* link = EnclosingLink(target_)) return link;
  return target_;
}

void BehaviorPaletteFrame::DescribeEventTarget(CString& tagMarkup, CString& eventName) const {
  eventName = RealEventName(eventName_);
  tagMarkup.Empty();
  if (!HasElementTarget() || !document_) return;
  Run* target = ResolveEventTarget();
  GetRunSourceText(target, document_, tagMarkup);
  // The image has no link yet, so the scripts get the markup as it would look inside a link to
  // "#", because link events are written on a link and not on the image.
  if (target == target_ && target_->tag == TAG_IMG && IsLinkEventName(eventName_))
    tagMarkup = u"<a href=\"#\">" + tagMarkup + u"</a>";
}

// True only when a link was added just now, which tells the caller that it has one to take out
// again. The event target is then the link, so the behavior context is set anew.
bool BehaviorPaletteFrame::WrapImageInLink() {
  if (!HasElementTarget() || target_->tag != TAG_IMG || !IsLinkEventName(eventName_) || EnclosingLink(target_))
    return false;
  if (!::WrapImageInLink(document_, target_)) return false;
  CString tag, event;
  DescribeEventTarget(tag, event);
  SetBehaviorContext(tag, event, ResolveEventTarget());
  return true;
}

bool BehaviorPaletteFrame::UnwrapImageLink() {
  return HasElementTarget() && target_->tag == TAG_IMG && ::UnwrapImageLink(document_, target_);
}

bool BehaviorPaletteFrame::OnParamDialogApply(BehaviorDoc* action, CString& error, bool keepCall) {
  targetLost_ = false;
  // A new call has no earlier text that could be kept.
  if (adding_) keepCall = false;
  CorvelDoc* document = document_;
  if (!action || !document || (!target_ && !noElementTarget_)) return false;
  // While behaviors run again, the apply opens no edit of its own and leaves the selection and the
  // modified flag alone.
  const bool recorded = !reapplying_;
  // Writing the functions announces a selection in the HEAD before the call
  // is written on the target.
  const HeldFlag applying(applying_, recorded);
  // Writing the functions moves the page's selection into the HEAD; a call
  // made outside any element leaves the user's selection where it was.
  RunRange userSelection;
  if (recorded) GetScriptSelectionRange(document, userSelection);
  std::optional<DocEditScope> scope;
  if (recorded) {
    scope.emplace(document, u"BehaviorPaletteFrame::OnParamDialogApply", true, false);
    document->BeginEdit(range_, EditDescriptor(adding_ ? kAddBehaviorOpcode : kChangeBehaviorOpcode));
  }
  const bool wrapped = WrapImageInLink();
  // Whatever goes wrong from here leaves the page as the apply found it.
  auto refuse = [&](const CString& message) {
    error = message;
    if (wrapped) UnwrapImageLink();
    if (recorded) document->EndEdit();
    return false;
  };

  const bool mayUseDom = IsDOMRequired(action);
  if (!action->EnsureLoaded()) return refuse(action->GetActionErrorText());
  const BehaviorFunctions functions = action->GetFunctions();
  const CString behaviorFunction = functions.BehaviorFunctionName();
  const CString* inHand = StatementInHand();
  const CString statement = inHand ? *inHand : CString();

  CString uniqueName;
  // An edited call keeps the name already in its statement, so its objects block is found again
  // under that name. A new call, or a statement without such a name, gets a fresh one, but only if
  // the action brings functions.
  if (!adding_ && inHand) FindNumberedBehaviorName(statement, uniqueName);
  if (uniqueName.IsEmpty() && !functions.names.empty()) uniqueName = MakePageBehaviorName(document, behaviorFunction);
  CString tagMarkup, eventName;
  DescribeEventTarget(tagMarkup, eventName);
  const CString args[3] = {uniqueName, tagMarkup, eventName};

  CString objects;
  const int objectsStatus = CallAction(action, u"behaviorObjects", args, objects, false, mayUseDom);
  // The next script may remake the page's runs; the object finds the
  // target again.
  JSNodeCell* rooted = HasElementTarget() ? NewRootedJSNode(target_, document) : nullptr;
  // With keepCall the statement stands in for the script's answer. It then compares equal below,
  // so the attribute is not rewritten, while the functions and objects are still brought up to
  // date.
  CString call = statement;
  int applyStatus = 0;
  if (!keepCall) applyStatus = CallAction(action, u"applyBehavior", args, call, true, mayUseDom);
  // The descriptor can be filled only now, since the call is not known until applyBehavior has
  // answered.
  if (recorded && adding_)
    if (EditDescriptor* descriptor = document->GetRecordingDescriptor()) descriptor->FormatScript(2, {eventName, call});

  Run* found = nullptr;
  if (HasElementTarget()) {
    found = rooted ? ReleaseRootedJSNode(rooted) : nullptr;
    if (!found) {
      // Status 1 sends the message through the refusal below, and targetLost_ lets
      // ApplyActionDialog tell this case from errors the user can correct.
      targetLost_ = true;
      target_ = nullptr;
      call = LoadNumberedText(kTargetGoneText);
      applyStatus = 1;
    } else {
      target_ = found;
      range_ = found->tag == TAG_BODY ? InsideStart(found) : WholeElement(found);
    }
  } else if (Run* body = document->GetBodyRun()) {
    range_ = WholeElement(body);
  }

  CString refusal;
  // Status 1 means that the answer is an error text. The error of applyBehavior comes before that
  // of behaviorObjects, and the call is checked against the action's function only when neither
  // reported one.
  if (applyStatus == 1)
    refusal = call;
  else if (objectsStatus == 1)
    refusal = objects;
  else
    refusal = RefusalOf(call, behaviorFunction);
  if (!refusal.IsEmpty()) {
    if (adding_) refusal += LoadNumberedText(kNotAddedText) + u"\n";
    return refuse(refusal);
  }

  // Any other failure, like "null", leaves the call empty: no statement is added or replaced, but
  // the apply goes on to the functions and the objects.
  if (applyStatus != 0 || call == u"null") call.Empty();
  call = EncodeCallLineBreaks(call);
  if (!statements_) statements_ = std::make_unique<JSStatementList>(nullptr, -1);
  bool changed = false;
  // An edit whose index holds no statement is appended like a new call, and statementIndex_ moves
  // to it, so a later apply from the same state finds it.
  if (!call.IsEmpty() && (adding_ || !inHand)) {
    statementIndex_ = AppendBehaviorStatement(*statements_, call);
    changed = true;
  } else if (!call.IsEmpty() && call.Compare(statement) != 0) {
    statements_->SetAt(statementIndex_, call);
    changed = true;
  }
  // Only an element's handler needs its return statement put last; a call made from a menu has no
  // event attribute to write.
  if (changed && HasElementTarget()) {
    const BehaviorActionEntry* called = FindActionEntryForCall(call);
    if (called && called->record.returnsValue) EnsureReturnStatementLast(*statements_);
  }
  // Rebuilding comes before m_Text is read, both for the attribute below and by RunActionFromMenu.
  statements_->Rebuild();

  if (!InsertMissingBehaviorFunctions(document, functions)) {
    CString locked;
    return refuse(GetLocalizedString(locked, u"locker/lockedRegionChanged"));
  }
  // An empty answer with status 0 means that the action wants no objects, so an earlier block
  // under this name is removed. With a failed status the block stays as it is.
  if (objectsStatus == 0) {
    RunRange block;
    if (!objects.IsEmpty())
      WriteBehaviorObjectsBlock(document, uniqueName, objects);
    else if (FindBehaviorBlock(document, uniqueName, block))
      RemoveBehaviorObjectsBlock(document, uniqueName);
  }
  if (changed && HasElementTarget()) {
    // Resolved again from the target found after the scripts, because an earlier pointer may name
    // a run that is gone.
    Run* eventTarget = ResolveEventTarget();
    const int attrId = AttrNameToIdAdding(eventName, false);
    SetAttributeValue(*document, WholeElement(eventTarget), eventTarget, attrId, statements_->m_Text);
  }
  if (recorded) {
    // The selection is set before EndEdit, inside the recorded edit and while applying_ is still
    // held, so it does not count as one the user made.
    if (found)
      SetScriptSelection(document, InsideStart(found), true, false);
    else if (noElementTarget_ && userSelection.type)
      SetScriptSelection(document, userSelection, false, false);
    document->SetModifiedFlag(TRUE);
    document->EndEdit();
  }
  return true;
}

const CString* BehaviorPaletteFrame::StatementInHand() const {
  return statements_ ? statements_->GetAt(statementIndex_) : nullptr;
}

void DeleteBehaviorCall(CorvelDoc* document, const CString& call) {
  // Existing is used so that deleting a call does not create a controller; without one nothing is
  // cleaned up.
  BehaviorPaletteFrame* controller = BehaviorPaletteFrame::Existing();
  BehaviorDoc* action = controller ? controller->FindActionForCall(call) : nullptr;
  if (!action || !document) return;
  // The page's markup is cleared before deleteBehavior runs, so the action's script sees the page
  // without it. Its answer is not used.
  RemoveUnneededBehaviorMarkup(document, call, action->GetFunctions());
  const char16_t* const strings[] = {call.GetString()};
  CString ignored;
  JSCallFunctionWithStrings(action->GetBodyRun(), action, u"deleteBehavior", 1, strings, &ignored, true, true, false,
                            true, 0, 0);
}
