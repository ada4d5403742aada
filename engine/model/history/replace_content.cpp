/*
 * Swaps a container's children for one text. A null or non-container run or a null factory changes
 * nothing; empty text just clears the container.
 */
#include "engine/model/history/text_insertion.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run_factory.h"

void ReplaceContentWithText(Run* container, const CString& text, int codePage, ICorvelRunFactory* factory) {
  if (!container || !container->IsContainer() || !factory) return;
  factory->FreeChildren(container);
  if (text.IsEmpty()) return;
  // Normalizing edits the string in place and can change its length, so it works on a copy and the
  // length is read afterwards.
  CString normalized = text;
  NormalizeLineEndingsCounted(normalized);
  RunPos at{container, kOffsetInsideStart};
  InsertTextAtPosition(factory, at, normalized, normalized.GetLength(), codePage);
}
