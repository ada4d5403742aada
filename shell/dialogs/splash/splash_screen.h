// The product picture with the version text: modeless and borderless while
// the program starts (progress lines drawn above the text, shown at least
// a minimum time), and as the modal about box, where a long text rolls
// upward inside the text area. A picture and a layout line in the
// configuration folder replace the built-in picture and the default text
// area and colours.
#pragma once

#include "shell/dialogs/base/corvel_dialog.h"

class CorvelSplashScreen;
using SplashCloseCallback = void (*)(CorvelSplashScreen* splash);

class CorvelSplashScreen : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 230;
  static constexpr UINT_PTR kMinimumTimer = 1;
  static constexpr UINT_PTR kScrollTimer = 2;
  static constexpr UINT kScrollPeriodMs = 50;
  static constexpr COLORREF kDefaultTextColor = 0x7B7B7D;
  static constexpr COLORREF kDefaultBackground = 0xFFFFFF;
  static constexpr COLORREF kStatusBand = 0x660066;
  // The picture and layout files in the configuration folder, and their
  // fallback pair.
  static constexpr const char16_t* kPictureFile = u"Splash.bmp";
  static constexpr const char16_t* kLayoutFile = u"Splash.txt";
  static constexpr const char16_t* kFallbackPictureFile = u"SplashDefault.bmp";
  static constexpr const char16_t* kFallbackLayoutFile = u"SplashDefault.txt";

  // Splash mode: shown at once without taking the activation; deletes itself
  // when its window is destroyed.
  CorvelSplashScreen(DWORD minimumMs, SplashCloseCallback onClose, CWnd* parent);
  // About mode: run with DoModal, destroyed by the caller.
  CorvelSplashScreen();
  ~CorvelSplashScreen() override;

  // Closes as soon as the minimum display time allows.
  void RequestClose();
  // Closes now (program exit).
  void CloseNow();
  // A progress line just above the text.
  void SetStatusText(const CString& text);

  const RECT& TextRect() const { return textRect_; }
  COLORREF TextColor() const { return textColor_; }
  COLORREF BackgroundColor() const { return backgroundColor_; }
  const RECT& StatusBand() const { return statusBand_; }
  int ScrollOffset() const { return scrollOffset_; }
  int ScrollEnd() const { return scrollEnd_; }
  bool IsRolling() const { return scrollTimer_ != 0; }
  // The composed picture (picture pixels).
  HDC PictureDC() const { return pictureDC_; }

  // Reads the picture and the layout line of the configuration folder;
  // false when no picture was read (the layout applies either way).
  bool LoadPicture();
  // A layout line: left, top, width, height, then text and background red,
  // green and blue in two hex digits each.
  void ApplyLayoutLine(const char* line);

  static CorvelSplashScreen* Current();
  // Whether a splash or about window exists.
  static bool IsShowing();
  static bool WasDestroyed();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void PostNcDestroy() override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnClick(WPARAM, LPARAM);
  LRESULT OnEraseBackground(WPARAM, LPARAM);
  LRESULT OnEnableMessage(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnPaintMessage(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  void OnMinimumTimeElapsed();
  void OnScrollTimer();
  void HideAndDestroy();
  void KillTimers();
  bool DrawPictureFile(const CString& path, bool fromResource);
  // Measures the text into blockRect_ (measure) or draws it into the text DC.
  void DrawTextBlock(bool measure);
  int DrawAboutText(bool measure);
  void ComposeTextArea();
  CString GetVersionText() const;
  void SetDefaults();

  bool aboutMode_;
  SplashCloseCallback onClose_ = nullptr;
  bool closeRequested_ = false;
  UINT_PTR minimumTimer_ = 0;
  UINT_PTR scrollTimer_ = 0;
  DWORD minimumMs_ = 0;
  HBITMAP pictureBitmap_ = nullptr;
  HBITMAP textBitmap_ = nullptr;
  HDC pictureDC_ = nullptr;
  HDC textDC_ = nullptr;
  HGDIOBJ savedPictureBitmap_ = nullptr;
  HGDIOBJ savedPictureFont_ = nullptr;
  HGDIOBJ savedTextBitmap_ = nullptr;
  RECT textRect_{};
  COLORREF textColor_ = kDefaultTextColor;
  COLORREF backgroundColor_ = kDefaultBackground;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  RECT blockRect_{};
  RECT statusBand_{};
  int scrollOffset_ = 0;
  int scrollEnd_ = 0;
  CWnd picture_;
};

// A progress line on the splash that is showing; nothing without one.
void ShowSplashStatus(const CString& text);

// The about command: the modal about box, unless a splash or about window
// already exists. False when none was shown.
bool ShowAboutBox();
