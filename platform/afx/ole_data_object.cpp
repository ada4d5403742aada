#include "platform/afx/ole_data_object.h"

#include <cstring>

#include "platform/win/clipboard.h"

BOOL COleDataObject::AttachClipboard() {
  attached_ = true;
  return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const {
  return attached_ && IsClipboardFormatAvailable(format);
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const {
  if (!attached_ || !OpenClipboard(nullptr)) return nullptr;
  HGLOBAL copy = nullptr;
  if (HGLOBAL data = static_cast<HGLOBAL>(GetClipboardData(format))) {
    const SIZE_T size = GlobalSize(data);
    const void* source = GlobalLock(data);
    copy = source ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    if (void* target = copy ? GlobalLock(copy) : nullptr) {
      std::memcpy(target, source, size);
      GlobalUnlock(copy);
    }
    if (source) GlobalUnlock(data);
  }
  CloseClipboard();
  return copy;
}
