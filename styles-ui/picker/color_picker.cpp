/*
 * Runs the colour popup as a modal dialog that holds the mouse capture, so it can follow the mouse
 * beyond its own window and does its own hit testing. OnInitDialog attaches and places the
 * controls before it takes the capture. Moves over the grid frame a cell, and moves outside the
 * popup sample the screen; ClickAt turns a position into a result, which EndDialog returns as a
 * colour or IDCANCEL. The palette, its row count and the web-safe switch live in the shared picker
 * state, which the popup reads again after a menu command.
 */
#include "styles-ui/picker/color_picker.h"

#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/color_font_dialogs.h"
#include "platform/gdi/sys_colors.h"
#include "platform/menu/menu.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/rect.h"
#include "platform/win/windows/window_pos.h"
#include "shell/controls/buttons/button_store_pictures.h"
#include "shell/controls/buttons/color_button.h"
#include "styles-ui/picker/color_palettes.h"
#include "styles-ui/picker/palette_state.h"
#include "styles-ui/picker/picker_grid.h"

namespace {

constexpr int kSystemDialogImage = 6266;
constexpr int kNoColorImage = 6267;
constexpr int kPaletteMenuImage = 6269;
constexpr int kPaletteMenuPressedImage = 6270;
// Pure red, since a COLORREF keeps red in its low byte.
constexpr COLORREF kImageKeyColour = 255;
constexpr int kNoColorText = 14201;
constexpr int kSystemDialogText = 14203;
constexpr int kPreviewSize = 17;
constexpr int kButtonGap = 5;
// Space on the system dialog button clicks here, over that button.
constexpr POINT kSystemDialogKeyClick{180, 15};

void SetPictures(CButtonBitmapMasked& button, int normal, int pressed) {
  if (SetButtonStorePictures(button, normal, pressed, 0, kImageKeyColour)) button.AutoSize();
}

CString ColourText(COLORREF colour) {
  CString text;
  text.Format(u"#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

// GetWindowRect answers in screen coordinates, while hit tests and child placement use the
// parent's client coordinates, so both corners are converted.
RECT ChildRect(const CWnd& parent, const CWnd& child) {
  RECT rect;
  ::GetWindowRect(child.m_hWnd, &rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  parent.ScreenToClient(&corners[0]);
  parent.ScreenToClient(&corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

BEGIN_MESSAGE_MAP(CColorPicker::Preview, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CColorPicker::Preview::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  // The mask drops the flag byte and leaves a plain RGB value for the fill.
  dc.FillSolidRect(&client, colour & 0x00FFFFFF);
}

BEGIN_MESSAGE_MAP(CColorPicker, CDialog)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CColorPicker::CColorPicker(CPalette*, COLORREF current, COLORREF* customColors, CWnd* parent)
    : CDialog(kTemplate, parent),
      current_(current),
      customColors_(customColors ? customColors : CColorDialog::GetSavedCustomColors()) {
  PreparePickerPalette();
}

void CColorPicker::SetPaletteFile(const CString& path) { SharedPickerPalette().paletteFile = path; }

void CColorPicker::SetAnchor(int x, int y) { anchor_ = POINT{x, y}; }

int CColorPicker::GetPopupWidth() const { return SharedPickerPalette().PopupWidth(); }

int CColorPicker::GetPopupHeight() const { return SharedPickerPalette().PopupHeight(); }

COLORREF CColorPicker::Shown(COLORREF colour) const {
  return SharedPickerPalette().webSafe ? WebSafeSnap(colour) : colour;
}

BOOL CColorPicker::OnInitDialog() {
  CDialog::OnInitDialog();
  hoverText_.SubclassDlgItem(kHoverText, this);
  preview_.SubclassDlgItem(kPreview, this);
  systemDialogButton_.SubclassDlgItem(kSystemDialogButton, this);
  noColorButton_.SubclassDlgItem(kNoColorButton, this);
  paletteButton_.SubclassDlgItem(kPaletteMenuButton, this);
  // The pictures can resize the buttons, so they are set before PlaceControls measures them.
  SetPictures(systemDialogButton_, kSystemDialogImage, 0);
  SetPictures(noColorButton_, kNoColorImage, 0);
  SetPictures(paletteButton_, kPaletteMenuImage, kPaletteMenuPressedImage);
  paletteButton_.SetMenu(this, kPaletteMenu, 0, false);
  PlaceControls();
  FindCurrentCell();
  ShowCurrent();
  // Without the capture, moves outside the popup would not arrive and no screen colour could be
  // sampled.
  SetCapture();
  openedAt_ = GetTickCount();
  return TRUE;
}

// Lays the strip out from the right edge inwards, and the hover text gets what is left. With a
// client width of 200 and buttons 20 wide, the menu button starts at 180, the system dialog button
// at 155 and the no-colour button at 135; the text starts at 25 and is 110 wide.
void CColorPicker::PlaceControls() {
  RECT window;
  RECT client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // A client rectangle starts at 0, so its right and bottom are its size. The difference is the
  // window's border, added back below because SetWindowPos takes the outer size.
  const int frameX = (window.right - window.left) - client.right;
  const int frameY = (window.bottom - window.top) - client.bottom;
  const int width = GetPopupWidth();
  SetWindowPos(nullptr, anchor_.x, anchor_.y, width + frameX, GetPopupHeight() + frameY, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT menu = ChildRect(*this, paletteButton_);
  const int menuWidth = menu.right - menu.left;
  paletteButton_.SetWindowPos(nullptr, width - menuWidth, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const RECT system = ChildRect(*this, systemDialogButton_);
  const int systemLeft = width - menuWidth - kButtonGap - (system.right - system.left);
  systemDialogButton_.SetWindowPos(nullptr, systemLeft, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const RECT none = ChildRect(*this, noColorButton_);
  const int noneLeft = systemLeft - (none.right - none.left);
  noColorButton_.SetWindowPos(nullptr, noneLeft, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  preview_.SetWindowPos(nullptr, 3, 3, kPreviewSize, kPreviewSize, SWP_NOZORDER);
  const int textLeft = 3 + kPreviewSize + kButtonGap;
  hoverText_.SetWindowPos(nullptr, textLeft, 5, noneLeft - textLeft, 14, SWP_NOZORDER);
}

void CColorPicker::OnPaint() {
  CPaintDC dc(this);
  const PickerPalette& palette = SharedPickerPalette();
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(0, 0, client.right, kPickerStripHeight, GetSysColor(COLOR_BTNFACE));
  // This black is the background around the cells, and SelectCell uses the same colour to remove a
  // frame.
  dc.FillSolidRect(0, kPickerStripHeight, client.right, client.bottom - kPickerStripHeight, RGB(0, 0, 0));
  for (int i = 0; i < static_cast<int>(palette.colours.size()); ++i) {
    const RECT square = PickerCellSquare(i);
    dc.FillSolidRect(&square, palette.CellColor(i));
  }
  CBrush black;
  black.CreateSolidBrush(RGB(0, 0, 0));
  // One pixel around the preview, which covers 3 to 19 both ways while the frame runs along 2 and
  // 20.
  const RECT previewFrame{2, 2, 3 + kPreviewSize + 1, 3 + kPreviewSize + 1};
  dc.FrameRect(&previewFrame, &black);
  CBrush white;
  white.CreateSolidBrush(RGB(255, 255, 255));
  for (const int cell : {currentCell_, hoverCell_}) {
    if (cell < 0) continue;
    const RECT frame = PickerCellFrame(cell);
    dc.FrameRect(&frame, &white);
  }
}

// Draws straight to the window, outside WM_PAINT, so moving between cells needs no repaint.
// OnPaint has to draw the same white frames, or they would be lost at the next one.
void CColorPicker::DrawCellFrame(int cell, COLORREF colour) {
  if (cell < 0 || !m_hWnd) return;
  CClientDC dc(this);
  CBrush brush;
  brush.CreateSolidBrush(colour);
  const RECT frame = PickerCellFrame(cell);
  dc.FrameRect(&frame, &brush);
}

void CColorPicker::ShowHover(const CString& text, COLORREF colour) {
  hoverText_.SetWindowText(text);
  preview_.colour = colour;
  // No erase is needed, as Preview::OnPaint fills its whole client area.
  preview_.Invalidate(FALSE);
}

void CColorPicker::ShowCurrent() {
  if (current_ & kNoColorFlag) {
    ShowHover(LookupNumberedString(kNoColorText), GetSysColor(COLOR_BTNFACE));
  } else {
    ShowHover(ColourText(Shown(current_)), Shown(current_));
  }
}

// A cell of -1 means none: the old frame goes, and the caller sets the text and preview.
void CColorPicker::SelectCell(int cell) {
  if (cell == hoverCell_) return;
  // The current colour's cell keeps its white frame when the mouse leaves it.
  DrawCellFrame(hoverCell_, hoverCell_ == currentCell_ ? RGB(255, 255, 255) : RGB(0, 0, 0));
  hoverCell_ = cell;
  if (cell < 0) return;
  DrawCellFrame(cell, RGB(255, 255, 255));
  const COLORREF colour = SharedPickerPalette().CellColor(cell);
  ShowHover(ColourText(colour), colour);
}

// Tests the client area, so the window's own border counts as outside.
bool CColorPicker::InPopup(POINT point) const {
  RECT client;
  GetClientRect(&client);
  return ::PtInRect(&client, point) != 0;
}

// Under the capture, mouse messages go to the dialog and not to its buttons, so the button is
// found by its rectangle. 0 stands for no button.
int CColorPicker::ButtonAt(POINT point) const {
  for (const CWnd* button : {static_cast<const CWnd*>(&paletteButton_), static_cast<const CWnd*>(&systemDialogButton_),
                             static_cast<const CWnd*>(&noColorButton_)}) {
    const RECT rect = ChildRect(*this, *button);
    if (::PtInRect(&rect, point)) return ::GetDlgCtrlID(button->m_hWnd);
  }
  return 0;
}

void CColorPicker::OnMouseMove(UINT, CPoint point) {
  const POINT at{point.x, point.y};
  if (!InPopup(at)) {
    eyedropper_.Begin();
    POINT screen = at;
    ClientToScreen(&screen);
    HTMLColor colour{};
    ScreenColorSampler::PickScreenColor(screen.x, screen.y, &colour);
    // Kept because a click outside the popup returns this sample and does not read the screen
    // again.
    sampled_ = Shown(RGB(colour.red, colour.green, colour.blue));
    ShowHover(ColourText(sampled_), sampled_);
    return;
  }
  eyedropper_.End();
  if (!InStrip(at)) {
    SelectCell(PickerCellAt(at, SharedPickerPalette().rows));
    return;
  }
  SelectCell(-1);
  switch (ButtonAt(at)) {
    case kNoColorButton: ShowHover(LookupNumberedString(kNoColorText), GetSysColor(COLOR_BTNFACE)); break;
    case kSystemDialogButton: ShowHover(LookupNumberedString(kSystemDialogText), Shown(current_)); break;
    default: ShowCurrent();
  }
}

// The menu opens on the press; ClickAt does nothing for the release over the same button.
void CColorPicker::OnLButtonDown(UINT, CPoint point) {
  if (ButtonAt(POINT{point.x, point.y}) == kPaletteMenuButton) DropPaletteMenu();
}

void CColorPicker::OnLButtonUp(UINT, CPoint point) {
  // The release of the click that opened the popup.
  if (GetTickCount() - openedAt_ < kOpeningClickTime) return;
  ClickAt(POINT{point.x, point.y});
}

// The position decides the outcome: outside gives the sampled colour, a filled cell its own
// colour, and a free part of the strip cancels. A cell past the last colour and the palette menu
// button leave the popup open.
void CColorPicker::ClickAt(POINT at) {
  const PickerPalette& palette = SharedPickerPalette();
  if (!InPopup(at)) {
    eyedropper_.End();
    EndDialog(static_cast<int>(Picked(sampled_)));
  } else if (!InStrip(at)) {
    const int cell = PickerCellAt(at, palette.rows);
    // The cells past the last colour hold none.
    if (cell < static_cast<int>(palette.colours.size())) EndDialog(static_cast<int>(Picked(palette.CellColor(cell))));
  } else if (ButtonAt(at) == kNoColorButton) {
    // The result below is still current_, so this flag is what marks the choice of no colour.
    noColorChosen_ = true;
    EndDialog(static_cast<int>(current_));
  } else if (ButtonAt(at) == kSystemDialogButton) {
    RunSystemDialog();
  } else if (ButtonAt(at) != kPaletteMenuButton) {
    EndDialog(IDCANCEL);
  }
}

void CColorPicker::RunSystemDialog() {
  // The capture is given up and the popup hidden before the system dialog opens, so that it can
  // have the mouse. The popup does not come back: cancelling there cancels here too.
  ReleaseCapture();
  ShowWindow(SW_HIDE);
  CColorDialog dialog(current_ & 0x00FFFFFF, CC_FULLOPEN | CC_RGBINIT, GetParent());
  // The dialog edits a copy, so cancelling leaves the caller's colours unchanged. customColors_
  // must point to at least 16 entries that are still alive at this point.
  COLORREF custom[16];
  for (int i = 0; i < 16; ++i) custom[i] = customColors_[i];
  dialog.m_cc.lpCustColors = custom;
  const bool chosen = dialog.DoModal() == IDOK;
  if (chosen)
    for (int i = 0; i < 16; ++i) customColors_[i] = custom[i];
  EndDialog(chosen ? static_cast<int>(Picked(dialog.GetColor())) : IDCANCEL);
}

void CColorPicker::DropPaletteMenu() {
  HMENU menu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kPaletteMenu));
  HMENU popup = menu ? ::GetSubMenu(menu, 0) : nullptr;
  if (popup) {
    const PickerPalette& palette = SharedPickerPalette();
    ::CheckMenuItem(popup, kPaletteWebSafeToggle, MF_BYCOMMAND | (palette.webSafe ? MF_CHECKED : MF_UNCHECKED));
    if (palette.id > 0) ::CheckMenuItem(popup, static_cast<UINT>(palette.id), MF_BYCOMMAND | MF_CHECKED);
    paletteButton_.TrackMenu(popup);
  }
  if (menu) ::DestroyMenu(menu);
  // Tracking a menu takes the mouse capture away, so it is claimed again.
  SetCapture();
}

BOOL CColorPicker::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // The range test relies on the palette commands and the web-safe toggle having consecutive ids,
  // 32421 to 32426.
  if (id >= kPaletteColorCubes && id <= kPaletteWebSafeToggle) {
    ApplyPaletteMenuCommand(id);
    return TRUE;
  }
  if (id == kNoColorButton && HIWORD(wParam) == BN_CLICKED) {
    ClickNoColorButton();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Sends a point 5 pixels inside the button through ClickAt, so keyboard and mouse share one path.
// The button must be more than 5 pixels wide and high for the hit test to find it.
void CColorPicker::ClickNoColorButton() {
  const RECT none = ChildRect(*this, noColorButton_);
  ClickAt(POINT{none.left + 5, none.top + 5});
}

// The first match wins where a palette repeats a colour: black fills many cells of the colour
// cubes and gives cell 0. The result is -1 for no colour or no match.
void CColorPicker::FindCurrentCell() {
  currentCell_ = -1;
  if (current_ & kNoColorFlag) return;
  const PickerPalette& palette = SharedPickerPalette();
  for (int i = 0; i < static_cast<int>(palette.colours.size()); ++i) {
    if (palette.CellColor(i) == (current_ & 0x00FFFFFF)) {
      currentCell_ = i;
      return;
    }
  }
}

void CColorPicker::ApplyPaletteMenuCommand(int id) {
  // Copied first, because the command changes the shared palette. Only a different row count calls
  // for a new layout.
  const int rows = SharedPickerPalette().rows;
  if (ApplyPaletteCommand(id) == PaletteChange::kNone) return;
  if (SharedPickerPalette().rows != rows) PlaceControls();
  // The old index referred to a cell of the previous palette, so hovering starts afresh.
  hoverCell_ = -1;
  FindCurrentCell();
  Invalidate(TRUE);
}

// Sees keys before the normal dialog handling; returning TRUE keeps a handled key from going any
// further.
BOOL CColorPicker::PreTranslateMessage(MSG* message) {
  const HWND focus = ::GetFocus();
  if (message->message == WM_KEYDOWN && message->wParam == VK_SPACE && focus == systemDialogButton_.m_hWnd) {
    // The point is fixed, so a change to the layout in PlaceControls must keep the button under
    // it.
    ClickAt(kSystemDialogKeyClick);
    return TRUE;
  }
  if (message->message == WM_KEYUP && focus == noColorButton_.m_hWnd) {
    ClickNoColorButton();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(message);
}
