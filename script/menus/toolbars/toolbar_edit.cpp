/*
 * Connects a one-line edit field to its toolbar item. Update brings the item's value into the
 * field, and Execute sends the field's text to the command. WindowProc calls Execute on each loss
 * of focus, whether or not the text changed, and offers Ctrl key combinations to HandleControlKey
 * before the base class sees them.
 */
#include "script/menus/toolbars/toolbar_edit.h"

#include "platform/win/input/window_input.h"
#include "script/menus/toolbars/item_texts.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/runtime/script_string.h"

namespace {
constexpr int kFieldHeight = 16;
}  // namespace

// The flag is tested first, so without it the clipboard is not touched and callers fall back to
// the ordinary copy.
bool CopyFieldTextEscaped(const JSToolbarItem& item, const CString& text) {
  return item.escapeCopies && CopyTextAsEscapedURL(text);
}

BOOL JSToolbarEdit::CreateWnd(CWnd* parent) {
  const RECT rect{0, 0, Item().width, kFieldHeight};
  if (!Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect, parent, ControlId())) return FALSE;
  ApplyTransparent();
  noCopyKeys = true;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(ItemFont()), FALSE);
  return TRUE;
}

void JSToolbarEdit::Update(CorvelDoc* document, bool showErrors) {
  // What is being typed is never overwritten.
  if (::GetFocus() == m_hWnd) return;
  JSToolbarItemWnd::Update(document, showErrors);
  JSToolbarItem& item = Item();
  EnableWindow(item.CanAcceptCommand(document, showErrors) ? TRUE : FALSE);
  const CString value = item.GetCurrentValue(document, showErrors);
  CString shown;
  GetWindowText(shown);
  // Writing the text only when it differs spares the field a needless reset on each refresh.
  if (value != shown) SetWindowText(value);
}

void JSToolbarEdit::Execute() {
  CString text;
  GetWindowText(text);
  const CString argument = QuoteScriptString(text);
  RunCommand(&argument);
  FocusDocumentUnlessMouseDown();
}

bool JSToolbarEdit::HandleControlKey(WPARAM key, LPARAM lParam) {
  switch (key) {
    case 'A':
      SetSel(0, -1);
      CEdit::WindowProc(EM_SCROLLCARET, 0, 0);
      return true;
    case 'C': {
      CString text;
      GetWindowText(text);
      // The ordinary copy would overwrite the escaped one, so it runs only when no escaped copy
      // was made.
      if (CopyFieldTextEscaped(Item(), text)) return true;
      CEdit::WindowProc(WM_KEYDOWN, key, lParam);
      return true;
    }
    case 'X': {
      CString before;
      // Keeps the whole text from before the cut, since afterwards the field no longer holds it;
      // the escaped copy then replaces the cut text on the clipboard.
      GetWindowText(before);
      CEdit::WindowProc(WM_KEYDOWN, key, lParam);
      CopyFieldTextEscaped(Item(), before);
      return true;
    }
    case 'V': CEdit::WindowProc(WM_KEYDOWN, key, lParam); return true;
    case 'Y':
    case 'Z': Undo(); return true;
    default: return false;
  }
}

LRESULT JSToolbarEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KILLFOCUS) {
    // The base class handles the loss of focus first, because Execute may move the focus to the
    // document.
    const LRESULT result = CToolbarFieldEdit::WindowProc(message, wParam, lParam);
    Execute();
    return result;
  }
  if (message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) && HandleControlKey(wParam, lParam)) return 0;
  return CToolbarFieldEdit::WindowProc(message, wParam, lParam);
}
