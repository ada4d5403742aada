/*
 * Adds the functions a behavior call depends on to the page and takes them out again once nothing
 * uses them. Adding skips whatever the page or its linked scripts already define and writes the
 * rest in one script insertion. Removal expects the call to be gone from its event attribute
 * already, because it asks the remaining handlers whether the block name and the functions are
 * still in use.
 */
#include "extensions-ui/behaviors/behavior_page_functions.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_action_text.h"
#include "extensions-ui/behaviors/behavior_markup_text.h"
#include "extensions-ui/behaviors/behavior_page_markup.h"
#include "script/documents/document_scripts.h"
#include "script/documents/page_script_blocks.h"

namespace {

// Functions may be needed by other functions as well as by handlers, so both places are asked.
bool NameStillNeeded(CorvelDoc* document, const CString& name) {
  return DocumentScriptsReference(document, name) || IsTextUsedByEventHandlers(document, name);
}

// One pass from the behavior function back to the first: true when some
// function went.
bool RemoveUnusedFunctionsOnce(CorvelDoc* document, std::vector<CString>& names) {
  bool removed = false;
  // Going backward keeps the lower indexes valid after an erase. It also suits lists where helpers
  // come before their callers: with QV_find, QV_show, removing QV_show first frees QV_find in the
  // same pass.
  for (size_t i = names.size(); i-- > 0;) {
    if (NameStillNeeded(document, names[i])) continue;
    RemoveFunctionFromDocument(document, names[i]);
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
    removed = true;
  }
  return removed;
}

}  // namespace

bool DocumentScriptsReference(CorvelDoc* document, const CString& name) {
  Run* root = document->GetRootRun();
  for (Run* run = root ? root->GetFirstChild() : nullptr; run; run = NextInDocument(run, root)) {
    if (!run->IsTagged() || run->tag != TAG_SCRIPT) continue;
    CString markup;
    GetRunSourceText(run, document, markup);
    if (ScriptReferencesName(markup, name)) return true;
  }
  return false;
}

int InsertMissingBehaviorFunctions(CorvelDoc* document, const BehaviorFunctions& functions) {
  // For a document of another class page is null, and only its own scripts are searched.
  auto* page = dynamic_cast<CZCorvelDoc*>(document);
  CString insertion;
  for (size_t i = 0; i < functions.names.size() && i < functions.texts.size(); ++i) {
    const CString& name = functions.names[i];
    // The page's own scripts are read as they stand: its compiled scope is
    // made once and does not follow the edits that write functions.
    if (FindScriptElementDefining(document->GetRootRun(), name) || (page && page->IsFunctionInLinkedScripts(name)))
      continue;
    insertion += u"\n" + functions.texts[i] + u"\n";
  }
  if (insertion.IsEmpty()) return 1;
  return AddScriptToHead(document, insertion);
}

void RemoveUnneededBehaviorMarkup(CorvelDoc* document, const CString& call, const BehaviorFunctions& functions) {
  CString uniqueName;
  RunRange block;
  if (FindNumberedBehaviorName(call, uniqueName) && FindBehaviorBlock(document, uniqueName, block) &&
      !IsTextUsedByEventHandlers(document, uniqueName))
    RemoveBehaviorObjectsBlock(document, uniqueName);
  const CString behaviorFunction = functions.BehaviorFunctionName();
  // While a handler still calls the behavior function, its helpers are needed too, so none of them
  // is examined.
  if (behaviorFunction.IsEmpty() || IsTextUsedByEventHandlers(document, behaviorFunction)) return;
  Run* head = document->GetHeadRun();
  if (!head) return;
  RunRange span;
  // One edit over the HEAD surrounds all the removals. It is opened after the early returns, so
  // those need no EndEdit.
  span.SetRunSpan(head, head);
  if (FAILED(document->BeginEdit(span, EditDescriptor(kRemoveBehaviorOpcode)))) return;
  std::vector<CString> names = functions.names;
  // A helper listed after its caller is checked while the caller still mentions it, and goes only
  // in the next pass. Each repeated pass has shortened the list, so the loop ends.
  while (!names.empty() && RemoveUnusedFunctionsOnce(document, names)) {
  }
  document->EndEdit();
}
