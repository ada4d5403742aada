/*
 * Composes a picture and its text off screen and shows them either as a modeless startup window or
 * as a modal about box. OnInitDialog loads the picture, renders the text into a bitmap of its own
 * and copies the visible part into the picture DC; painting only copies that DC to the window. The
 * scroll timer moves the visible part, and status lines are drawn into the same DC. The closing
 * methods share minimumTimer_ and closeRequested_ to decide when the startup window may go.
 */
#include "shell/dialogs/splash/splash_screen.h"

#include <cstdio>
#include <string>

#include "foundation/config/app_folders.h"
#include "foundation/drawing/image_data.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/ddx.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/gdi/wingdi.h"
#include "platform/menu/menu.h"
#include "platform/win/input/activation.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_pos.h"

namespace {

// Default text areas as left, top, right and bottom in picture pixels: 165 by 89 for the startup
// window, 471 by 66 for the about box.
constexpr RECT kSplashTextRect{330, 179, 495, 268};
constexpr RECT kAboutTextRect{29, 208, 500, 274};
constexpr UINT kBuiltInPicture = 6300;
constexpr UINT kVersionWordText = 2157;
constexpr UINT kAboutClosingText = 2139;
constexpr const char16_t* kVersionNumber = u"3.11";
// The acknowledgement groups: a heading and one line of names each.
constexpr const char16_t* kAboutGroups[][2] = {
    {u"about/credits/engineering", u"about/credits/engineering/names"},
    {u"about/credits/design", u"about/credits/design/names"},
    {u"about/credits/thanks", u"about/credits/thanks/names"},
};

// Holds the startup window alone; the about box never registers here, so status lines cannot reach
// it.
CorvelSplashScreen*& CurrentSplash() {
  static CorvelSplashScreen* splash = nullptr;
  return splash;
}
// Set by both kinds of window, unlike the pointer above, so that an about box is refused while
// either exists.
bool& SplashShowing() {
  static bool showing = false;
  return showing;
}
// Cleared when a startup window is constructed and set when the window of either kind has been
// destroyed.
bool& SplashDestroyed() {
  static bool destroyed = false;
  return destroyed;
}

CString SplashText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

int WidthOf(const RECT& r) { return r.right - r.left; }
int HeightOf(const RECT& r) { return r.bottom - r.top; }

}  // namespace

BEGIN_MESSAGE_MAP(CorvelSplashScreen, CorvelDialog)
ON_MESSAGE(WM_LBUTTONDOWN, OnClick)
ON_MESSAGE(WM_CONTEXTMENU, OnClick)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
ON_MESSAGE(WM_ENABLE, OnEnableMessage)
ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
END_MESSAGE_MAP()

CorvelSplashScreen::CorvelSplashScreen(DWORD minimumMs, SplashCloseCallback onClose, CWnd* parent)
    : CorvelDialog(kTemplate, parent ? parent : CWnd::FromHandle(::GetActiveWindow())),
      aboutMode_(false),
      onClose_(onClose),
      minimumMs_(minimumMs) {
  // Create runs OnInitDialog, which reads the text area and colours and may replace them from the
  // layout line, so the defaults have to be set first.
  SetDefaults();
  SplashDestroyed() = false;
  if (!Create(kTemplate, m_pParentWnd)) return;
  CurrentSplash() = this;
  ShowWindow(SW_SHOWNA);
  // Paints at once, without waiting for a message loop that may not be running yet during startup.
  UpdateWindow();
  // With a minimum of 0 no timer is set, and RequestClose then destroys the window straight away.
  if (minimumMs_) minimumTimer_ = ::SetTimer(m_hWnd, kMinimumTimer, minimumMs_, TimerProc);
  SplashShowing() = true;
}

CorvelSplashScreen::CorvelSplashScreen()
    : CorvelDialog(kTemplate, CWnd::FromHandle(::GetActiveWindow())), aboutMode_(true) {
  SetDefaults();
  SplashShowing() = true;
}

// Depends on aboutMode_, which both constructors initialise before calling this.
void CorvelSplashScreen::SetDefaults() {
  textRect_ = aboutMode_ ? kAboutTextRect : kSplashTextRect;
  textColor_ = kDefaultTextColor;
  backgroundColor_ = kDefaultBackground;
}

CorvelSplashScreen::~CorvelSplashScreen() {
  // Unregistered before the callback runs, so Current() no longer answers this object there. The
  // DCs and bitmaps still exist at that point.
  if (CurrentSplash() == this) CurrentSplash() = nullptr;
  if (onClose_) onClose_(this);
  if (pictureDC_) {
    // A bitmap cannot be deleted while it is selected into a DC. The saved objects therefore go
    // back first, then the DCs are deleted, and the bitmaps last.
    if (savedPictureBitmap_) ::SelectObject(pictureDC_, savedPictureBitmap_);
    if (savedPictureFont_) ::SelectObject(pictureDC_, savedPictureFont_);
    ::DeleteDC(pictureDC_);
  }
  if (textDC_) {
    if (savedTextBitmap_) ::SelectObject(textDC_, savedTextBitmap_);
    ::DeleteDC(textDC_);
  }
  if (pictureBitmap_) ::DeleteObject(pictureBitmap_);
  if (textBitmap_) ::DeleteObject(textBitmap_);
  SplashShowing() = false;
}

CorvelSplashScreen* CorvelSplashScreen::Current() { return CurrentSplash(); }
bool CorvelSplashScreen::IsShowing() { return SplashShowing(); }
bool CorvelSplashScreen::WasDestroyed() { return SplashDestroyed(); }

void CorvelSplashScreen::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1, picture_);
}

void CorvelSplashScreen::ApplyLayoutLine(const char* line) {
  int left = 0, top = 0, width = 0, height = 0;
  unsigned colours[6] = {};
  const int read = std::sscanf(line, "%i %i %i %i %2x %2x %2x %2x %2x %2x", &left, &top, &width, &height, &colours[0],
                               &colours[1], &colours[2], &colours[3], &colours[4], &colours[5]);
  // Four values are enough to move the area; colours need all ten, so a line with five to nine
  // values keeps the present colours. For example "10 20 100 50 ff 00 00 ff ff ff" gives the area
  // 10, 20, 110, 70 with red text on white.
  if (read >= 4) textRect_ = RECT{left, top, left + width, top + height};
  if (read == 10) {
    textColor_ = RGB(colours[0], colours[1], colours[2]);
    backgroundColor_ = RGB(colours[3], colours[4], colours[5]);
  }
}

// Draws the picture into a new screen-compatible bitmap of its size.
bool CorvelSplashScreen::DrawPictureFile(const CString& path, bool fromResource) {
  ImageData image;
  // Both loaders answer 0 for success, hence the comparisons with 0.
  if (fromResource ? image.LoadFromResource(static_cast<int>(kBuiltInPicture), 0, TRUE) != 0 || !image.IsValid()
                   : image.LoadFromFile(path, 2, nullptr) != 0)
    return false;
  SIZE size{};
  image.GetSize(&size);
  const HDC screen = GetScreenDC();
  const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
  if (!bitmap) return false;
  const HDC memory = ::CreateCompatibleDC(screen);
  const HGDIOBJ old = ::SelectObject(memory, bitmap);
  const RECT dest{0, 0, size.cx, size.cy};
  const BOOL drawn = image.Draw(CDC::FromHandle(memory), &dest, &dest, 0);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  if (!drawn) {
    ::DeleteObject(bitmap);
    return false;
  }
  // The former bitmap is replaced only after the new one was drawn, so a failed load leaves the
  // earlier picture and its size intact.
  if (pictureBitmap_) ::DeleteObject(pictureBitmap_);
  pictureBitmap_ = bitmap;
  pictureWidth_ = size.cx;
  pictureHeight_ = size.cy;
  return true;
}

bool CorvelSplashScreen::LoadPicture() {
  const CString folder = GetAppConfigurationFolder();
  bool fallback = false;
  CString picture = folder + kPictureFile;
  if (::GetFileAttributes(picture) == INVALID_FILE_ATTRIBUTES) {
    picture = folder + kFallbackPictureFile;
    // Picture and layout are used as a pair: once the fallback picture is chosen, the layout comes
    // from the fallback file too.
    fallback = true;
    if (::GetFileAttributes(picture) == INVALID_FILE_ATTRIBUTES) return false;
  }
  if (!DrawPictureFile(picture, false)) return false;
  std::string native;
  const CString layout = folder + (fallback ? kFallbackLayoutFile : kLayoutFile);
  if (pl::ToNative(layout.View(), pl::PathLookup::kExisting, native) == 0) {
    if (FILE* file = std::fopen(native.c_str(), "r")) {
      char line[256] = {};
      // Only the first line counts. A missing or empty layout file leaves the default area and
      // colours.
      if (std::fgets(line, sizeof line, file)) ApplyLayoutLine(line);
      std::fclose(file);
    }
  }
  return true;
}

BOOL CorvelSplashScreen::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // The built-in picture steps in when the configuration folder gives none.
  if (!LoadPicture()) DrawPictureFile(CString(), true);
  // The window is sized so that its client area matches the picture, whatever border its styles
  // add.
  RECT frame{0, 0, pictureWidth_, pictureHeight_};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(GetStyle()), FALSE, static_cast<DWORD>(GetExStyle()));
  // Centres the picture on the primary screen, rounding both halves up: 1920 and 500 pixels give
  // 960 - 250 = 710.
  const int x = (::GetSystemMetrics(SM_CXSCREEN) + 1) / 2 - (pictureWidth_ + 1) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) + 1) / 2 - (pictureHeight_ + 1) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, WidthOf(frame), HeightOf(frame), SWP_NOZORDER | SWP_NOACTIVATE);
  if (aboutMode_ && picture_.m_hWnd)
    ::SetWindowPos(picture_.m_hWnd, nullptr, x, y, pictureWidth_, pictureHeight_,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);

  const HDC screen = GetScreenDC();
  pictureDC_ = ::CreateCompatibleDC(screen);
  if (pictureBitmap_) savedPictureBitmap_ = ::SelectObject(pictureDC_, pictureBitmap_);
  textDC_ = ::CreateCompatibleDC(screen);
  CFont* uiFont = UIFontTable::Instance().GetFont(0, 0);
  // The same font must be selected for measuring and drawing, or the bitmap would not fit the
  // text.
  const HGDIOBJ font = uiFont ? uiFont->GetSafeHandle() : nullptr;
  const HGDIOBJ oldTextFont = font ? ::SelectObject(textDC_, font) : nullptr;

  // The width is fixed and the height unknown, so the text is measured first and the bitmap is
  // then created to fit it.
  blockRect_ = RECT{0, 0, WidthOf(textRect_), 0};
  DrawTextBlock(true);
  // At least one pixel each way, because a zero size would not give a bitmap in the screen's
  // format.
  textBitmap_ = ::CreateCompatibleBitmap(screen, std::max(1, WidthOf(textRect_)), std::max(1, HeightOf(blockRect_)));
  if (textBitmap_) savedTextBitmap_ = ::SelectObject(textDC_, textBitmap_);
  DrawTextBlock(false);
  if (oldTextFont) ::SelectObject(textDC_, oldTextFont);
  // The font stays selected in the picture DC for the status lines; the destructor takes it out
  // again.
  if (font) savedPictureFont_ = ::SelectObject(pictureDC_, font);

  const int firstTop = textRect_.top;
  // Text shorter than its area moves to the bottom, and the space freed above becomes the status
  // band. In the area from 179 to 268, a 30 pixel text starts at 238 and the band runs from 179 to
  // 238. Longer text leaves the band without height.
  const int shortBy = HeightOf(textRect_) - HeightOf(blockRect_);
  if (shortBy > 0) textRect_.top += shortBy;
  statusBand_ = RECT{textRect_.left, firstTop, textRect_.right, textRect_.top};
  scrollOffset_ = 0;
  // The number of pixels that do not fit: a 266 pixel text in a 66 pixel area rolls by 200. Text
  // that was moved down gives 0 and never rolls.
  scrollEnd_ = HeightOf(blockRect_) - (textRect_.bottom - textRect_.top);
  ComposeTextArea();
  return TRUE;
}

CString CorvelSplashScreen::GetVersionText() const {
  CString word, text;
  word.LoadString(kVersionWordText);
  // Begins with a line break, which puts an empty line above the version in both modes.
  text.Format(u"\n%s %s", word.GetString(), kVersionNumber);
  return text;
}

// Runs once to measure and once to draw, with the same width each time. The measuring pass changes
// only blockRect_.bottom, which the bitmap's size and the drawing pass then depend on.
void CorvelSplashScreen::DrawTextBlock(bool measure) {
  const int oldMode = ::SetBkMode(textDC_, OPAQUE);
  const COLORREF oldBack = ::SetBkColor(textDC_, backgroundColor_);
  const COLORREF oldText = ::SetTextColor(textDC_, textColor_);
  // The whole block is filled first, since the text itself paints only the background behind its
  // own lines.
  if (!measure) {
    const HBRUSH brush = ::CreateSolidBrush(backgroundColor_);
    ::FillRect(textDC_, &blockRect_, brush);
    ::DeleteObject(brush);
  }
  if (aboutMode_) {
    const int height = DrawAboutText(measure);
    if (measure) blockRect_.bottom = height;
  } else {
    const CString version = GetVersionText();
    RECT place = blockRect_;
    if (measure) {
      ::DrawTextW(textDC_, version, version.GetLength(), &place, DT_CALCRECT | DT_WORDBREAK | DT_RIGHT);
      blockRect_.bottom = place.bottom;
    } else {
      ::DrawTextW(textDC_, version, version.GetLength(), &place, DT_WORDBREAK | DT_RIGHT);
    }
  }
  ::SetTextColor(textDC_, oldText);
  ::SetBkColor(textDC_, oldBack);
  ::SetBkMode(textDC_, oldMode);
}

// Five blank lines, the notice, each acknowledgement group (heading drawn
// twice, one pixel apart, for a bold look), the version and the closing
// text; answers the height.
int CorvelSplashScreen::DrawAboutText(bool measure) {
  // The top of the next paragraph and, at the end, the total height. Each paragraph is measured in
  // both passes, so y advances identically whether or not anything is drawn.
  int y = 0;
  auto paragraph = [&](const CString& text, bool heading) {
    RECT place{0, y, WidthOf(blockRect_), y};
    const UINT format = DT_WORDBREAK | DT_LEFT;
    ::DrawTextW(textDC_, text, text.GetLength(), &place, format | DT_CALCRECT);
    if (!measure) {
      RECT drawn{0, y, WidthOf(blockRect_), place.bottom};
      ::DrawTextW(textDC_, text, text.GetLength(), &drawn, format);
      if (heading) {
        // The second heading copy is drawn transparently; an opaque background would wipe out
        // parts of the first.
        const int mode = ::SetBkMode(textDC_, TRANSPARENT);
        ++drawn.left;
        ++drawn.right;
        ::DrawTextW(textDC_, text, text.GetLength(), &drawn, format);
        ::SetBkMode(textDC_, mode);
      }
    }
    y = place.bottom;
  };
  paragraph(u"\n\n\n\n\n" + SplashText(u"about/notice"), false);
  for (const auto& group : kAboutGroups) {
    paragraph(u"\n" + SplashText(group[0]), true);
    paragraph(SplashText(group[1]), false);
  }
  CString closing;
  closing.LoadString(kAboutClosingText);
  paragraph(u"\n" + GetVersionText() + u"\n\n" + closing, false);
  return y;
}

// Copies the slice of the text bitmap that starts at scrollOffset_ over the text area. The screen
// does not change until the caller invalidates the area.
void CorvelSplashScreen::ComposeTextArea() {
  if (!pictureDC_ || !textDC_) return;
  ::BitBlt(pictureDC_, textRect_.left, textRect_.top, WidthOf(textRect_), HeightOf(textRect_), textDC_, 0,
           scrollOffset_, SRCCOPY);
}

LRESULT CorvelSplashScreen::OnPaintMessage(WPARAM, LPARAM) {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(m_hWnd, &paint);
  if (dc && pictureDC_)
    ::BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, WidthOf(paint.rcPaint), HeightOf(paint.rcPaint), pictureDC_,
             paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
  ::EndPaint(m_hWnd, &paint);
  // Rolling starts with the first paint, so the text's beginning is seen. Repaints during the roll
  // find the timer set, and after it the offset has reached the end, so neither starts another.
  if (aboutMode_ && !scrollTimer_ && scrollOffset_ < scrollEnd_)
    scrollTimer_ = ::SetTimer(m_hWnd, kScrollTimer, kScrollPeriodMs, TimerProc);
  return 0;
}

// Reports the background as erased; painting covers it with the picture, and erasing first would
// flicker.
LRESULT CorvelSplashScreen::OnEraseBackground(WPARAM, LPARAM) { return TRUE; }
LRESULT CorvelSplashScreen::OnKeyDown(WPARAM, LPARAM) { return 0; }

// A click closes the about box by way of OnOK and is ignored during startup.
LRESULT CorvelSplashScreen::OnClick(WPARAM, LPARAM) {
  if (aboutMode_) OnOK();
  return 0;
}

void CALLBACK CorvelSplashScreen::TimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  // Looks up the C++ object without creating a temporary one, so a tick for a window with no
  // attached object is dropped.
  auto* splash = dynamic_cast<CorvelSplashScreen*>(CWnd::FromHandlePermanent(window));
  if (!splash) return;
  // This call may delete the splash. The next line is still sound because it tests the id alone,
  // which cannot match both timers.
  if (id == kMinimumTimer) splash->OnMinimumTimeElapsed();
  if (id == kScrollTimer) splash->OnScrollTimer();
}

void CorvelSplashScreen::OnScrollTimer() {
  ++scrollOffset_;
  // The picture DC must hold the new slice before the window is repainted from it. At one pixel
  // every 50 ms, 200 pixels take about ten seconds.
  ComposeTextArea();
  ::InvalidateRect(m_hWnd, &textRect_, FALSE);
  UpdateWindow();
  if (scrollOffset_ >= scrollEnd_) {
    ::KillTimer(m_hWnd, kScrollTimer);
    scrollTimer_ = 0;
  }
}

void CorvelSplashScreen::OnOK() {
  // The first OK during the roll skips to its end and does not close. With an end of 200 the
  // offset becomes 199, and the next tick makes the last step, draws it and stops the timer; an OK
  // after that closes the box.
  if (aboutMode_ && scrollTimer_ && scrollOffset_ < scrollEnd_) {
    scrollOffset_ = scrollEnd_ - 1;
    return;
  }
  CorvelDialog::OnOK();
}

void CorvelSplashScreen::KillTimers() {
  if (minimumTimer_) ::KillTimer(m_hWnd, kMinimumTimer);
  if (scrollTimer_) ::KillTimer(m_hWnd, kScrollTimer);
  minimumTimer_ = scrollTimer_ = 0;
}

// For the startup window DestroyWindow leads to PostNcDestroy, which deletes the object, so
// callers must not touch a member after this.
void CorvelSplashScreen::HideAndDestroy() {
  ShowWindow(SW_HIDE);
  DestroyWindow();
}

void CorvelSplashScreen::OnMinimumTimeElapsed() {
  ::KillTimer(m_hWnd, kMinimumTimer);
  // The timer serves once. Without a close request the window stays, and a zero here lets a later
  // RequestClose destroy it directly.
  minimumTimer_ = 0;
  if (scrollTimer_) {
    ::KillTimer(m_hWnd, kScrollTimer);
    scrollTimer_ = 0;
  }
  // A question asked while the program starts is owned by the splash, which
  // is disabled while it waits: it would go with the splash, unanswered.
  if (closeRequested_ && ::IsWindowEnabled(m_hWnd)) HideAndDestroy();
}

// The question is answered: the splash that waited for it goes once the
// question's window is gone too.
LRESULT CorvelSplashScreen::OnEnableMessage(WPARAM enabled, LPARAM) {
  // A timer still running will make the check itself, so no second one is set. Otherwise the
  // shortest possible timer leads back to OnMinimumTimeElapsed from the message loop, after this
  // message has been handled.
  if (enabled && closeRequested_ && !minimumTimer_)
    minimumTimer_ = ::SetTimer(m_hWnd, kMinimumTimer, USER_TIMER_MINIMUM, TimerProc);
  return 0;
}

void CorvelSplashScreen::RequestClose() {
  if (!m_hWnd) return;
  // While the timer runs the request is only noted, and OnMinimumTimeElapsed carries it out.
  if (minimumTimer_) {
    closeRequested_ = true;
    UpdateWindow();
    // An expired minimum time closes the splash at once: its queued timer
    // messages are handled now.
    const HWND window = m_hWnd;
    // Dispatching may delete this object, so the loop tests the local handle and the method
    // returns without reading a member. The filter takes timer messages for this window alone and
    // leaves other input queued.
    MSG msg;
    while (::IsWindow(window) && ::PeekMessage(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) ::DispatchMessage(&msg);
    return;
  }
  if (scrollTimer_) {
    ::KillTimer(m_hWnd, kScrollTimer);
    scrollTimer_ = 0;
  }
  HideAndDestroy();
}

void CorvelSplashScreen::CloseNow() {
  if (!m_hWnd) return;
  // The timers are killed through m_hWnd, so this has to come before the window is destroyed. The
  // minimum time is not waited for.
  KillTimers();
  HideAndDestroy();
}

void CorvelSplashScreen::SetStatusText(const CString& text) {
  // Without a picture DC there is nothing to draw into.
  if (!pictureDC_) return;
  SIZE extent{};
  ::GetTextExtentPoint32W(pictureDC_, u"Ag", 2, &extent);
  RECT line = statusBand_;
  // Uses the lowest text line of the band: with a band from 179 to 238 and a 13 pixel font, the
  // line runs from 225 to 238. Filling it first removes the previous status.
  line.top = line.bottom - extent.cy;
  const HBRUSH brush = ::CreateSolidBrush(kStatusBand);
  ::FillRect(pictureDC_, &line, brush);
  ::DeleteObject(brush);
  const int oldMode = ::SetBkMode(pictureDC_, OPAQUE);
  const COLORREF oldBack = ::SetBkColor(pictureDC_, backgroundColor_);
  const COLORREF oldText = ::SetTextColor(pictureDC_, textColor_);
  ::DrawTextW(pictureDC_, text, text.GetLength(), &line, DT_RIGHT);
  ::SetTextColor(pictureDC_, oldText);
  ::SetBkColor(pictureDC_, oldBack);
  ::SetBkMode(pictureDC_, oldMode);
  ::InvalidateRect(m_hWnd, &line, FALSE);
  // Shows the progress at once, even when the caller does not return to a message loop for some
  // time. Later repaints keep it, since it is part of the picture DC.
  UpdateWindow();
}

void CorvelSplashScreen::PostNcDestroy() {
  CorvelDialog::PostNcDestroy();
  SplashDestroyed() = true;
  // The startup window owns itself, so this must be the last statement. The about box belongs to
  // the caller of DoModal and is not deleted here.
  if (!aboutMode_) delete this;
}

void ShowSplashStatus(const CString& text) {
  if (CorvelSplashScreen* splash = CorvelSplashScreen::Current()) splash->SetStatusText(text);
}

bool ShowAboutBox() {
  // Checked before constructing, because the constructor sets the flag this reads and the
  // destructor clears it.
  if (CorvelSplashScreen::IsShowing()) return false;
  CorvelSplashScreen about;
  about.DoModal();
  return true;
}
