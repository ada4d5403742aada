/*
 * Runs a label, a drop-down list of normalization forms and a signature check box. Bind must
 * attach the controls first; ShowDocument then fills them from a document or, without one, from
 * the stored preferences, and Apply writes the choices back. Each list item carries its form as
 * item data, so reading a choice does not depend on its position.
 */
#include "foundation/desktop/normalization_controls.h"

#include <algorithm>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/normalization_option.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/paint/non_client.h"

void NormalizationControls::Bind(CDataExchange* pDX) {
  DDX_Control(pDX, kLabelId, label_);
  DDX_Control(pDX, kListId, list_);
  DDX_Control(pDX, kCheckId, check_);
}

void NormalizationControls::Fill() {
  list_.ResetContent();
  const auto font = reinterpret_cast<HFONT>(list_.SendMessage(WM_GETFONT));
  const HDC dc = CreateCompatibleDC(nullptr);
  // The text is measured in the list's own font; when the list reports none, the context's default
  // font serves.
  const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  LONG widest = 0;
  for (const NormalizationListEntry& entry : kNormalizationListEntries) {
    const char16_t* text = LookupLocalizedString(entry.key);
    const int index = list_.AddString(text);
    list_.SetItemData(index, static_cast<DWORD_PTR>(entry.form));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &extent);
    widest = std::max(widest, extent.cx);
  }
  // The old font goes back first, as a context should not be deleted with the list's font still
  // selected.
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  list_.SetCurSel(0);
  list_.SetDroppedWidth(static_cast<UINT>(widest + 2 * GetSystemMetrics(SM_CXEDGE)));
}

void NormalizationControls::Show(int signatureFlag, int form) {
  Fill();
  check_.SetCheck(signatureFlag != 0 ? BST_CHECKED : BST_UNCHECKED);
  const int index = NormalizationListIndex(form);
  // A form without a list entry keeps the first item, which Fill selected.
  if (index >= 0) list_.SetCurSel(index);
  label_.ShowWindow(SW_HIDE);
  list_.ShowWindow(SW_HIDE);
  check_.ShowWindow(SW_HIDE);
}

void NormalizationControls::ShowDocument(const NormalizationDocument* document) {
  if (document) {
    Show(document->WriteSignature(), document->NormalizationForm());
    EnableForCodePage(document->CodePage());
    return;
  }
  const UnicodePreferences preferences = ReadUnicodePreferences();
  Show(preferences.writeSignature ? 1 : 0, preferences.normalizationForm);
}

void NormalizationControls::Apply(NormalizationDocument* document) {
  // The list has no window until Bind has run, and then there is nothing to read.
  if (!document || !list_.m_hWnd) return;
  const int state = check_.GetCheck();
  // A check box in the indeterminate state leaves the document's flag as it is.
  if (state == BST_CHECKED || state == BST_UNCHECKED) {
    const BYTE flag = state == BST_CHECKED ? 1 : 0;
    if (document->WriteSignature() != flag) {
      document->SetWriteSignature(flag);
      document->SetModifiedFlag();
    }
  }
  const int selected = list_.GetCurSel();
  if (selected == CB_ERR) return;
  const auto form = static_cast<int>(list_.GetItemData(selected));
  // The document is marked modified only for a real change, so applying untouched controls does
  // not dirty it.
  if (document->NormalizationForm() != form) {
    document->SetNormalizationForm(form);
    document->SetModifiedFlag();
  }
}

void NormalizationControls::EnableForCodePage(int codePage) { Enable(IsUnicodeCodePage(codePage) ? TRUE : FALSE); }

void NormalizationControls::Enable(BOOL enable) {
  label_.EnableWindow(enable);
  list_.EnableWindow(enable);
  check_.EnableWindow(enable);
}

void NormalizationControls::MoveHorizontally(int left, int right) {
  const HWND parent = ::GetParent(list_.m_hWnd);
  const auto placeOf = [parent](CWnd& control) {
    RECT r{};
    control.GetWindowRect(&r);
    // MoveWindow takes parent coordinates but GetWindowRect gives screen ones; the 2 maps the
    // rectangle as two points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const RECT list = placeOf(list_);
  // The list takes the new edges, while label and check box only shift. For a list at 100 to 200
  // moved to 120 and 260, the list becomes 140 wide and the others move right by 20.
  const int shift = left - list.left;
  list_.MoveWindow(left, list.top, right - left, list.bottom - list.top);
  for (CWnd* control : {static_cast<CWnd*>(&label_), static_cast<CWnd*>(&check_)}) {
    const RECT r = placeOf(*control);
    control->MoveWindow(r.left + shift, r.top, r.right - r.left, r.bottom - r.top);
  }
}
