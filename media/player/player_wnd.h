// The child window one player instance lives in: it gives the instance a
// 32-bit frame buffer the size of the window, passes paint, size, mouse,
// key and command messages to it, and serves its requests (blit, fill,
// invalidate, cursor, frame-buffer lock). Without a player library it stays
// white and ignores input.
#pragma once

#include <memory>
#include <vector>

#include "media/player/player_instance.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/wingdi.h"

class CPlayerWnd : public CWnd, public PlayerInstance {
 public:
  CPlayerWnd() = default;
  ~CPlayerWnd() override;

  // A hidden child of parent, 100 by 100 pixels at its origin.
  BOOL Create(CWnd* parent);
  using CWnd::Create;
  // Loads the movie, sizes the window to it and shows it; false when the
  // player could not load it.
  bool LoadMovieFromURL(const CString& address);

  int GetClientSize(int* width, int* height) override;
  int Blit(int x, int y, int width, int height) override;
  int InvalidateArea(int top, int left, int bottom, int right) override;
  int FillBackground(int red, int green, int blue) override;
  int ResizeWindow(int, int) override { return 0; }
  int SetCursorKind(int kind) override;
  HWND GetWindowHandle() override { return m_hWnd; }
  HBITMAP GetFrameBitmap() override { return frameBitmap_; }
  int LockFrameBuffer(void** bits) override;
  int UnlockFrameBuffer() override;

  // The frame buffer's pixels and size, as the player sees them.
  void* FrameBits() const { return bits_; }
  const BITMAP& FrameFacts() const { return facts_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnCreated(int width, int height);
  void OnResized(int width, int height);
  void Paint();
  void SendEvent(int32_t kind, int32_t first, int32_t second);
  void BeforeFrameBuffer();
  bool MakeFrameBuffer(int width, int height);
  bool HandOverFrameBuffer();
  void FreeFrameBuffer();

  HCURSOR cursor_ = nullptr;
  int dcUses_ = 0;
  HDC drawingDC_ = nullptr;
  bool locked_ = false;
  bool keyDownSeen_ = false;
  int depthIndex_ = kVyrelDepthIndex;
  bool bottomUp_ = false;
  HBITMAP frameBitmap_ = nullptr;
  std::unique_ptr<unsigned char[]> header_;
  BITMAP facts_{};
  void* bits_ = nullptr;
  std::vector<uint32_t> colours_;
  VyrelFrameBuffer descriptor_{};
  bool rightButtonEvents_ = true;
};
