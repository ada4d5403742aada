#include "engine/model/range_utilities.h"
#include "engine/model/run_factory.h"
#include "engine/model/text_insertion.h"
#include "foundation/code_pages.h"

void ReplaceContentWithText(Run* container, const CString& text, int codePage, ICorvelRunFactory* factory) {
  if (!container || !container->IsContainer() || !factory) return;
  factory->FreeChildren(container);
  if (text.IsEmpty()) return;
  CString normalized = text;
  NormalizeLineBreaks(normalized);
  RunPos at{container, kOffsetInsideStart};
  InsertTextAsRun(factory, at, normalized, normalized.GetLength(), EncodingCharSet(codePage));
}
