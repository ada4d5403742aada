/*
 * Fills the combo boxes of the HTML style dialog and sets up its buttons by sending plain window
 * messages, so a caller needs just a window handle. Fixed lists are walked up to a text id of -1,
 * each id is loaded as a string and added as an item; the font list instead comes from a callback
 * in the application neighbours. Filling empties the box first, so it can be repeated. A value is
 * shown afterwards by picking a listed item or, failing that, by writing the box's text.
 */
#include "extensions-ui/forms/style_lists/style_dialog_lists.h"

#include <algorithm>

#include "engine/model/names/tag_ids.h"
#include "foundation/drawing/app_colors.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/dlg/control_styles.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_text.h"
#include "script/api/application/application_neighbours.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/button_store_pictures.h"
#include "shell/controls/buttons/color_button.h"

namespace {

constexpr COLORREF kStyleButtonKeyColour = RGB(0xC0, 0xC0, 0xC0);
constexpr int kStyleMaskedButtonStyle = 1;

// A picture button takes the store's pictures through this.
CString StyleListText(int id) {
  CString text;
  text.LoadString(static_cast<UINT>(id));
  return text;
}

// Answers the index where the item landed, or a negative error code from the box.
LRESULT AddStyleListText(HWND combo, const CString& text) {
  return ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

// Measures in whatever font the DC holds, so the combo box's own font must be selected first. A
// failed measurement counts as 0.
int StyleTextWidth(HDC dc, const CString& text) {
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
  return size.cx;
}

}  // namespace

// The headings rely on the six heading tag ids being consecutive: Heading 3 is TAG_H1 + 2. The
// order here is the order shown.
const StyleListEntry kParagraphFormatEntries[] = {
    {11828, TAG_CONTENT_CDATA}, {11829, TAG_P},      {11822, TAG_H1},     {11823, TAG_H1 + 1}, {11824, TAG_H1 + 2},
    {11825, TAG_H1 + 3},        {11826, TAG_H1 + 4}, {11827, TAG_H1 + 5}, {11830, TAG_PRE},    {-1, 0},
};

// Shown as None, 1 to 7, +1 to +7, -1 to -7. The ids are not ascending: 11815 (+1) stands at index
// 8, ahead of 11808 at index 15.
const int kStyleSizeTextIds[] = {4037,  11801, 11802, 11803, 11804, 11805, 11806, 11807, 11815, 11816, 11817, 11818,
                                 11819, 11820, 11821, 11808, 11809, 11810, 11811, 11812, 11813, 11814, -1};

void FillComboFromTextIds(HWND combo, const int* textIds) {
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const int* id = textIds; *id != -1; ++id) AddStyleListText(combo, StyleListText(*id));
}

void FillComboWithTextIdsAndData(HWND combo, const StyleListEntry* entries) {
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const StyleListEntry* entry = entries; entry->textId != -1; ++entry) {
    const LRESULT index = AddStyleListText(combo, StyleListText(entry->textId));
    // The index comes from the box and not from a counter, because a sorted box may place the item
    // elsewhere. A failed add has no item to carry the data.
    if (index >= 0) ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(entry->data));
  }
}

void FillParagraphFormatCombo(HWND combo) { FillComboWithTextIdsAndData(combo, kParagraphFormatEntries); }

void FillSizeCombo(HWND combo) { FillComboFromTextIds(combo, kStyleSizeTextIds); }

void FillFontListCombo(HWND combo, const char16_t* firstText) {
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  CStringArray shown;
  if (firstText) shown.Add(firstText);
  CStringArray fonts;
  // With no callback installed, or one that answers false, the list holds just the first text, if
  // given.
  if (const auto names = GetApplicationNeighbours().frameFontNames; names && names(fonts)) {
    for (INT_PTR i = 0; i < fonts.GetSize(); ++i) {
      const CString& entry = fonts[i];
      const int comma = entry.Find(u',');
      // A comma at position 0 does not cut: "Verdana, Arial" gives "Verdana", but ",Courier" stays
      // whole. Empty entries are dropped; duplicates are kept.
      const CString first = comma > 0 ? entry.Left(comma) : entry;
      if (!first.IsEmpty()) shown.Add(first);
    }
  }
  for (INT_PTR i = 0; i < shown.GetSize(); ++i) AddStyleListText(combo, shown[i]);
  HDC dc = ::GetDC(combo);
  // Without a DC the items stay and the drop-down width is left as it was.
  if (!dc) return;
  // A null answer means the box uses the system font; the DC then keeps its default one.
  const auto font = reinterpret_cast<HGDIOBJ>(::SendMessageW(combo, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
  int widest = 0;
  for (INT_PTR i = 0; i < shown.GetSize(); ++i) widest = std::max(widest, StyleTextWidth(dc, shown[i]));
  // Room for the widest name, the vertical scroll bar and one digit's width to spare.
  const int width = widest + ::GetSystemMetrics(SM_CXVSCROLL) + StyleTextWidth(dc, u"0");
  // The box's font must be out of the DC before the DC is released.
  if (previous) ::SelectObject(dc, previous);
  ::ReleaseDC(combo, dc);
  ::SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void InitMaskedButton(CButtonBitmapMasked* button, int firstImage, int secondImage) {
  SetButtonStorePictures(*button, firstImage, 0, secondImage, kStyleButtonKeyColour);
  button->SetButtonStyle(kStyleMaskedButtonStyle);
}

void InitColorButtonDefaults(CColorButton* button) {
  button->SetPalette(GetAppPalette());
  // Without an application object the button keeps the custom colours it had.
  if (CorvelApp* app = GetCorvelApp()) button->SetCustomColors(app->customColors);
}

int SelectComboItemOrSetText(HWND combo, const char16_t* text) {
  if (text) {
    // Starting at -1 searches the whole list from the top. The match covers the full text but
    // ignores case.
    const LRESULT found =
        ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (found != CB_ERR) {
      ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
      return static_cast<int>(found);
    }
  }
  const CString wanted = text ? text : u"";
  const int length = ::GetWindowTextLengthW(combo);
  CString current;
  // The extra character holds the terminating null, which ReleaseBuffer then uses to find the
  // length.
  if (length > 0) {
    ::GetWindowTextW(combo, current.GetBuffer(length + 1), length + 1);
    current.ReleaseBuffer();
  }
  // A box that already shows the text is not written again.
  if (current != wanted) ::SetWindowTextW(combo, wanted.GetString());
  return -1;
}
