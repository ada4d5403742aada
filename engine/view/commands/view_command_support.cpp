/*
 * Small helpers that the command groups call to reach the view's document, frame and selection.
 * The frame and document can be null, and the helpers here that use them test for that.
 */
#include "engine/view/commands/view_command_support.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

CorvelDoc* ViewDocument(CorvelView& view) { return view.GetCorvelDocument(); }

CorvelFrame* ViewFrame(CorvelView& view) { return dynamic_cast<CorvelFrame*>(view.GetParentFrame()); }

bool InHiddenStartFrame(CorvelView& view) {
  const CorvelFrame* frame = ViewFrame(view);
  return frame && frame->IsHiddenStart();
}

bool ViewSelectionValid(CorvelView& view) { return view.GetViewSelection()->IsValid(); }

bool ViewSelectionFlag(CorvelView& view) {
  const ViewSelectionController* selection = view.GetViewSelection();
  return selection->IsValid() && selection->marginSelection != 0;
}

// The tag is compared only for tagged runs, so null or untagged runs match nothing.
bool IsRunTag(const Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

bool IsCellRun(const Run* run) { return IsRunTag(run, TAG_TD) || IsRunTag(run, TAG_TH); }

int NumberedMessage(int textId, UINT type) { return AfxMessageBox(LookupNumberedString(textId), type, 0); }

void RecordViewStep(CorvelView& view, int opcode) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc) return;
  RunRange current;
  doc->GetSelection(&current);
  // A refused edit returns before the selection is committed and without EndEdit, which belongs
  // only to an edit that began. The step opens on the document's old selection and takes over the
  // view's inside the edit.
  if (FAILED(doc->BeginEdit(current, EditDescriptor(opcode)))) return;
  doc->CommitSelection(*view.GetSelectionRange());
  doc->EndEdit();
}
