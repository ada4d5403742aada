/*
 * Converts texts between the form scripts use and the form item windows show, and copies a typed
 * address to the clipboard. It also reads the state of the mouse's primary button.
 */
#include "script/menus/toolbars/item_texts.h"

#include <cstring>

#include "foundation/urls/url_escape.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/global_memory.h"
#include "platform/net/verir/uri.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/non_client.h"
#include "script/runtime/script_string.h"

namespace {

constexpr int kSwapButtonMetric = 23;  // SM_SWAPBUTTON
constexpr int kUTF8CodePage = 65001;

bool PutTextOnClipboard(const CString& text) {
  // The extra unit is for the closing null: "ab" takes 3 units, 6 bytes.
  const size_t bytes = (static_cast<size_t>(text.GetLength()) + 1) * sizeof(char16_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return false;
  void* at = GlobalLock(block);
  std::memcpy(at, text.GetString(), bytes);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  // Once the clipboard has accepted the block the system owns it, so it is freed here only on
  // failure.
  if (!set) GlobalFree(block);
  CloseClipboard();
  return set;
}

}  // namespace

CString UnquoteScriptValue(const CString& text) {
  CString value = text;
  const int length = value.GetLength();
  // The length test keeps a lone quote from counting as both ends of a pair. Text written as
  // 'it\'s' comes out as it's; other escapes, such as \n, stay as they are.
  if (length > 1 && value[0] == value[length - 1] && (value[0] == u'"' || value[0] == u'\'')) {
    value = value.Mid(1, length - 2);
  }
  value.Replace(u"\\'", u"'");
  value.Replace(u"\\\"", u"\"");
  return value;
}

CString QuoteTypedComboText(const CString& text) {
  CString typed = text;
  typed.Replace(u'\'', u'"');
  return QuoteScriptString(typed);
}

bool CopyTextAsEscapedURL(const CString& text) {
  QVVerIR::URI uri;
  // The parsed address serves only as a test; what gets escaped below is the text as typed,
  // without an added scheme.
  if (!QVVerIR::URI::UnknownToURI(pl::ToUtf8(text.View()), uri, "http")) return false;
  CString escaped;
  EscapeURL(text, escaped, false, kUTF8CodePage);
  return PutTextOnClipboard(escaped);
}

bool PrimaryMouseButtonDown() {
  // GetAsyncKeyState reports the physical buttons, so the swap has to be applied by hand.
  const int button = GetSystemMetrics(kSwapButtonMetric) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}
