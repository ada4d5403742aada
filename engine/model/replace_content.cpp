/*
 * Replaces all that a container holds with plain text: the children are freed, then a copy of the
 * text with normalized line endings is inserted at the inside start.
 */
#include "engine/model/range_utilities.h"
#include "engine/model/run_factory.h"
#include "engine/model/text_insertion.h"

void ReplaceContentWithText(Run* container, const CString& text, int codePage, ICorvelRunFactory* factory) {
  if (!container || !container->IsContainer() || !factory) return;
  factory->FreeChildren(container);
  // Empty text is a valid request and leaves the container emptied.
  if (text.IsEmpty()) return;
  CString normalized = text;
  NormalizeLineEndingsCounted(normalized);
  RunPos at{container, kOffsetInsideStart};
  InsertTextAtPosition(factory, at, normalized, normalized.GetLength(), codePage);
}
