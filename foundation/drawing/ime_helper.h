// Input-method state of one editing view. East Asian text is composed in the
// input method (a reading, converted clause by clause, then committed); the
// view draws the composition itself inside the page, so it needs the
// composition and result texts, the conversion-target clause and what changed
// since the last message. IMEHelper keeps that state and wraps the input
// method calls (imm.h); every call that takes a window does nothing when the
// window has no input context.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/win/input/imm.h"

// Change flags.
inline constexpr WORD kIMECompositionUpdated = 0x0008;
inline constexpr WORD kIMEResultOrEmpty = 0x0800;

class IMEHelper {
 public:
  IMEHelper();
  ~IMEHelper() = default;

  void NoteCompositionStart();
  void Reset();
  void ClearPending() { justEnded = 0; }
  // For WM_IME_COMPOSITION (wParam, lParam): see the .cpp.
  LRESULT OnComposition(HWND window, WPARAM word, LPARAM flags);
  void CompleteComposition(HWND window);
  void CancelComposition(HWND window);
  void SetCompositionText(const CString& text) { compositionText = text; }

  int started = 0;
  int justEnded = 0;
  int completing = 0;
  CString resultText;
  CString previousComposition;
  int viewWordAfterStart = 0;  // the view's; cleared at a start and a reset
  int resultLength = 0;
  CString compositionText;
  int compositionLength = 0;
  int viewWord = 0;
  LOGFONTW compositionFont{};
  int converted = 0;
  WORD changeFlags = 0;
  int compositionChanged = 0;
  int viewWordReset = 0;  // the view's; cleared by Reset
  int deltaStart = 0;
  int targetStart = 0;
  int targetEnd = 0;
  int viewWord2 = 0;
  // The view's buffers for the drawn composition and the two words beside
  // them; freed and cleared when a result arrives, at Reset and at the end.
  std::vector<BYTE> viewBuffers[3];
  int viewBufferWords[2] = {0, 0};

 private:
  void FreeViewBuffers();
};

// Candidate list 0 placed with the exclude style beside the caret: current
// position (left, bottom), excluded area the rectangle.
void SetCandidateWindowExcluding(HWND window, int left, int top, int right, int bottom);
void SetCompositionFont(HWND window, const LOGFONTW& font);
void NotifyCompositionString(HWND window, DWORD action);
// Candidate list 0 and the composition window back to the default style.
void ResetIMEWindows(BOOL enable, HWND window);
bool IsKoreanKeyboard();
bool IsChineseKeyboard();

// The editing view installs how its focused view's helper is found (the view
// that has the keyboard focus, when it is an editing view).
void SetFocusedIMEHelperLookup(IMEHelper* (*lookup)());
IMEHelper* GetFocusedIMEHelper();
