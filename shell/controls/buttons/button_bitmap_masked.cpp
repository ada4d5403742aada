/*
 * Draws and runs an owner-drawn button whose look is worked out afresh at each paint from a few
 * state fields. Mouse, key and idle handlers change checked, hovering and pressedInside, then call
 * Repaint; the resulting draw request reaches DrawItem, which sets up a surface and calls Paint.
 * StateIndex folds press, check, hover and disabled into one number that chooses the face. Setters
 * that affect the size go through AutoSize, which does nothing until the window exists. The
 * held-button flag is shared by all masked buttons.
 */
#include "shell/controls/buttons/button_bitmap_masked.h"

#include <algorithm>
#include <cstring>

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/services/theme_drawing.h"
#include "shell/controls/shared/pointer_state.h"

namespace {

constexpr DWORD kExTransparent = 0x00000020;  // WS_EX_TRANSPARENT
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Set while the left button is down on any masked button: hover then stays
// as it is, so that dragging off one button does not light up another.
bool leftButtonHeld = false;

bool Themed() { return IsXPThemeActive() == 2; }

// Gives the thickness for layout and for shrinking the content in DrawFrame. Styles 4, 5 and 6,
// and numbers outside the known range, fall to 2.
int FrameThickness(int style) {
  switch (style) {
    case 0: return 0;
    case 1:
    case 3: return 1;
    case 2:
    case 7: return 3;
    default: return 2;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CButtonBitmapMasked, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_LBUTTONDBLCLK, OnDoubleClick)
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_MESSAGE(WM_ENABLE, OnEnable)
END_MESSAGE_MAP()

CButtonBitmapMasked::CButtonBitmapMasked(CWnd* notify)
    : backgroundColor(GetSysColor(COLOR_BTNFACE)), notifyWindow(notify) {
  DetectDialogParent(notify);
  // Set directly, not through SetButtonStyle, so frameWidth and frameHeight keep their initial 1
  // even when the theme makes this style 6.
  style = Themed() ? 6 : 1;
  AutoSize();
}

CButtonBitmapMasked::~CButtonBitmapMasked() {
  // The registration was made with this object as its handler, so it has to end before the object
  // does.
  if (idleRegistration) RemoveIdleHandler(idleRegistration);
  idleRegistration = 0;
}

bool CButtonBitmapMasked::AnyButtonHeld() { return leftButtonHeld; }

BOOL CButtonBitmapMasked::Create(LPCTSTR text, DWORD windowStyle, const RECT& rect, CWnd* parent, UINT id) {
  DetectDialogParent(parent);
  return CButton::Create(text, windowStyle, rect, parent, id);
}

BOOL CButtonBitmapMasked::PreCreateWindow(CREATESTRUCT& cs) {
  // The button type is a number in the low bits, not a set of flags, so it must be cleared first:
  // BS_GROUPBOX (7) combined with BS_OWNERDRAW (11) would give 15. Owner drawing is what brings
  // DrawItem into play.
  cs.style = (cs.style & ~static_cast<DWORD>(BS_TYPEMASK | BS_BITMAP)) | BS_OWNERDRAW;
  return CButton::PreCreateWindow(cs);
}

void CButtonBitmapMasked::DetectDialogParent(CWnd* window) {
  for (CWnd* w = window; w && w->m_hWnd; w = w->GetParent()) {
    // FromHandlePermanent finds the program's own window object. A temporary wrapper would be a
    // plain CWnd, and the cast could not recognise a dialog from it.
    if (dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(w->m_hWnd))) {
      captureHover = 1;
      return;
    }
  }
}

BOOL CButtonBitmapMasked::SetImages(CorvelURLObject* normal, CorvelURLObject* pressed, CorvelURLObject* disabled,
                                    CorvelURLObject* hot) {
  // The other three pictures and the button's size stay as they were in this case.
  if (!normal) {
    normalImage.SetImage(nullptr);
    return FALSE;
  }
  normalImage.SetImage(normal);
  pressedImage.SetImage(pressed);
  disabledImage.SetImage(disabled);
  hotImage.SetImage(hot);
  AutoSize();
  return TRUE;
}

void CButtonBitmapMasked::SetCaption(LPCTSTR text, int placement) {
  caption = text ? text : u"";
  captionPlacement = placement;
  AutoSize();
}

void CButtonBitmapMasked::SetMargins(int left, int top, int right, int bottom) {
  marginLeft = left;
  marginTop = top;
  marginRight = right;
  marginBottom = bottom;
  AutoSize();
}

// The value decides where Paint takes the face colour from: 1 uses the button's own background and
// hover colours, and other values keep the one from GetAppColors. The checked look can still
// replace either.
void CButtonBitmapMasked::SetStateValue(int value) {
  backgroundMode = value;
  AutoSize();
}

void CButtonBitmapMasked::SetButtonStyle(int requested) {
  style = Themed() && requested == 1 ? 6 : requested;
  // The thickness follows the requested style, not the stored one. Under a theme, a request for 1
  // stores style 6 with thickness 1, while a request for 6 gives 2. A number above 7 keeps the
  // previous thickness.
  if (requested <= 7) frameWidth = frameHeight = FrameThickness(requested);
  AutoSize();
}

void CButtonBitmapMasked::SetBackgroundColor(COLORREF colour) {
  backgroundColor = colour;
  // A separate flag is needed because any colour value, black (0) included, is a valid choice.
  // While it is unset, Paint follows the system face colour.
  backgroundColorSet = 1;
}

void CButtonBitmapMasked::SetHoverBackgroundColor(COLORREF colour) {
  hoverBackgroundColor = colour;
  hoverBackgroundSet = 1;
}

void CButtonBitmapMasked::SetHoverTextColor(COLORREF colour) {
  hoverTextColor = colour;
  hoverTextSet = 1;
}

void CButtonBitmapMasked::SetTextColor(COLORREF colour) {
  textColor = colour;
  textColorSet = 1;
}

void CButtonBitmapMasked::SetTransparent(BOOL on) {
  transparent = on;
  if (on && m_hWnd) ModifyStyleEx(0, kExTransparent);
  Repaint();
}

void CButtonBitmapMasked::SetRoundedSides(int bits) {
  roundedSides = bits;
  Repaint();
}

void CButtonBitmapMasked::SetCheck(BOOL state) {
  const bool changed = state != checked;
  if (changed) {
    checked = state;
    if (m_hWnd) SendMessage(BM_SETCHECK, static_cast<WPARAM>(state));
  }
  const bool stickyToolbarButton = (latch || IsMenuButton()) && style == 6;
  // A sticky toolbar button shows hot exactly while it is not checked.
  if (stickyToolbarButton && !Themed()) hovering = !state;
  // A sticky toolbar button is repainted even when the state is unchanged, since hovering may just
  // have been altered above.
  if (changed || stickyToolbarButton) Repaint();
}

void CButtonBitmapMasked::Repaint() {
  if (!m_hWnd) return;
  if (transparent) {
    if (CWnd* parent = GetParent()) {
      RECT under;
      GetWindowRect(&under);
      POINT corners[2] = {{under.left, under.top}, {under.right, under.bottom}};
      parent->ScreenToClient(&corners[0]);
      parent->ScreenToClient(&corners[1]);
      const RECT area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
      parent->InvalidateRect(&area, TRUE);
    }
  }
  Invalidate(TRUE);
}

// DT_CALCRECT makes DrawText size the box without drawing. The format and font must match those
// Paint uses, or the caption would not fit the space measured for it. wrapWidth matters only with
// noAutoSize set, as a single line ignores it.
SIZE CButtonBitmapMasked::MeasureCaption(CDC* dc, int wrapWidth) const {
  RECT box{0, 0, wrapWidth, 0};
  const UINT format = DT_CALCRECT | DT_CENTER | (noAutoSize ? DT_WORDBREAK : DT_SINGLELINE);
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  const HGDIOBJ old = font ? dc->SelectObject(font) : nullptr;
  dc->DrawText(caption, caption.GetLength(), &box, format);
  if (old) dc->SelectObject(old);
  return SIZE{box.right - box.left, box.bottom - box.top};
}

SIZE CButtonBitmapMasked::CaptionSize() {
  LOGFONTW font{};
  const HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  if (handle) ::GetObject(handle, sizeof font, &font);
  // The font is compared by its description and not by its handle, because GDI can give a freed
  // handle to a different font. The negative width stands for a caption not measured yet, and font
  // starts zeroed so that the byte comparison is well defined.
  if (measuredSize.cx < 0 || measuredCaption != caption || measuredWithFont != (handle != nullptr) ||
      std::memcmp(&measuredFont, &font, sizeof font) != 0) {
    CClientDC dc(this);
    measuredSize = MeasureCaption(&dc, 0);
    measuredCaption = caption;
    measuredWithFont = handle != nullptr;
    measuredFont = font;
  }
  return measuredSize;
}

// Fits the window to picture, caption, frame and margins, keeping its position. A 16 x 16 picture
// beside a 40 x 13 caption, with gaps of 3, frame 1 and no margins, gives 16 + 6 + 40 + 2 = 64 by
// 16 + 2 = 18. With the caption below, it gives 40 + 2 = 42 by 32 + 6 + 2 = 40.
void CButtonBitmapMasked::AutoSize() {
  if (noAutoSize || !m_hWnd) return;
  int w = normalImage.width, h = normalImage.height;
  if (!caption.IsEmpty()) {
    const SIZE text = CaptionSize();
    const int t = text.cx;
    if (captionPlacement == 2) {
      w = std::max(normalImage.width, t);
      h = normalImage.height > 0 ? 2 * normalImage.height + 2 * gapY : 2 * normalImage.height;
    } else {
      w = normalImage.width > 0 ? normalImage.width + 2 * gapX + t : normalImage.width + t;
    }
    // A caption without a picture, or beside a smaller one, is as high as
    // its line.
    h = std::max<int>(h, text.cy);
  }
  SetWindowPos(nullptr, 0, 0, w + 2 * frameWidth + marginLeft + marginRight,
               h + 2 * frameHeight + marginTop + marginBottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

// A check counts as down only for toggle, latch and menu buttons. The disabled case looks at the
// press alone: a checked latch button answers 4, or 2 while hovering, but 0 once disabled.
int CButtonBitmapMasked::StateIndex(BOOL pressed, BOOL disabled) const {
  const bool down = pressed || (checked && (toggle || latch || IsMenuButton()));
  if (disabled) return pressed ? 6 : 0;
  if (hovering) return down ? 2 : 3;
  return down ? 4 : 1;
}

void CButtonBitmapMasked::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* target = CDC::FromHandle(item->hDC);
  const BOOL pressed = (item->itemState & ODS_SELECTED) != 0;
  const BOOL disabled = (item->itemState & ODS_DISABLED) != 0;
  CWnd* parent = GetParent();
  if (transparent && parent) {
    // The parent's background under the button, then the button over it.
    CClientDC parentDC(parent);
    RECT parentClient;
    parent->GetClientRect(&parentClient);
    CDC memory;
    memory.CreateCompatibleDC(&parentDC);
    CBitmap bitmap;
    // The bitmap covers the parent's whole client area because the parent erases in its own client
    // coordinates. Only the part under the button is copied out afterwards.
    bitmap.CreateCompatibleBitmap(&parentDC, parentClient.right, parentClient.bottom);
    CBitmap* old = memory.SelectObject(&bitmap);
    parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.m_hDC));
    RECT under;
    GetWindowRect(&under);
    POINT corner{under.left, under.top};
    parent->ScreenToClient(&corner);
    target->BitBlt(item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left,
                   item->rcItem.bottom - item->rcItem.top, &memory, corner.x, corner.y, SRCCOPY);
    // The bitmap is destroyed before the memory DC, being declared after it, and GDI does not
    // delete a bitmap that is still selected into a DC.
    memory.SelectObject(old);
    Paint(target, item->rcItem, pressed, disabled);
  } else {
    // Painting in a buffer and copying once avoids flicker. When no buffer can be had, the button
    // is drawn directly.
    CBufferDC buffer(this, target);
    if (buffer.IsValid()) {
      Paint(&buffer, item->rcItem, pressed, disabled);
      buffer.BlitTo(target, item->rcItem);
    } else {
      Paint(target, item->rcItem, pressed, disabled);
    }
  }
  // The focus rectangle is drawn by inverting pixels, so it has to come after the finished face is
  // on the target.
  if (item->itemState & ODS_FOCUS) {
    RECT focus{item->rcItem.left + 1, item->rcItem.top + 1, item->rcItem.right - 2, item->rcItem.bottom - 2};
    target->DrawFocusRect(&focus);
  }
}

void CButtonBitmapMasked::FillStyle7Face(CDC* dc, const RECT& rect, COLORREF face, BOOL down) {
  const RECT r{rect.left + 1, rect.top + 1, rect.right - ((roundedSides & 2) ? 3 : 2), rect.bottom - 3};
  // Pressed and hovering faces use the same two colours in opposite order, and down is tested
  // first, so a press wins over hover.
  const COLORREF darkened = BlendColor(face, kBlack, 10);
  if (down) {
    ThemeFillGradient(dc, &r, darkened, kWhite, TRUE);
  } else if (hovering) {
    ThemeFillGradient(dc, &r, kWhite, darkened, TRUE);
  } else if (dc->GetDeviceCaps(BITSPIXEL) <= 8) {
    dc->FillSolidRect(&r, face);
  } else {
    // The middle band takes the remainder of the division. For a face from 1 to 30, third is 29 /
    // 3 = 9, and the bands run 1 to 10, 10 to 21 and 21 to 30.
    const int third = (r.bottom - r.top) / 3;
    const RECT top{r.left, r.top, r.right, r.top + third};
    const RECT middle{r.left, top.bottom, r.right, r.bottom - third};
    const RECT bottom{r.left, middle.bottom, r.right, r.bottom};
    ThemeFillGradient(dc, &top, BlendColor(face, kWhite, 50), face, TRUE);
    dc->FillSolidRect(&middle, face);
    ThemeFillGradient(dc, &bottom, face, darkened, TRUE);
  }
}

// Draws the frame and shrinks rect to the area inside it, which Paint then uses for the content.
// Styles 0 and 6 return early and leave rect whole.
void CButtonBitmapMasked::DrawFrame(CDC* dc, RECT& rect, const ButtonColors& c, BOOL down, BOOL disabled) {
  switch (style) {
    case 0: return;
    case 1: DrawRaisedFrame(dc, rect, c, down); break;
    case 3: dc->Draw3dRect(&rect, c.highlight, c.highlight); break;
    case 4: {
      DrawRaisedFrame(dc, rect, c, down);
      // RECT's right and bottom lie just outside, hence the - 1. Three pixels at each corner are
      // painted over with the background colour, which makes the frame look rounded.
      const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
      for (POINT p : {POINT{l, t}, POINT{l + 1, t}, POINT{l, t + 1}, POINT{r, t}, POINT{r - 1, t}, POINT{r, t + 1},
                      POINT{l, b}, POINT{l + 1, b}, POINT{l, b - 1}, POINT{r, b}, POINT{r - 1, b}, POINT{r, b - 1}})
        dc->FillSolidRect(p.x, p.y, 1, 1, backgroundColor);
      break;
    }
    case 5:
      if (Themed()) {
        DrawThemedPushFace(dc, rect, c,
                           down                    ? kThemedPushPressed
                           : hovering && !disabled ? kThemedPushHot
                                                   : kThemedPushNormal);
      } else {
        RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        const COLORREF light = GetSysColor(COLOR_3DLIGHT);
        if (down) {
          dc->Draw3dRect(&rect, kBlack, c.highlight);
          dc->Draw3dRect(&inner, c.shadow, light);
        } else {
          dc->Draw3dRect(&rect, c.highlight, kBlack);
          dc->Draw3dRect(&inner, light, c.shadow);
        }
      }
      break;
    case 6: DrawToolbarButtonFace(dc, &rect, StateIndex(down, disabled)); return;
    case 7: {
      const COLORREF* theme = ThemeGetColors();
      const COLORREF colours[3] = {theme[kThemeLightFace], theme[kThemeWhite], theme[kThemeDarkWorkspace]};
      for (int k = 0; k < 3; ++k) {
        // The three frames are equal in size and each lies one pixel further up and left, over the
        // one before. For a 40 x 20 rect they start at 2, 1 and 0 and are each 38 x 18, so the
        // last one drawn shows whole.
        const RECT frame{rect.left + 2 - k, rect.top + 2 - k, rect.right - k, rect.bottom - k};
        dc->Draw3dRect(&frame, colours[k], colours[k]);
        // Rounded ends: the corner pixels of a rounded side take the face.
        if (roundedSides & 1) {
          dc->FillSolidRect(frame.left, frame.top, 1, 1, c.face);
          dc->FillSolidRect(frame.left, frame.bottom - 1, 1, 1, c.face);
        }
        if (roundedSides & 2) {
          dc->FillSolidRect(frame.right - 1, frame.top, 1, 1, c.face);
          dc->FillSolidRect(frame.right - 1, frame.bottom - 1, 1, 1, c.face);
        }
      }
      break;
    }
    default: DrawBevelFrame(dc, rect, c, down); break;
  }
  // Styles above 7 draw the bevel frame but shrink by 3, where FrameThickness would answer 2.
  const int shrink = style > 7 ? 3 : FrameThickness(style);
  ::InflateRect(&rect, -shrink, -shrink);
}

// Settles the face colour first, then fills, frames, picks the picture, places and draws the
// caption, and draws the picture last. The order matters: the frame step shrinks rect, and the
// caption step can still move the picture.
void CButtonBitmapMasked::Paint(CDC* dc, RECT rect, BOOL pressed, BOOL disabled) {
  ButtonColors c;
  GetAppColors(dc, &c.face, &c.highlight, &c.shadow, &c.darkShadow);
  const bool themed = Themed();
  if (backgroundMode == 1) {
    if (disabled && style == 3) {
      c.face = backgroundColor = GetSysColor(COLOR_BTNFACE);
    } else {
      // Read again at each paint, so an unset background follows a change of the system colours.
      if (!backgroundColorSet) backgroundColor = GetSysColor(COLOR_BTNFACE);
      c.face = hovering && hoverBackgroundSet ? hoverBackgroundColor : backgroundColor;
    }
  }
  // A toggle or latch button held by its check alone takes the hover background if one was set,
  // otherwise the highlight colour when no theme is active.
  const bool checkedLook = (toggle || latch) && checked && !pressed;
  if (checkedLook) {
    if (hoverBackgroundSet)
      c.face = hoverBackgroundColor;
    else if (!themed)
      c.face = c.highlight;
  }
  const int state = StateIndex(pressed, disabled);
  const bool down = state == 2 || state == 4 || state == 6;
  if (!transparent) dc->FillSolidRect(&rect, c.face);
  if (style == 7) FillStyle7Face(dc, rect, c.face, down);
  DrawFrame(dc, rect, c, down, disabled);

  RECT content{rect.left + marginLeft, rect.top + marginTop, rect.right - marginRight, rect.bottom - marginBottom};
  if (style == 7) ::OffsetRect(&content, 0, -1);

  // A disabled picture comes before a hot one, and the normal picture stands in for either when it
  // is missing.
  CResourceBitmap* picture = disabled && disabledImage.image ? &disabledImage
                             : hovering && hotImage.image    ? &hotImage
                                                             : &normalImage;
  POINT shift{0, 0};
  POINT captionShift{0, 0};
  if (down) {
    // A pressed picture of its own is not moved, as it already shows the press. Without one, the
    // picture is offset instead, under a theme only for style 7. The caption moves in both cases.
    if (pressedImage.image && !disabled) {
      picture = &pressedImage;
    } else {
      if (hotImage.image && !disabled) picture = &hotImage;
      if (style == 7 || !themed) shift = POINT{pressedOffsetX, pressedOffsetY};
    }
    captionShift = POINT{pressedOffsetX, pressedOffsetY};
  }

  const int iw = picture->width, ih = picture->height;
  const int cw = content.right - content.left, ch = content.bottom - content.top;
  // Centres a picture smaller than the content: 16 in 60 starts 22 in. A larger one starts at the
  // content's edge, not before it. With the caption below, only the horizontal centring applies,
  // so the picture stays at the top.
  int ix = content.left + (iw < cw && captionPlacement != 2 ? (cw - iw) / 2 : 0);
  int iy = content.top + (ih < ch && captionPlacement != 2 ? (ch - ih) / 2 : 0);
  if (captionPlacement == 2 && iw < cw) ix = content.left + (cw - iw) / 2;

  if (!caption.IsEmpty()) {
    RECT window;
    GetClientRect(&window);
    const SIZE text = MeasureCaption(dc, window.right - window.left);
    RECT box{content.left, content.top, content.left + text.cx, content.top + text.cy};
    if (captionPlacement == 2) {
      ::OffsetRect(&box, std::max(0, (cw - text.cx) / 2), ih > 0 ? ih + gapY : 0);
    } else {
      const int imagePart = iw > 0 ? iw + gapX : 0;
      // Picture, gap and caption are centred as one group. With content 100 wide, a picture of 16,
      // a gap of 3 and a caption of 41, start is 20: placement 0 puts the picture at 20 and the
      // caption at 39, placement 1 the caption at 20 and the picture at 64. A group that is too
      // wide starts at the left edge.
      const int start = content.left + std::max(0, (cw - imagePart - text.cx) / 2);
      const int textTop = content.top + (ch - text.cy) / 2;
      if (captionPlacement == 0) {
        ix = start;
        ::OffsetRect(&box, start + imagePart - box.left, textTop - box.top);
      } else {
        ::OffsetRect(&box, start - box.left, textTop - box.top);
        ix = box.right + gapX;
        if (ih < text.cy) iy = textTop + (text.cy - ih) / 2;
      }
    }
    ::OffsetRect(&box, captionShift.x, captionShift.y);
    dc->SetBkMode(TRANSPARENT);
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    const HGDIOBJ oldFont = font ? dc->SelectObject(font) : nullptr;
    const UINT format = DT_CENTER | (noAutoSize ? DT_WORDBREAK : DT_SINGLELINE);
    // A disabled caption looks engraved: a highlight copy one pixel down and right goes on first,
    // and the shadow-coloured text then covers most of it.
    if (disabled) {
      RECT raised = box;
      ::OffsetRect(&raised, 1, 1);
      dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
      dc->DrawText(caption, caption.GetLength(), &raised, format);
      dc->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
    } else if (hoverTextSet && (hovering || checkedLook)) {
      dc->SetTextColor(hoverTextColor);
    } else {
      dc->SetTextColor(textColorSet ? textColor : GetSysColor(COLOR_BTNTEXT));
    }
    dc->DrawText(caption, caption.GetLength(), &box, format);
    if (oldFont) dc->SelectObject(oldFont);
  }

  dc->SetBkColor(c.face);
  if (stretchImage)
    picture->Draw(dc, content.left + shift.x, content.top + shift.y, cw, ch);
  else
    picture->Draw(dc, ix + shift.x, iy + shift.y, iw, ih);
  PopAppPalette(dc);
}

void CButtonBitmapMasked::OnHover(int x, int y) {
  const bool themed = Themed();
  // Styles outside this list do not track hover. Style 5 has a hot face only under a theme, and
  // style 0 needs a hover background to have something to show.
  const bool tracks =
      style == 3 || style == 6 || style == 7 || (style == 5 && themed) || (style == 0 && hoverBackgroundSet);
  if (!tracks || !m_hWnd) return;
  const RECT area = WindowRectInClient(*this);
  const bool primaryHeld = PrimaryMouseButtonHeld();
  // Latch buttons are left out here, and the branch below skips them too; SetCheck sets their
  // hovering instead.
  const bool over = IsWindowVisible() && IsWindowEnabled() && !latch && !primaryHeld && ::PtInRect(&area, POINT{x, y});
  if (over) {
    if (!hovering) {
      hovering = 1;
      Repaint();
    }
    // Something has to notice the pointer leaving the window. Capture keeps mouse moves coming
    // from outside it; otherwise OnIdle polls the cursor until StopHover removes the handler.
    if (captureHover)
      SetCapture();
    else if (!idleRegistration)
      AddIdleHandler(this, 1, &idleRegistration);
  } else if (hovering && !latch) {
    hovering = 0;
    Repaint();
    StopHover();
  }
}

void CButtonBitmapMasked::StopHover() {
  if (captureHover) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  } else if (idleRegistration) {
    RemoveIdleHandler(idleRegistration);
    idleRegistration = 0;
  }
}

BOOL CButtonBitmapMasked::OnIdle(LONG) {
  POINT cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  // This call can end the hover and so remove the idle registration while its own handler is still
  // running.
  OnHover(cursor.x, cursor.y);
  return FALSE;
}

void CButtonBitmapMasked::ForwardToNotify(UINT message, UINT flags, POINT point) {
  if (!notifyWindow || !notifyWindow->m_hWnd) return;
  // The point goes through screen coordinates because the two windows have different origins. The
  // message is sent, not posted, so the receiver has handled it before the caller goes on.
  ClientToScreen(&point);
  notifyWindow->ScreenToClient(&point);
  notifyWindow->SendMessage(message, flags, MAKELPARAM(point.x, point.y));
}

void CButtonBitmapMasked::OnLButtonDown(UINT flags, CPoint point) {
  leftButtonHeld = true;
  // A latched toolbar button that is already checked ignores the press. The held flag is set
  // before this return, and OnLButtonUp clears it on its last line whichever way it went.
  if (latch && checked && style == 6 && !IsMenuButton()) return;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ForwardToNotify(WM_LBUTTONDOWN, flags, point);
  pressedInside = 1;
  Default();
}

void CButtonBitmapMasked::OnLButtonUp(UINT flags, CPoint point) {
  if (!(latch && checked && style == 6)) {
    if (style != 6) ForwardToNotify(WM_LBUTTONUP, flags, point);
    // The check changes only when the press began on this button and the release falls inside it.
    // It changes before Default, whose click notification therefore finds the new state.
    if (pressedInside) {
      RECT client;
      GetClientRect(&client);
      const bool inside = ::PtInRect(&client, point) != 0;
      if ((toggle || latch || IsMenuButton()) && inside) {
        // With noUncheck, clicking a checked latch button leaves it checked, as in a group where
        // one button stays down.
        if (!(latch && checked && noUncheck))
          SetCheck(!checked);
        else if (IsMenuButton())
          SetCheck(FALSE);  // a menu button never stays down once its menu is done
      }
    }
    Default();
    pressedInside = 0;
    // Style 6 reports the release to its parent after Default has run, whereas the other styles
    // told the notify window before the check changed.
    if (style == 6) {
      if (!latch) hovering = 0;
      Repaint();
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      if (CWnd* parent = GetParent()) {
        POINT at = point;
        ClientToScreen(&at);
        parent->ScreenToClient(&at);
        parent->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(at.x, at.y));
      }
    }
    if (doubleClickPending) {
      Repaint();
      doubleClickPending = 0;
    }
  }
  leftButtonHeld = false;
}

LRESULT CButtonBitmapMasked::OnDoubleClick(WPARAM wParam, LPARAM lParam) {
  // Windows sends a double click in place of the second button-down. Posting that press makes
  // rapid clicks count one by one, and the pending flag adds a repaint on release.
  PostMessage(WM_LBUTTONDOWN, wParam, lParam);
  doubleClickPending = 1;
  return Default();
}

void CButtonBitmapMasked::OnMouseMove(UINT, CPoint point) {
  if (!leftButtonHeld) OnHover(point.x, point.y);
  Default();
}

void CButtonBitmapMasked::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_SPACE) {
    // A menu button gets a simulated press just inside its corner and runs the full mouse path.
    // Other buttons tell the notify window and change the check directly.
    if (IsMenuButton()) {
      SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    } else {
      ForwardToNotify(WM_LBUTTONDOWN, 0, POINT{1, 1});
      SetCheck(!checked);
    }
  }
  Default();
}

// Paints straight onto the DC handed over, never as pressed, and without DrawItem's buffer, focus
// rectangle or parent background.
LRESULT CButtonBitmapMasked::OnPrintClient(WPARAM wParam, LPARAM) {
  RECT client;
  GetClientRect(&client);
  Paint(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), client, FALSE, !IsWindowEnabled());
  return 0;
}

LRESULT CButtonBitmapMasked::OnEnable(WPARAM, LPARAM) {
  // A latch button keeps hovering, since for it the flag can reflect the check state and not the
  // pointer.
  if (!latch) {
    hovering = 0;
    Repaint();
  }
  return Default();
}
