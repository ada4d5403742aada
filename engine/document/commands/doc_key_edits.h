// The removals behind the document's Backspace key, which the edit library
// above the document implements and installs at start-up (until then the key
// deletes nothing and answers E_NOTIMPL).
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;

struct DocumentKeyEdits {
  // One backspace at the caret within the document's body; caret becomes
  // the caret after it.
  HRESULT (*backspaceAtCaret)(CorvelDoc& doc, RunRange& caret) = nullptr;
  // Deletes a non-empty range as one edit of the opcode; range becomes the
  // caret at the point of deletion.
  HRESULT (*removeRange)(CorvelDoc& doc, RunRange& range, int opcode) = nullptr;
};

DocumentKeyEdits& GetDocumentKeyEdits();
