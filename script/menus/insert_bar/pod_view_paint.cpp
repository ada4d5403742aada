/*
 * Paints the view by filling the panel background and then drawing the shown buttons of the active
 * category, off screen when a buffer can be had. Looks come from the paintState and pressedPart
 * left by the mouse code, and cells from ButtonRect, so layout must have run. What was drawn is
 * noted back in the buttons as shownPainted and enabledPainted. Icons are fetched once per button
 * and kept until the view is destroyed.
 */
#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/urls/url_object.h"
#include "platform/afx/window_dc.h"
#include "platform/win/paint/rect.h"
#include "script/menus/insert_bar/pod_doc.h"
#include "script/menus/insert_bar/pod_frame.h"
#include "script/menus/insert_bar/pod_panel_services.h"
#include "script/menus/insert_bar/pod_view.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/panels/panel_theme.h"
#include "shell/controls/texts/static_hyperlink.h"

namespace {

constexpr int kIconSize = 18;
// These are indices into the application colour table, not colour values.
constexpr int kFaceColour = 0;
constexpr int kShadowColour = 1;
constexpr int kHighlightColour = 3;
// The radio painter's rounded sides: bit 1 left, bit 2 right.
constexpr int kRoundLeft = 1;
constexpr int kRoundRight = 2;

// The first colour goes to the top and left edges, the second to the bottom and right. Swapping
// them makes the same frame look sunken.
void RaisedEdge(CDC* dc, const RECT& r) {
  dc->Draw3dRect(&r, GetAppColor(kHighlightColour), GetAppColor(kShadowColour));
}

void SunkenEdge(CDC* dc, const RECT& r) {
  dc->Draw3dRect(&r, GetAppColor(kShadowColour), GetAppColor(kHighlightColour));
}

// A line one pixel wide where the arrow part begins. In {2, 3, 38, 28} it stands at x 27 and runs
// from y 4 for 23 pixels.
void SplitDivider(CDC* dc, const RECT& r) {
  const int x = r.right - kSplitArrowWidth;
  dc->FillSolidRect(x, r.top + 1, 1, r.bottom - r.top - 2, GetAppColor(kShadowColour));
}

// Every other pixel of the rectangle in the colour, so that what lies under
// it shows greyed.
void Hatch(CDC* dc, const RECT& r, COLORREF colour) {
  // Odd rows start one pixel further right, counted from the rectangle's top, so the pattern is
  // the same wherever the button stands.
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left + ((y - r.top) & 1); x < r.right; x += 2) dc->SetPixelV(x, y, colour);
  }
}

void PanelBackground(CDC* dc, const RECT& r, bool flag) {
  // A painter supplied by the panel services takes the place of the themed fill.
  if (auto paint = GetPodPanelServices().paintPanelBackground) {
    paint(dc, r, flag);
    return;
  }
  ThemeFillPanelBackground(dc, r, POINT{r.left, r.top});
}

}  // namespace

CorvelURLObject* CPodView::IconOf(CPod* button) {
  const auto found = icons_.find(button);
  if (found != icons_.end()) return found->second;
  CorvelURLObject* icon = button->GetObjectIconURLObject();
  // A null icon is stored too, so a button without one is not asked again at the next paint. The
  // destructor releases the stored references.
  icons_.emplace(button, icon);
  return icon;
}

void CPodView::DrawIcon(CDC* dc, CPod* button, const RECT& cell) {
  CorvelURLObject* icon = IconOf(button);
  if (!icon) return;
  const int centreX = (cell.left + cell.right) / 2;
  const int centreY = (cell.top + cell.bottom) / 2;
  // A 27 wide button at (1, 2) arrives here as {2, 3, 27, 28}, which puts the icon at (6, 7). A
  // menu button reaches to 38, and its larger offset gives x 6 as well, leaving the arrow free.
  // Pressing the main part moves the icon by one pixel each way.
  POINT at{centreX - (button->IsMenuButton() ? 14 : 8), centreY - 8};
  const bool mainPressed = button->paintState == 2 && button->pressedPart != kPartArrow;
  if (mainPressed) at.x += 1, at.y += 1;
  SIZE size = icon->GetSize();
  // Only the destination is limited to 18 pixels, while the source stays the whole icon. A smaller
  // icon keeps its own size.
  size.cx = size.cx > kIconSize ? kIconSize : size.cx;
  size.cy = size.cy > kIconSize ? kIconSize : size.cy;
  const RECT dest{at.x, at.y, at.x + size.cx, at.y + size.cy};
  dc->FillSolidRect(&dest, GetAppColor(button->paintState == 2 ? kHighlightColour : kFaceColour));
  const SIZE whole = icon->GetSize();
  const RECT source{0, 0, whole.cx, whole.cy};
  icon->Draw(dc, &dest, &source, FALSE);
}

void CPodView::DrawRadioButton(CDC* dc, CPod* button, const RECT& cell) {
  MeasureLabel(button);
  dc->FillSolidRect(&cell, GetAppColor(kFaceColour));
  if (!radioPainter_ || !radioPainter_->m_hWnd) return;
  RECT face = cell;
  int sides = 0;
  const int place = button->info ? button->info->radioPosition : kRadioNone;
  // The outer side gives up the 4 pixels that ButtonRect added. A first button's cell {1, 6, 54,
  // 27} leaves the face {5, 6, 54, 27}; a last one's leaves {1, 6, 50, 27}.
  if (place == kRadioFirst) face.left += 4, sides = kRoundLeft;
  if (place == kRadioLast) face.right -= 4, sides = kRoundRight;
  UIFontTable& fonts = UIFontTable::Instance();
  if (!fonts.IsInitialized()) fonts.Initialize();
  if (CFont* font = fonts.GetFont(4, 0))
    radioPainter_->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), FALSE);
  radioPainter_->SetCaption(button->info ? button->info->label.GetString() : u"", 0);
  // One painter serves all radio buttons, so font, caption, check and sides are set again before
  // each drawing.
  radioPainter_->checked = button->checked;
  radioPainter_->SetRoundedSides(sides);
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&cell);
  radioPainter_->Paint(dc, face, button->checked, !button->enabled);
  dc->RestoreDC(saved);
}

// Separators return early; the other kinds go on to the greying at the end.
void CPodView::DrawButton(CDC* dc, CPod* button) {
  RECT cell = ButtonRect(button);
  if (button->IsRadioButton()) {
    DrawRadioButton(dc, button, cell);
  } else if (button->isSeparator) {
    const int x = (cell.left + cell.right) / 2;
    dc->FillSolidRect(x, cell.top + 2, 1, cell.bottom - cell.top - 3, GetAppColor(kShadowColour));
    dc->FillSolidRect(x + 1, cell.top + 2, 1, cell.bottom - cell.top - 3, GetAppColor(kHighlightColour));
    return;
  } else {
    dc->FillSolidRect(&cell, GetAppColor(kFaceColour));
    InflateRect(&cell, -1, -1);
    const bool menu = button->IsMenuButton();
    if (button->paintState == 1) {
      RaisedEdge(dc, cell);
      if (button->HasCurrent()) SplitDivider(dc, cell);
    } else if (button->paintState == 2) {
      RaisedEdge(dc, cell);
      RECT part = cell;
      // Only the pressed half of an enabled menu button sinks. When the current item is disabled,
      // the whole cell does.
      if (menu && button->enabled) {
        if (button->pressedPart == kPartArrow) {
          part.left = cell.right - kSplitArrowWidth;
        } else {
          part.right = cell.right - kSplitArrowWidth;
        }
      }
      // Clipping keeps the sunken edge within its half, and the saved state is restored so that
      // later drawing is not cut.
      const int saved = dc->SaveDC();
      dc->IntersectClipRect(&part);
      SunkenEdge(dc, part);
      dc->RestoreDC(saved);
      if (button->HasCurrent()) SplitDivider(dc, cell);
    }
    if (button->HasIcon()) DrawIcon(dc, button, cell);
    if (menu) {
      const int y = (cell.top + cell.bottom) / 2 + (button->paintState == 2 && button->pressedPart == kPartArrow);
      // Rows of 5, 3 and 1 pixels, each starting one further right, form a triangle pointing down.
      // It sits one pixel lower while the arrow is pressed.
      for (int row = 0; row < 3; ++row) dc->FillSolidRect(cell.right - 8 + row, y + row, 5 - 2 * row, 1, RGB(0, 0, 0));
    }
  }
  if (button->enabled) {
    button->enabledPainted = true;
    return;
  }
  button->enabledPainted = false;
  RECT grey = ButtonRect(button);
  // With the menu still usable, the arrow part stays clear and only the main part is greyed.
  if (button->IsMenuButton() && button->menuEnabled) grey.right -= kSplitArrowWidth;
  Hatch(dc, grey, GetAppColor(kFaceColour));
}

void CPodView::PaintButtons(CDC* dc, const RECT& client) {
  RECT background = client;
  background.bottom += 5;
  PanelBackground(dc, background, !(frame_ && frame_->UsesTabs()));
  CPodList* category = doc_ ? doc_->ActiveCategory() : nullptr;
  const bool empty = !category || category->ButtonCount() == 0;
  // The link shows only while there are no buttons. Its visibility is compared first, so that
  // painting does not call ShowWindow each time.
  if (helpLink_ && helpLink_->m_hWnd && (::IsWindowVisible(helpLink_->m_hWnd) != 0) != empty)
    helpLink_->ShowWindow(empty ? SW_SHOW : SW_HIDE);
  if (!category) return;
  for (int i = 0; i < category->ButtonCount(); ++i) {
    CPod* button = category->Button(i);
    // Recorded for hidden buttons too, so the note matches what this pass showed.
    button->shownPainted = button->shown;
    if (button->shown) DrawButton(dc, button);
  }
}

void CPodView::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  CBufferDC buffer(SIZE{client.right, client.bottom}, &dc);
  // Without a valid buffer the view paints straight to the window, and the final copy is skipped.
  CDC* target = buffer.IsValid() ? static_cast<CDC*>(&buffer) : &dc;
  PushAppPalette(target);
  PaintButtons(target, client);
  PopAppPalette(target);
  if (buffer.IsValid()) buffer.BlitTo(&dc, client);
}

void PodMainView::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  CBufferDC buffer(SIZE{client.right, client.bottom}, &dc);
  CDC* target = buffer.IsValid() ? static_cast<CDC*>(&buffer) : &dc;
  // This view has no buttons, so the themed background is all it draws.
  ThemeFillPanelBackground(target, client, POINT{0, 0});
  if (buffer.IsValid()) buffer.BlitTo(&dc, client);
}
