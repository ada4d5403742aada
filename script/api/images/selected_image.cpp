/*
 * Finds the tagged run at the start of a page's script selection and reads its attributes,
 * answering null or empty text without one.
 */
#include "script/api/images/selected_image.h"

#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/tchar_funcs.h"
#include "script/api/routines/script_selection.h"

Run* SelectedImageRun(CorvelDoc* page) {
  RunRange range;
  if (!page || !GetScriptSelectionRange(page, range)) return nullptr;
  RunPos start = range.start;
  start.NormalizeForward();
  // Any tagged run passes, not only an image.
  return start.run && start.run->IsTagged() ? start.run : nullptr;
}

CString SelectedImageAttribute(CorvelDoc* page, int attrId) {
  Run* image = SelectedImageRun(page);
  const char16_t* value = image ? image->GetAttribute(attrId, nullptr, false) : nullptr;
  return value ? CString(value) : CString();
}

// _wtoi stops at the first non-digit, so "50%" gives 50.
int DecimalAttribute(const CString& value) { return _wtoi(value.GetString()); }
