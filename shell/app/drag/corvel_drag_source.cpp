#include "shell/app/drag/corvel_drag_source.h"

#include <cstring>
#include <string>

#include "engine/document/commands/clipboard_formats.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/global_memory.h"
#include "platform/win/system/message_box.h"

namespace {

// Numbered texts of a drop from another page.
constexpr UINT kDropFromUnsavedPageText = 10446;
constexpr UINT kDropFromOtherPageText = 10443;
// The system's plain text format.
constexpr CLIPFORMAT kSystemText = 1;

CorvelDragSource*& Current() {
  static CorvelDragSource* current = nullptr;
  return current;
}

// The block's text up to its first zero byte, read as the system's
// multi-byte text; false for an empty or unreadable block.
bool ReadNarrowText(HGLOBAL block, CString& text) {
  if (!block) return false;
  const auto* bytes = static_cast<const char*>(::GlobalLock(block));
  const SIZE_T size = ::GlobalSize(block);
  bool read = false;
  if (bytes && size > 0) {
    const std::string narrow(bytes, strnlen(bytes, size));
    text = CString(pl::FromUtf8(narrow));
    read = true;
  }
  if (bytes) ::GlobalUnlock(block);
  ::GlobalFree(block);
  return read;
}

}  // namespace

CorvelDragSource::CorvelDragSource() { Current() = this; }

CorvelDragSource::~CorvelDragSource() {
  if (Current() == this) Current() = nullptr;
}

CorvelDragSource* GetCurrentDragSource() { return Current(); }

void ShowCrossDocumentDropMessage(const CString& sourcePath) {
  AfxMessageBox(sourcePath.IsEmpty() ? kDropFromUnsavedPageText : kDropFromOtherPageText, MB_OK, 0);
}

bool ReadDraggedText(const COleDataObject& data, CString& text) {
  const CLIPFORMAT markup = static_cast<CLIPFORMAT>(GetClipboardFormats().markupPage);
  HGLOBAL block = data.IsDataAvailable(markup) ? data.GetGlobalData(markup) : nullptr;
  if (!block && data.IsDataAvailable(kSystemText)) block = data.GetGlobalData(kSystemText);
  return ReadNarrowText(block, text);
}
