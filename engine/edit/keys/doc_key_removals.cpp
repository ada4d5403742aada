/*
 * Sets the two hooks through which document keys delete content.
 */
#include "engine/edit/keys/doc_key_removals.h"

#include "engine/document/commands/doc_key_edits.h"
#include "engine/edit/contexts/doc_removal.h"

void InstallDocumentKeyEdits() {
  DocumentKeyEdits& edits = GetDocumentKeyEdits();
  edits.backspaceAtCaret = [](CorvelDoc& doc, RunRange& caret) {
    // True deletes backwards: with the caret after "ab", "abcd" becomes "acd".
    return DeleteStepAtCaret(doc, caret, RunRange(), true);
  };
  edits.removeRange = &RemoveRangeFromDocument;
}
