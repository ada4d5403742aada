#include "engine/model/history/edit_script_replay.h"

#include "foundation/encodings/code_pages.h"

bool IScriptReplayHost::IsEastAsianInterface() { return IsEastAsianUI(); }

int ReplayScript(const EditDescriptor& descriptor, IScriptReplayDocument* document, IScriptReplayHost& host) {
  if (!descriptor.HasScript()) return 0;
  IScriptReplayDocument* current = host.GetCurrentDocument();
  if (!current) return 0;
  IScriptReplayDocument* shown = nullptr;
  RunRange selection;
  if (!host.GetActiveEditingView(&shown, &selection)) return 1;
  if (shown != current) return 0;
  current->BeginEdit(selection, descriptor);
  // Text in the script was typed against the encoding of the page it came
  // from; double-byte pages must read it the same way.
  const bool borrowEncoding = document && host.IsEastAsianInterface();
  const int ownEncoding = current->GetEncoding();
  if (borrowEncoding) current->SetEncoding(document->GetEncoding());
  host.EvaluateScript(descriptor.GetScriptText());
  // The script may have switched documents: only the one that lent its
  // encoding gets it back.
  IScriptReplayDocument* after = host.GetCurrentDocument();
  if (borrowEncoding && after == current) current->SetEncoding(ownEncoding);
  if (after && after->HasOpenEdit()) after->EndEdit();
  return 1;
}
