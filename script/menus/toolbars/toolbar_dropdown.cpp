/*
 * Fills a combo box from its item's dynamic entries and keeps the selected line in step with the
 * item. Update does nothing while the focus is inside; otherwise it rebuilds the lines if the
 * entries changed, then selects by the current value or, when the item has none, by the checked
 * state. values_ runs parallel to the entries, while extraEntry_ marks one additional line at
 * index 0 that shifts the others down by one. Execute takes that shift back to find the argument.
 */
#include "script/menus/toolbars/toolbar_dropdown.h"

#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"
#include "script/menus/dynamic_entry_id.h"
#include "script/menus/toolbars/item_texts.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_edit.h"
#include "script/runtime/script_string.h"

namespace {

// The height given to a combo box at creation covers the opened list as well as the closed field.
constexpr int kDroppedHeight = 150;
// The edit field of a combo box.
constexpr int kComboEditId = 1001;

// Compares position by position, so the same entries in another order count as a change and the
// lines are rebuilt.
bool SameEntries(const CStringArray& a, const CStringArray& b) {
  if (a.GetSize() != b.GetSize()) return false;
  for (int i = 0; i < a.GetSize(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

DWORD JSToolbarDropdown::ListStyle() const {
  const DWORD common = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL;
  return Item().kind == kToolbarComboBox ? common | CBS_DROPDOWN | CBS_AUTOHSCROLL : common | CBS_DROPDOWNLIST;
}

BOOL JSToolbarDropdown::CreateWnd(CWnd* parent) {
  const RECT rect{0, 0, Item().width, kDroppedHeight};
  if (!Create(ListStyle(), rect, parent, ControlId())) return FALSE;
  ApplyTransparent();
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(ItemFont()), FALSE);
  return TRUE;
}

// The edit field of a combo box is a child window with a focus of its own, so comparing with
// m_hWnd alone would miss someone typing there.
bool JSToolbarDropdown::HasFocusInside() const {
  const HWND focus = ::GetFocus();
  return focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

void JSToolbarDropdown::Update(CorvelDoc* document, bool showErrors) {
  if (HasFocusInside()) return;
  JSToolbarItemWnd::Update(document, showErrors);
  JSToolbarItem& item = Item();
  EnableWindow(item.CanAcceptCommand(document, showErrors) ? TRUE : FALSE);
  CStringArray entries;
  // Unchanged entries keep their lines; resetting them on each refresh would lose the selection
  // and the extra line.
  if (item.GetDynamicContent(document, showErrors, entries) && !SameEntries(entries, rawEntries_)) {
    TakeEntries(entries);
  }
  if (item.HasCurrentValue(document)) {
    ShowCurrentValue(UnquoteScriptValue(item.GetCurrentValue(document, showErrors)));
  } else {
    SelectCheckedValue(document, showErrors);
  }
}

// Splits each entry at the mark: "Arial;id=arial" gives the line Arial with the value arial, while
// a plain "Times" gives the line Times with its own quoted text as value. The unsplit entries stay
// in rawEntries_ for the next comparison.
void JSToolbarDropdown::TakeEntries(const CStringArray& entries) {
  rawEntries_.Copy(entries);
  ResetContent();
  values_.RemoveAll();
  for (int i = 0; i < entries.GetSize(); ++i) {
    const CString& entry = entries[i];
    const int mark = entry.Find(kDynamicEntryIdMark);
    if (mark >= 0) {
      AddString(entry.Left(mark));
      values_.Add(entry.Mid(mark + kDynamicEntryIdMarkLength));
    } else {
      AddString(entry);
      values_.Add(QuoteScriptString(entry));
    }
  }
  // ResetContent removed the extra line too, so its flag must go with it or later indexes would be
  // off by one.
  extraEntry_ = false;
  extraText_.Empty();
  LinesChanged();
}

void JSToolbarDropdown::ShowCurrentValue(const CString& value) {
  // A combo box can show any text in its field, so it needs no extra line.
  if (Item().kind == kToolbarComboBox) {
    SetWindowText(value);
    return;
  }
  int found = -1;
  for (int i = 0; i < values_.GetSize() && found < 0; ++i) {
    if (UnquoteScriptValue(values_[i]) == value) found = i;
  }
  if (extraEntry_ && (found >= 0 || extraText_ != value)) {
    CString first;
    if (GetCount() > 0) GetLBText(0, first);
    if (GetCount() > 0 && first == extraText_) DropExtraEntry();
  }
  if (found >= 0) {
    SetCurSel(found + (extraEntry_ ? 1 : 0));
    return;
  }
  // A repeated refresh with the same unlisted value finds its line already there and only selects
  // it again.
  if (!(extraEntry_ && extraText_ == value)) {
    InsertString(0, value);
    extraEntry_ = true;
    extraText_ = value;
    LinesChanged();
  }
  SetCurSel(0);
}

// The first value the item reports as checked wins; if none is, the selection stays as it was.
void JSToolbarDropdown::SelectCheckedValue(CorvelDoc* document, bool showErrors) {
  for (int i = 0; i < values_.GetSize(); ++i) {
    if (!Item().IsChecked(document, showErrors, &values_[i])) continue;
    // The extra line goes before the selection is set, so that i is also the line number.
    if (extraEntry_) DropExtraEntry();
    SetCurSel(i);
    return;
  }
}

void JSToolbarDropdown::DropExtraEntry() {
  DeleteString(0);
  extraEntry_ = false;
  extraText_.Empty();
  LinesChanged();
}

void JSToolbarDropdown::Execute() {
  int line = GetCurSel();
  CString argument;
  if (line >= 0 && extraEntry_) {
    // The extra line is the value already in force.
    if (line == 0) {
      Toolbar()->ReturnFocusToDocument();
      return;
    }
    --line;
  }
  // No selected line means typed text, which is quoted by its own rule.
  if (line >= 0 && line < values_.GetSize()) {
    argument = values_[line];
  } else {
    CString typed;
    GetWindowText(typed);
    argument = QuoteTypedComboText(typed);
  }
  RunCommand(&argument);
  FocusDocumentUnlessMouseDown();
}

// Answers true for a key dealt with here, which keeps WindowProc from passing it on a second time.
bool JSToolbarDropdown::HandleKey(WPARAM key, LPARAM lParam) {
  if (key == VK_RETURN) {
    Execute();
    return true;
  }
  if (!(GetKeyState(VK_CONTROL) & 0x8000)) return false;
  switch (key) {
    case 'A': SetEditSel(0, -1); return true;
    case 'C': {
      CString text;
      GetWindowText(text);
      if (!CopyFieldTextEscaped(Item(), text)) CComboBox::WindowProc(WM_KEYDOWN, key, lParam);
      return true;
    }
    case 'X': {
      // The text is read before the cut changes it, and the escaped copy comes last so that it
      // replaces what the cut put on the clipboard.
      CString before;
      GetWindowText(before);
      CComboBox::WindowProc(WM_KEYDOWN, key, lParam);
      CopyFieldTextEscaped(Item(), before);
      return true;
    }
    case 'V': CComboBox::WindowProc(WM_KEYDOWN, key, lParam); return true;
    case 'Z': {
      if (CWnd* field = GetDlgItem(kComboEditId); field && field->SendMessage(EM_CANUNDO)) field->SendMessage(EM_UNDO);
      return true;
    }
    default: return false;
  }
}

LRESULT JSToolbarDropdown::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && HandleKey(wParam, lParam)) return 0;
  if (message == WM_KILLFOCUS) {
    // The control finishes its own focus handling before the command runs.
    const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
    if (Item().kind == kToolbarComboBox && Item().executeOnBlur) Execute();
    return result;
  }
  return CComboBox::WindowProc(message, wParam, lParam);
}

BOOL JSToolbarDropdown::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK) {
    Execute();
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN) OnDropDown();
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}
