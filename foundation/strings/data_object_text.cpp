/*
 * Copies the text of a global memory block, obtained from a data object, into a string. The block
 * is locked, read up to a NUL or its end, unlocked and freed.
 */
#include "foundation/strings/data_object_text.h"

#include <algorithm>

#include "platform/text/multibyte.h"
#include "platform/win/clipboard/clipboard.h"

bool GetDataObjectText(const COleDataObject* data, CString& text, CLIPFORMAT format) {
  if (!data || !data->IsDataAvailable(format)) return false;
  HGLOBAL block = data->GetGlobalData(format);
  if (!block) return false;
  const SIZE_T size = GlobalSize(block);
  const void* bytes = GlobalLock(block);
  bool ok = bytes != nullptr;
  if (ok && format == CF_TEXT) {
    const auto* chars = static_cast<const char*>(bytes);
    const int length = static_cast<int>(std::find(chars, chars + size, '\0') - chars);
    // An empty text skips both conversion calls, since MultiByteToWideChar treats a length of 0 as
    // an error. The first call just counts the UTF-16 units needed.
    const int units = length ? MultiByteToWideChar(CP_ACP, 0, chars, length, nullptr, 0) : 0;
    LPTSTR buffer = text.GetBuffer(units + 1);
    if (units) MultiByteToWideChar(CP_ACP, 0, chars, length, buffer, units);
    text.ReleaseBuffer(units);
  } else if (ok) {
    const auto* units = static_cast<const char16_t*>(bytes);
    // The division drops an odd last byte, so no unit is read half outside the block.
    const SIZE_T count = size / sizeof(char16_t);
    text = CString(units, static_cast<int>(std::find(units, units + count, u'\0') - units));
  }
  if (bytes) GlobalUnlock(block);
  GlobalFree(block);
  return ok;
}
