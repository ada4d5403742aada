/*
 * Answers format queries and copies data from one of two sources: attached drag data comes first,
 * and the clipboard is read only when there is none.
 */
#include "platform/afx/ole_data_object.h"

#include <cstring>
#include <string>

#include "platform/win/clipboard/clipboard.h"

BOOL COleDataObject::AttachClipboard() {
  // Only sets a flag; the clipboard is opened anew for each read.
  attached_ = true;
  return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const {
  if (data_) return data_->HasFormat(format);
  return attached_ && IsClipboardFormatAvailable(format);
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const {
  if (data_) {
    const std::string bytes = data_->GetBytes(format);
    // Tells a missing format from one whose data is empty.
    if (!data_->HasFormat(format)) return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (void* target = copy ? GlobalLock(copy) : nullptr) {
      std::memcpy(target, bytes.data(), bytes.size());
      GlobalUnlock(copy);
    }
    return copy;
  }
  if (!attached_ || !OpenClipboard(nullptr)) return nullptr;
  HGLOBAL copy = nullptr;
  if (HGLOBAL data = static_cast<HGLOBAL>(GetClipboardData(format))) {
    const SIZE_T size = GlobalSize(data);
    const void* source = GlobalLock(data);
    // The clipboard keeps ownership of its block, so the bytes are copied before it is closed.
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
