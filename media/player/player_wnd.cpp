/*
 * Gives a player instance a child window and a 32-bit frame buffer that the player draws into and
 * the window copies to the screen. Creating the window makes the instance, and both creation and
 * resizing announce a change, build a new buffer and hand its description over. Input messages
 * become player events, and painting asks the player to draw, which may call back into the
 * services here. Those callbacks share the lock flag and the current drawing context with
 * painting. Without an instance the window paints white and sends nothing.
 */
#include "media/player/player_wnd.h"

#include <cstring>
#include <string>

#include "foundation/encodings/code_pages.h"
#include "media/player/vyrel_player_manager.h"
#include "platform/menu/menu.h"
#include "platform/res/resource_library.h"
#include "platform/text/multibyte.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/messages/window_messages.h"

namespace {

constexpr int kPlayerInitialSize = 100;
constexpr LRESULT kPlayerDialogCode = 0x81;  // arrow keys and characters
constexpr int kPlayerOwnCursor = 32512;
// 40 bytes of header plus three 4-byte slots make 52.
constexpr int kPlayerHeaderBytes = sizeof(BITMAPINFOHEADER) + 3 * sizeof(uint32_t);

}  // namespace

// The window must go while this is still a CPlayerWnd, so that WM_DESTROY reaches the override
// below and ends the instance; in the base destructor it no longer would.
CPlayerWnd::~CPlayerWnd() {
  if (m_hWnd) DestroyWindow();
  FreeFrameBuffer();
}

// The window starts hidden, without WS_VISIBLE; LoadMovieFromURL shows it once it has the movie's
// size.
BOOL CPlayerWnd::Create(CWnd* parent) {
  cursor_ = ::LoadCursor(nullptr, IDC_ARROW);
  return CWnd::Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, kPlayerInitialSize, kPlayerInitialSize}, parent, 0);
}

LRESULT CPlayerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Both halves are taken as signed, so a captured mouse left of or above the window gives
  // negative positions. For WM_SIZE the same halves are the new width and height.
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_CREATE: {
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // An answer of -1 refuses the window, so no instance is made for it.
      if (result != -1) OnCreated(create->cx, create->cy);
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      OnResized(x, y);
      return result;
    }
    case WM_PAINT: Paint(); return 0;
    case WM_DESTROY:
      // The instance ends before the buffer is freed, because the player was given a pointer to
      // those pixels.
      if (Record())
        if (VyrelPlayerManager* manager = GetPlayerManager(true)) manager->DestroyInstance(Record());
      FreeFrameBuffer();
      return CWnd::WindowProc(message, wParam, lParam);
    // Focus brings the key messages here, and capture makes the button-up arrive even when the
    // mouse is released outside.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ::SetFocus(m_hWnd);
      ::SetCapture(m_hWnd);
      SendEvent(kVyrelEventLeftDown, x, y);
      return 0;
    // Releasing the capture sends WM_CAPTURECHANGED at once, so the player hears of the lost
    // capture before the button-up.
    case WM_LBUTTONUP:
      ::ReleaseCapture();
      SendEvent(kVyrelEventLeftUp, x, y);
      return 0;
    case WM_MOUSEMOVE: SendEvent(kVyrelEventMouseMove, x, y); return 0;
    case WM_RBUTTONDOWN:
      if (rightButtonEvents_) SendEvent(kVyrelEventRightDown, x, y);
      return 0;
    case WM_KEYDOWN:
      keyDownSeen_ = true;
      SendEvent(kVyrelEventKeyDown, static_cast<int32_t>(wParam), 0);
      return 0;
    case WM_KEYUP:
      // A key pressed while another window had the focus can be released here; its key-up is held
      // back until this window has seen a first key-down.
      if (keyDownSeen_) SendEvent(kVyrelEventKeyUp, static_cast<int32_t>(wParam), 0);
      return 0;
    case WM_CHAR: SendEvent(kVyrelEventCharacter, static_cast<int32_t>(wParam), 0); return 0;
    case WM_SETCURSOR:
      // Nonzero means the player set the cursor, and TRUE keeps default handling from replacing
      // it.
      if (LOWORD(lParam) == HTCLIENT && Record() && SetCursorForPlayer() != 0) return TRUE;
      return CWnd::WindowProc(message, wParam, lParam);
    case WM_CAPTURECHANGED:
      // Capture passing to this same window is no loss, so the player isn't told.
      if (reinterpret_cast<HWND>(lParam) != m_hWnd) CaptureLost(0);
      return 0;
    // Inside a dialog, arrow keys would otherwise move the focus and not reach the player.
    case WM_GETDLGCODE: return kPlayerDialogCode;
    case WM_MENUSELECT: return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

BOOL CPlayerWnd::OnCommand(WPARAM wParam, LPARAM) {
  SendEvent(kVyrelEventCommand, LOWORD(wParam), 0);
  return FALSE;
}

void CPlayerWnd::SendEvent(int32_t kind, int32_t first, int32_t second) {
  auto call = Entry<int (*)(VyrelPlayerRecord*, const VyrelPlayerEvent*)>(kVyrelInputEvent);
  if (!call) return;
  // The event lives on the stack and is good just for the length of the call.
  const VyrelPlayerEvent event{kind, first, second};
  call(Record(), &event);
}

// CreateInstance has to come first, since the later steps find the player's entries through the
// record it attaches.
void CPlayerWnd::OnCreated(int width, int height) {
  VyrelPlayerManager* manager = GetPlayerManager(true);
  if (!manager || !manager->CreateInstance(this)) return;
  BeforeFrameBuffer();
  MakeFrameBuffer(width, height);
  HandOverFrameBuffer();
  WindowCreated(2);
}

void CPlayerWnd::OnResized(int width, int height) {
  // A minimised window reports 0 by 0, which can't make a bitmap; the old buffer then stays.
  if (width == 0 || height == 0 || !Record()) return;
  BeforeFrameBuffer();
  MakeFrameBuffer(width, height);
  HandOverFrameBuffer();
}

void CPlayerWnd::BeforeFrameBuffer() {
  if (auto call = Entry<int (*)(VyrelPlayerRecord*)>(kVyrelBeforeFrameBuffer)) call(Record());
}

void CPlayerWnd::Paint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  // Publishing the paint context with a count of 1 lets Blit reuse it: the count goes to 2 and
  // back to 1, so Blit doesn't release what EndPaint must end.
  dcUses_ = 1;
  drawingDC_ = dc;
  if (!Record()) {
    FillBackground(255, 255, 255);
  } else if (auto draw = Entry<int (*)(VyrelPlayerRecord*, int, int, int, int)>(kVyrelPaint)) {
    RECT clip{};
    ::GetClipBox(dc, &clip);
    draw(Record(), clip.top, clip.left, clip.bottom, clip.right);
  }
  dcUses_ = 0;
  drawingDC_ = nullptr;
  ::EndPaint(m_hWnd, &paint);
}

int CPlayerWnd::GetClientSize(int* width, int* height) {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  if (width) *width = client.right - client.left;
  if (height) *height = client.bottom - client.top;
  return 0;
}

int CPlayerWnd::Blit(int x, int y, int width, int height) {
  // A blit is dropped while the player holds the lock, yet still answers 0.
  if (locked_ || !bits_) return 0;
  locked_ = true;
  // Outside painting the count is 0, so a context is fetched and the count becomes 1; the
  // decrement below then finds 1 and releases it.
  if (dcUses_ <= 0) {
    drawingDC_ = ::GetDC(m_hWnd);
    dcUses_ = 1;
  } else {
    ++dcUses_;
  }
  HDC memory = ::CreateCompatibleDC(drawingDC_);
  HGDIOBJ old = ::SelectObject(memory, frameBitmap_);
  ::BitBlt(drawingDC_, x, y, width, height, memory, x, y, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  if (dcUses_-- == 1) {
    ::ReleaseDC(m_hWnd, drawingDC_);
    drawingDC_ = nullptr;
  }
  locked_ = false;
  return 0;
}

int CPlayerWnd::InvalidateArea(int top, int left, int bottom, int right) {
  const RECT area{left, top, right, bottom};
  ::InvalidateRect(m_hWnd, &area, FALSE);
  return 0;
}

int CPlayerWnd::FillBackground(int red, int green, int blue) {
  HDC dc = drawingDC_ ? drawingDC_ : ::GetDC(m_hWnd);
  if (!dc) return 0;
  RECT clip{};
  ::GetClipBox(dc, &clip);
  HBRUSH brush = ::CreateSolidBrush(RGB(red, green, blue));
  ::FillRect(dc, &clip, brush);
  ::DeleteObject(brush);
  if (dc != drawingDC_) ::ReleaseDC(m_hWnd, dc);
  return 0;
}

int CPlayerWnd::SetCursorKind(int kind) {
  if (kind >= 1 && kind <= 3)
    cursor_ = ::LoadCursor(pl::ProgramResourceHandle(), MAKEINTRESOURCE(kPlayerOwnCursor));
  else if (kind == 4)
    cursor_ = ::LoadCursor(nullptr, IDC_IBEAM);
  else
    cursor_ = ::LoadCursor(nullptr, IDC_ARROW);
  return 0;
}

// The lock doesn't count: a second request answers 1, and a single unlock frees it.
int CPlayerWnd::LockFrameBuffer(void** bits) {
  if (locked_ || !bits_) return 1;
  locked_ = true;
  if (bits) *bits = bits_;
  return 0;
}

int CPlayerWnd::UnlockFrameBuffer() {
  locked_ = false;
  return 0;
}

bool CPlayerWnd::MakeFrameBuffer(int width, int height) {
  FreeFrameBuffer();
  header_ = std::make_unique<unsigned char[]>(kPlayerHeaderBytes);
  std::memset(header_.get(), 0, kPlayerHeaderBytes);
  auto* info = reinterpret_cast<BITMAPINFO*>(header_.get());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // Rounds up to a multiple of four, so 101 becomes 104 and 100 stays. The negative height below
  // makes the top row come first in memory.
  info->bmiHeader.biWidth = (width + 3) / 4 * 4;
  info->bmiHeader.biHeight = -height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 32;
  info->bmiHeader.biCompression = BI_RGB;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  frameBitmap_ = ::CreateDIBSection(memory, info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  // The description handed to the player is read from these facts, so a bitmap that can't supply
  // them is given up.
  if (frameBitmap_ && ::GetObject(frameBitmap_, sizeof(BITMAP), &facts_) == 0) FreeFrameBuffer();
  return frameBitmap_ != nullptr;
}

bool CPlayerWnd::HandOverFrameBuffer() {
  if (!Record()) return false;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(header_.get());
  const int colourCount = info ? static_cast<int>(info->bmiHeader.biClrUsed) : 0;
  // MakeFrameBuffer leaves biClrUsed at 0, so the colour list is empty. It and the descriptor are
  // members so that the pointers given to the player outlast the call.
  colours_.assign(static_cast<size_t>(colourCount), 0);
  descriptor_ = VyrelFrameBuffer{colours_.data(),     colourCount,       bits_,
                                 facts_.bmWidth,      facts_.bmHeight,   facts_.bmBitsPixel,
                                 facts_.bmWidthBytes, bottomUp_ ? 1 : 0, depthIndex_};
  auto call = Entry<int (*)(VyrelPlayerRecord*, const VyrelFrameBuffer*)>(kVyrelFrameBufferMade);
  return call && call(Record(), &descriptor_) == 0;
}

void CPlayerWnd::FreeFrameBuffer() {
  if (frameBitmap_) ::DeleteObject(frameBitmap_);
  frameBitmap_ = nullptr;
  bits_ = nullptr;
  facts_ = BITMAP{};
  header_.reset();
  colours_.clear();
}

bool CPlayerWnd::LoadMovieFromURL(const CString& address) {
  // Stored before loading, so the manager sees the new address if the player calls back meanwhile.
  movieAddress_ = address;
  // Allows two bytes a character plus one: 10 characters get 21 bytes, of which the conversion may
  // fill 20. A failed conversion returns 0 and leaves an empty address.
  std::string text(static_cast<size_t>(address.GetLength()) * 2 + 1, '\0');
  const int length =
      WideCharToMultiByte(static_cast<UINT>(GetDefaultCodePage()), 0, address.GetString(), address.GetLength(),
                          text.data(), static_cast<int>(text.size()) - 1, nullptr, nullptr);
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  const bool loaded = LoadMovieData(0, text.c_str(), 1);
  int width = 0;
  int height = 0;
  if (auto size = Entry<int (*)(VyrelPlayerRecord*, int*, int*)>(kVyrelMovieSize)) size(Record(), &width, &height);
  RECT window{0, 0, width, height};
  CalcWindowRect(&window);
  // The new size arrives as WM_SIZE and replaces the frame buffer, so AfterLoad comes once the
  // player has the buffer that fits the movie. A size of 0 by 0 keeps the old buffer.
  SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOCOPYBITS | SWP_SHOWWINDOW);
  AfterLoad(1, 0);
  return loaded;
}
