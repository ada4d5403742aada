/*
 * Loads a text by its number and, when LoadString fails, substitutes the built-in English wording
 * listed for that number.
 */
#include "engine/document/commands/doc_resource_texts.h"

namespace {

const char16_t* FallbackText(UINT id) {
  switch (id) {
    case kLinksNotUpdatedStringId:
      return u"Some links could not be updated because they lie in locked regions of the page.";
    case kRedoStringId: return u"Redo";
    case kRepeatStringId: return u"Repeat";
    case kUndoStringId: return u"Undo";
    case kDefaultTitleStringId: return u"Untitled Document";
    case kControlKeyStringId: return u"Ctrl+";
    case kRedoKeyStringId: return u"Y";
    case kUndoKeyStringId: return u"Z";
    // A number without a wording above ends as an empty text, never as a null pointer.
    default: return u"";
  }
}

}  // namespace

CString LoadDocResourceText(UINT id) {
  CString text;
  if (!text.LoadString(id)) text = FallbackText(id);
  return text;
}
