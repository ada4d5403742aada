/*
 * Supplies an insert bar drag with its markup in one of two ways. A layer object's markup is
 * copied and cached as soon as the source is built. For a button, the constructor only promises
 * three formats, and OnRenderGlobalData makes the markup when one of them is asked for. Both ways
 * end in CopyMarkupToBlock, which picks the encoding from the format.
 */
#include "script/menus/insert_bar/pod_drag_source.h"

#include <cstring>
#include <string>

#include "engine/document/commands/clipboard_formats.h"
#include "extensions-ui/js_mfc_doc.h"
#include "platform/base/strings/utf.h"
#include "script/menus/insert_bar/insert_bar_services.h"
#include "script/menus/insert_bar/object_insertion.h"
#include "script/menus/insert_bar/pod.h"

namespace {

constexpr CLIPFORMAT kSystemText = 1;

CLIPFORMAT UnicodeMarkupFormat() { return static_cast<CLIPFORMAT>(GetClipboardFormats().markupUnicode); }
CLIPFORMAT PageMarkupFormat() { return static_cast<CLIPFORMAT>(GetClipboardFormats().markupPage); }

}  // namespace

bool CopyMarkupToBlock(const CString& markup, CLIPFORMAT format, HGLOBAL* block) {
  std::string bytes;
  if (format == UnicodeMarkupFormat()) {
    // GetLength counts UTF-16 units, so the byte count is twice that: three units give 6 bytes,
    // and the two-byte terminator makes 8.
    bytes.assign(reinterpret_cast<const char*>(markup.GetString()), static_cast<size_t>(markup.GetLength()) * 2);
    bytes.append(2, '\0');
  } else {
    bytes = pl::ToUtf8(markup.View());
    bytes.push_back('\0');
  }
  // A reused block may be larger than the markup, so the terminator marks the end of the text, not
  // the block's size.
  if (*block && GlobalSize(*block) >= bytes.size()) {
    std::memcpy(GlobalLock(*block), bytes.data(), bytes.size());
    GlobalUnlock(*block);
    return true;
  }
  HGLOBAL made = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  // On failure *block is left as the caller passed it.
  if (!made) return false;
  std::memcpy(GlobalLock(made), bytes.data(), bytes.size());
  GlobalUnlock(made);
  *block = made;
  return true;
}

CPodDragSource::CPodDragSource(const CString& markup, bool codeOnly)
    : markup_(markup), layer_(true), codeOnly_(codeOnly) {
  HGLOBAL block = nullptr;
  if (!markup_.IsEmpty() && CopyMarkupToBlock(markup_, UnicodeMarkupFormat(), &block))
    CacheGlobalData(UnicodeMarkupFormat(), block);
}

CPodDragSource::CPodDragSource(CPod* button, bool codeOnly) : codeOnly_(codeOnly), button_(button) {
  DelayRenderData(kSystemText);
  DelayRenderData(UnicodeMarkupFormat());
  DelayRenderData(PageMarkupFormat());
}

BOOL CPodDragSource::OnRenderGlobalData(CLIPFORMAT format, HGLOBAL* block) {
  if (!button_ || (format != kSystemText && format != UnicodeMarkupFormat() && format != PageMarkupFormat()))
    return FALSE;
  if (button_->IsPackage()) {
    // A package puts itself in at the selection; the drop gets nothing.
    ActivateButton(button_, nullptr);
    return FALSE;
  }
  CString markup;
  JSMfcDoc* form = button_->objectDoc ? AsJSMfcDoc(button_->objectDoc) : nullptr;
  // The stored choice is used only when the setting is on and the object's document is a form with
  // a UI file.
  const bool useStored = InsertDialogSetting() && form && form->HasUIFile();
  if (!GetObjectMarkup(button_, markup, useStored, true, false, nullptr, nullptr) || markup.IsEmpty()) return FALSE;
  return CopyMarkupToBlock(markup, format, block);
}
