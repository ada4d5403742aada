/*
 * Hands a range to the document's toggle groups for widening; a null argument gives false.
 */
#include "engine/edit/contexts/select_group_widening.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/toggle_visibility_group.h"

bool ExtendRangeOverSelectGroups(RunRange* range, CorvelDoc* doc) {
  return doc && range && WidenRangeToToggleGroups(doc->ToggleGroups(), range);
}
