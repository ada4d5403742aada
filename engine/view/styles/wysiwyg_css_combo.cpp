/*
 * Fills, measures and draws an owner-drawn drop-down of class names. StartFilling registers an
 * idle step, OnIdle adds one name a pass, and CompleteList adds whatever is left, puts the fixed
 * entries around the names and sizes the list. MeasureItem and DrawItem both go through
 * DrawStyleItem, so an entry is measured by the code that draws it. The list needs its first entry
 * before filling starts, since positions are counted from it.
 */
#include "engine/view/styles/wysiwyg_css_combo.h"

#include <algorithm>

#include "engine/view/styles/draw_style_item.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/win_app.h"
#include "platform/afx/window_dc.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/paint/non_client.h"

namespace {

constexpr int kIdlePriority = 0;
constexpr char16_t kDefaultSeparator[] = u"---------------------";

}  // namespace

// The idle node was registered with this object, so it has to be removed before the object goes.
WYSIWYG_CSS_Combo::~WYSIWYG_CSS_Combo() { StopIdle(); }

void WYSIWYG_CSS_Combo::StopIdle() {
  if (!idleHandle) return;
  ViewRemoveIdleHandler(idleHandle);
  idleHandle = nullptr;
}

void WYSIWYG_CSS_Combo::StartFilling() {
  if (!idleHandle && !listComplete) ViewAddIdleHandler(this, kIdlePriority, &idleHandle);
}

BOOL WYSIWYG_CSS_Combo::OnIdle(LONG) {
  if (listComplete) return FALSE;
  const std::vector<CString>& names = names_.ClassNames();
  const int count = GetCount();
  const int classes = static_cast<int>(names.size());
  // Entry 0 is the placeholder, so count - 1 names are in already. With two names, count 1 adds
  // the first and count 2 adds the second and completes. An empty name list keeps the step
  // registered until names arrive.
  if (count - 1 < classes) {
    // The dialog puts the first entry in before it registers the step.
    if (count < 1) AfxThrowInvalidArgException();
    AddString(names[static_cast<size_t>(count - 1)]);
    // count was read before the name was added, so equality means that was the last name.
    if (classes == count) {
      CompleteList();
      return FALSE;
    }
  }
  return TRUE;
}

CString WYSIWYG_CSS_Combo::SeparatorText() const {
  if (!::IsWindow(m_hWnd)) return CString(kDefaultSeparator);
  const CString probe(LookupLocalizedString(u"pi/textCSSAttachStylesheet"));
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  SIZE wanted{};
  ::GetTextExtentPoint32W(dc, probe.GetString(), probe.GetLength(), &wanted);
  CString dashes(u"-");
  // A run of 1000 dashes ends the search even if the width is not reached.
  for (SIZE size{}; dashes.GetLength() < 1000; dashes += u"-") {
    ::GetTextExtentPoint32W(dc, dashes.GetString(), dashes.GetLength(), &size);
    if (size.cx >= wanted.cx) break;
  }
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return dashes;
}

void WYSIWYG_CSS_Combo::CompleteList() {
  const std::vector<CString>& names = names_.ClassNames();
  const int listed = std::max(0, GetCount() - 1);
  const int missing = static_cast<int>(names.size()) - listed;
  const bool wait = missing > kMissingNamesForWaitCursor;
  if (wait) ViewWaitCursor(1);
  for (size_t i = static_cast<size_t>(listed); i < names.size(); ++i) AddString(names[i]);
  if (wait) ViewWaitCursor(-1);
  // The choice is kept as text and looked up again afterwards, because replacing entry 0 disturbs
  // the selected position.
  CString current;
  GetWindowText(current);
  if (GetCount() > 0) DeleteString(0);
  InsertString(0, LookupLocalizedString(u"pi/textCSSNoStyle"));
  AddString(SeparatorText());
  AddString(LookupLocalizedString(u"pi/textCSSRenameStyle"));
  AddString(LookupLocalizedString(u"pi/textCSSManageStyles"));
  StopIdle();
  // Sizing reads every entry's height, so it comes after the last one is added.
  SizeDropDown();
  SetCurSel(FindEntryExactly(current));
  listComplete = 1;
}

int WYSIWYG_CSS_Combo::FindEntryExactly(const CString& text) const {
  // Class names differ by case alone; the list's own search ignores case.
  CString entry;
  for (int i = 0; i < GetCount(); ++i) {
    GetLBText(i, entry);
    if (entry == text) return i;
  }
  return -1;
}

int WYSIWYG_CSS_Combo::DropDownHeight() const {
  CWinApp* app = AfxGetApp();
  CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
  if (!::IsWindow(m_hWnd) || main == nullptr || !::IsWindow(main->m_hWnd)) return kDefaultDropDownHeight;
  int total = 0;
  for (int i = 0; i < GetCount(); ++i) total += GetItemHeight(i);
  if (total == 0) total = kDefaultDropDownHeight;
  RECT client{};
  main->GetClientRect(&client);
  // Entries adding up to 300 in a client area 120 high count as 120; the scroll bar and edges come
  // on top of that.
  total = std::min(total, static_cast<int>(client.bottom - client.top));
  return total + ::GetSystemMetrics(SM_CYHSCROLL) + 2 * ::GetSystemMetrics(SM_CYEDGE) + 6;
}

void WYSIWYG_CSS_Combo::SizeDropDown() {
  if (!::IsWindow(m_hWnd)) return;
  const int count = GetCount();
  // Entry 0 takes the height of the last entry, then grows to its share of the drop-down: a height
  // of 150 with 6 entries gives 27.
  if (count > 0 && !names_.ClassNames().empty()) SetItemHeight(0, static_cast<UINT>(GetItemHeight(count - 1)));
  const int height = DropDownHeight();
  if (count > 0 && height / count + 2 > GetItemHeight(0)) SetItemHeight(0, static_cast<UINT>(height / count + 2));
  RECT place{};
  GetWindowRect(&place);
  // Measured again: the entries may have grown.
  SetWindowPos(nullptr, 0, 0, place.right - place.left, DropDownHeight(), SWP_NOMOVE | SWP_NOZORDER);
}

void WYSIWYG_CSS_Combo::MeasureItem(LPMEASUREITEMSTRUCT item) {
  if (item == nullptr || !::IsWindow(m_hWnd)) return;
  HDC dc = ::GetDC(m_hWnd);
  CFont* font = UIFontTable::Instance().GetFont(2, 0);
  HGDIOBJ old = font ? ::SelectObject(dc, font->GetSafeHandle()) : nullptr;
  // The flag stays set, so later measuring leaves this base height alone.
  if (!selectionHeightSet) {
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    SetItemHeight(-1, static_cast<UINT>(metrics.tmHeight + metrics.tmExternalLeading + 2));
    selectionHeightSet = 1;
  }
  const int id = static_cast<int>(item->itemID);
  RECT size{};
  DrawStyleItem(*this, id, item->itemData, 0, 0, dc, size, true);
  item->itemWidth = static_cast<UINT>(size.right - size.left);
  item->itemHeight = static_cast<UINT>(size.bottom - size.top + (id == -1 ? 2 : 0));
  const int wanted = static_cast<int>(item->itemWidth) + ::GetSystemMetrics(SM_CXVSCROLL);
  // The width only grows here, so the widest entry measured decides it.
  if (GetDroppedWidth() < wanted) SetDroppedWidth(static_cast<UINT>(wanted));
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
}

LRESULT WYSIWYG_CSS_Combo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A preview that changed the selection field's look asks the combo box
  // itself to measure the field again.
  if (message == WM_MEASUREITEM && lParam != 0) {
    auto* item = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
    // Requests for other controls go on to the base class.
    if (item->CtlType == ODT_COMBOBOX && static_cast<int>(item->CtlID) == GetDlgCtrlID()) {
      MeasureItem(item);
      return TRUE;
    }
  }
  return CComboBox::WindowProc(message, wParam, lParam);
}

void WYSIWYG_CSS_Combo::DrawItem(LPDRAWITEMSTRUCT item) {
  if (item == nullptr) return;
  // DrawStyleItem may write to the rectangle, so it gets a copy and the caller's structure stays
  // as it was.
  RECT rect = item->rcItem;
  DrawStyleItem(*this, static_cast<int>(item->itemID), item->itemData, item->itemAction, item->itemState, item->hDC,
                rect, false);
}
