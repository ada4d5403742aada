/*
 * Relinks behavior calls in a document's runs and writes the results back as edits.
 * RelinkDocumentRange gathers the tags of a range and hands each to RelinkTag, which treats
 * event-handler attributes first and then the text of a client script. New text is worked out
 * before an edit writes it, so a tag without changes causes no write.
 */
#include "script/documents/document_behavior_links.h"

#include <utility>
#include <vector>

#include "engine/document/commands/link_write_back.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/styles/collect_scanners.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/runs/run.h"
#include "script/documents/document_scripts.h"

namespace {

constexpr int kAttributeChangeOpcode = 3;
constexpr int kBehaviorRelinkOpcode = 99;

using AttributeChanges = std::vector<std::pair<int, CString>>;

// Gathers the new values instead of setting them, because the cursor is still walking the run's
// attribute list.
AttributeChanges RelinkEventHandlers(const InstalledBehaviorList& behaviors, BehaviorLinkCallback callback, void* user,
                                     const Run* run) {
  AttributeChanges changes;
  int id = 0;
  int value = 0;
  for (const AttrEntry* cursor = run->attrs.entries; AttrList::NextEntry(cursor, &id, &value);) {
    const char16_t* name = AttrIdToName(id);
    const char16_t* text = AttrList::GetStringValue(&run->attrs, id, nullptr);
    CString relinked;
    if (name && text && RelinkEventHandler(behaviors, callback, user, name, text, relinked, -1)) {
      changes.emplace_back(id, relinked);
    }
  }
  return changes;
}

void WriteAttributes(CorvelDoc* document, Run* run, const AttributeChanges& changes) {
  RunRange selection;
  document->GetSelection(&selection);
  RunRange span;
  span.SetRunSpan(run, run);
  document->BeginEdit(selection, EditDescriptor(kAttributeChangeOpcode));
  document->BeginRangeEdit(span);
  for (const auto& [id, text] : changes) run->attrs.SetStringValue(id, text);
  document->SetModifiedFlag(TRUE);
  document->CommitRangeEdit(span, 1, 0);
  document->EndEdit();
}

}  // namespace

bool RelinkTag(const InstalledBehaviorList& behaviors, BehaviorLinkCallback callback, void* user, Run* run,
               CorvelDoc* document) {
  if (run->kind != RUN_EMPTY_TAG && run->kind != RUN_ELEMENT) return false;
  const AttributeChanges changes = RelinkEventHandlers(behaviors, callback, user, run);
  // An attribute edit sets the modified flag, so none is opened when no handler changed.
  if (!changes.empty()) WriteAttributes(document, run, changes);
  bool changed = !changes.empty();
  if (run->kind == RUN_ELEMENT && IsClientScriptElement(run)) {
    CString relinked;
    // The script counts as changed only if its new text was also written; a failed write leaves
    // the result to the handlers.
    if (RelinkScriptText(behaviors, callback, user, ScriptElementText(run), relinked, -1) &&
        WriteElementText(document, run, relinked)) {
      changed = true;
    }
  }
  return changed;
}

bool RelinkDocumentRange(CorvelDoc* document, const RunRange& range, BehaviorLinkCallback callback, void* user) {
  const InstalledBehaviorList* behaviors = InstalledBehaviors();
  if (!behaviors) return false;
  CollectTagScanner scanner;
  scanner.Scan(range);
  RunRange selection;
  document->GetSelection(&selection);
  // This outer edit encloses the one WriteAttributes opens for each tag, so a single undo takes
  // back the whole range.
  document->BeginEdit(selection, EditDescriptor(kBehaviorRelinkOpcode));
  // In the loop below RelinkTag stands left of the ||, so it still runs for later tags once one
  // has changed.
  bool changed = false;
  while (Run* run = scanner.Results().Pop()) changed = RelinkTag(*behaviors, callback, user, run, document) || changed;
  document->EndEdit();
  return changed;
}
