/*
 * Quotes the part of a menu entry after its id mark as a script string.
 */
#include "script/menus/dynamic_entry_id.h"

#include "script/runtime/script_string.h"

CString QuoteDynamicEntryId(const CString& entry) {
  const int mark = entry.Find(kDynamicEntryIdMark);
  if (mark < 0) return entry;
  const int idStart = mark + kDynamicEntryIdMarkLength;
  CString id = entry.Mid(idStart);
  const int length = id.GetLength();
  // The length test keeps a lone quote from counting as both ends.
  if (length > 1 && id[0] == u'\'' && id[length - 1] == u'\'') id = id.Mid(1, length - 2);
  return entry.Left(idStart) + QuoteScriptString(id);
}
