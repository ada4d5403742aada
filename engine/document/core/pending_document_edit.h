// An edit of a page document that is opened only when a change is first
// made: the active-content fix-up builds one for a walk over a document and
// hands it to the fix-up of each element.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class EditDescriptor;

struct PendingDocumentEdit {
  // The descriptor stays the caller's and must outlive the record.
  PendingDocumentEdit(CorvelDoc* doc, const RunRange& editRange, const EditDescriptor& editDescriptor)
      : document(doc), range(editRange), descriptor(&editDescriptor) {}
  PendingDocumentEdit(const PendingDocumentEdit&) = delete;
  PendingDocumentEdit& operator=(const PendingDocumentEdit&) = delete;
  // Ends the edit when it was opened.
  ~PendingDocumentEdit() { End(); }

  // Opens the edit (BeginEdit with the record's range and descriptor) unless
  // it is open; the flag is set first, so a call made from inside BeginEdit
  // opens nothing.
  void EnsureBegun();
  // Clears the flag, then ends an opened edit.
  void End();

  CorvelDoc* document;
  LONG opened = 0;
  RunRange range;
  const EditDescriptor* descriptor;
};
