/*
 * Each function replaces text held by a run while a SpanEdit stands around the change. The
 * object's constructor opens the edit and its destructor marks the document modified and closes
 * it, so every return path ends what it began.
 */
#include "engine/document/commands/link_write_back.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/runs/run.h"

namespace {

constexpr int kAttributeChangeOpcode = 3;

// Opens the undoable edit around run's span; null document: nothing.
class SpanEdit {
 public:
  SpanEdit(CorvelDoc* document, Run* span, int opcode) : document_(document) {
    if (!document_) return;
    // Kept as a member because the commit has to name the same span that was opened.
    span_.SetRunSpan(span, span);
    RunRange selection;
    document_->GetSelection(&selection);
    document_->BeginEdit(selection, EditDescriptor(opcode));
    document_->BeginRangeEdit(span_);
  }
  ~SpanEdit() {
    if (!document_) return;
    document_->SetModifiedFlag(TRUE);
    // Closed in the reverse order of opening: the range edit lies inside the document's edit.
    document_->CommitRangeEdit(span_, 1, 0);
    document_->EndEdit();
  }
  SpanEdit(const SpanEdit&) = delete;
  SpanEdit& operator=(const SpanEdit&) = delete;

 private:
  CorvelDoc* document_;
  RunRange span_;
};

}  // namespace

void WriteAttributeValue(CorvelDoc* document, Run* run, int attrId, const CString& text) {
  SpanEdit edit(document, run, kAttributeChangeOpcode);
  run->attrs.SetStringValue(attrId, text);
}

void WriteDirectiveText(CorvelDoc* document, Run* run, const CString& text, int opcode) {
  SpanEdit edit(document, run, opcode);
  DirectiveRun* directive = run->AsDirective();
  directive->DeleteMarkupText(0, directive->markup.GetLength());
  directive->InsertMarkupText(0, text);
}

bool WriteElementText(CorvelDoc* document, Run* run, const CString& text) {
  Run* child = run->FirstChildRaw();
  // Tested before the edit opens, so a refusal leaves no empty step to undo. An element without
  // children is refused too.
  if (!child || !child->IsText() || child->NextRaw()) return false;
  SpanEdit edit(document, run, kAttributeChangeOpcode);
  CString old;
  child->GetText(old);
  child->DeleteText(0, old.GetLength());
  child->InsertText(0, text.GetString(), text.GetLength());
  return true;
}
