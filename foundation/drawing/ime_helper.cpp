/*
 * Tracks one view's composition by reading the input context whenever a composition message
 * arrives, and sends requests the other way through the same context. OnComposition is the centre:
 * it clears the last message's texts, reads what the flags announce and leaves the outcome in the
 * public fields for the view. NoteCompositionStart and Reset bracket a composition, and started
 * and completing decide whether OnComposition must first send a start message. Completing can call
 * back into OnComposition before it returns, so the state is set before the notification goes out.
 */
#include "foundation/drawing/ime_helper.h"

#include "foundation/encodings/code_pages.h"
#include "platform/win/windows/window.h"

namespace {

// Null until a view installs its lookup; GetFocusedIMEHelper then answers null.
IMEHelper* (*focusedLookup)() = nullptr;

// The window's input context for one operation, released at the end.
class ScopedContext {
 public:
  explicit ScopedContext(HWND window) : window_(window), himc_(ImmGetContext(window)) {}
  ~ScopedContext() {
    if (himc_) ImmReleaseContext(window_, himc_);
  }
  HIMC get() const { return himc_; }
  explicit operator bool() const { return himc_ != nullptr; }

 private:
  HWND window_;
  HIMC himc_;
};

// Asks for the size first, then for the text. Sizes are in bytes and length is in UTF-16 units, so
// 8 bytes give length 4. An error (negative) and an empty string (zero) both come back as an empty
// text with length 0.
CString ReadString(HIMC himc, DWORD index, int& length) {
  LONG bytes = ImmGetCompositionStringW(himc, index, nullptr, 0);
  length = 0;
  if (bytes <= 0) return CString();
  std::u16string text(static_cast<size_t>(bytes) / 2, u'\0');
  ImmGetCompositionStringW(himc, index, text.data(), static_cast<DWORD>(bytes));
  length = bytes / 2;
  return CString(text);
}

}  // namespace

IMEHelper::IMEHelper() {
  // Room for 256 characters, as the composition texts start with.
  resultText.GetBuffer(256);
  resultText.ReleaseBuffer(0);
  previousComposition.GetBuffer(256);
  previousComposition.ReleaseBuffer(0);
  compositionText.GetBuffer(256);
  compositionText.ReleaseBuffer(0);
}

void IMEHelper::FreeViewBuffers() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  for (auto& b : viewBuffers) std::vector<BYTE>().swap(b);
  viewBufferWords[0] = viewBufferWords[1] = 0;
}

void IMEHelper::NoteCompositionStart() {
  started = 1;
  viewWordAfterStart = 0;
}

// Ends the composition's state but leaves resultText, previousComposition, converted and
// compositionChanged as they were. justEnded stays 1 until ClearPending, CompleteComposition or
// CancelComposition clears it.
void IMEHelper::Reset() {
  started = 0;
  changeFlags = 0;
  targetStart = targetEnd = 0;
  resultLength = compositionLength = 0;
  deltaStart = 0;
  completing = 0;
  viewWordAfterStart = viewWord = viewWordReset = viewWord2 = 0;
  compositionText.Empty();
  FreeViewBuffers();
  justEnded = 1;
}

// Answers 1 when some announced part was read; otherwise the message goes to the default
// processing. The old composition is saved before it is cleared, because the changed test below
// compares against it.
LRESULT IMEHelper::OnComposition(HWND window, WPARAM word, LPARAM flags) {
  changeFlags = 0;
  resultText.Empty();
  resultLength = 0;
  previousComposition = compositionText;
  compositionText.Empty();
  compositionLength = 0;
  // Sent, not posted, so the view has handled the start before the texts are read. A completion in
  // progress suppresses it.
  if (!completing && !started) SendMessageW(window, WM_IME_STARTCOMPOSITION, 0, 0);
  bool handled = false;
  ScopedContext context(window);

  if (flags & GCS_RESULTSTR) {
    if (!context) return DefWindowProcW(window, WM_IME_COMPOSITION, word, flags);
    int length = 0;
    CString result = ReadString(context.get(), GCS_RESULTSTR, length);
    if (length) {
      resultText = result;
      resultLength = length;
      FreeViewBuffers();
      changeFlags |= kIMEResultOrEmpty;
    }
    handled = true;
  }
  if (flags & GCS_COMPSTR) {
    if (!context) return DefWindowProcW(window, WM_IME_COMPOSITION, word, flags);
    int length = 0;
    CString text = ReadString(context.get(), GCS_COMPSTR, length);
    if (length) {
      compositionText = text;
      compositionLength = length;
      // Set only for a non-empty composition; an empty one leaves the earlier value.
      compositionChanged = text == previousComposition ? 0 : 1;
      changeFlags |= kIMECompositionUpdated;
    } else {
      changeFlags |= kIMEResultOrEmpty;
    }
    handled = true;
  }
  if ((flags & GCS_COMPATTR) && context) {
    LONG count = ImmGetCompositionStringW(context.get(), GCS_COMPATTR, nullptr, 0);
    if (count > 0) {
      // For Chinese keyboards, attributes past the composition text are cut off, so the target
      // cannot reach beyond it.
      if (IsChineseKeyboard() && count > compositionLength) count = compositionLength;
      std::vector<BYTE> attributes(static_cast<size_t>(count));
      ImmGetCompositionStringW(context.get(), GCS_COMPATTR, attributes.data(), static_cast<DWORD>(count));
      bool korean = IsKoreanKeyboard();
      targetStart = targetEnd = 0;
      converted = 0;
      bool open = false;
      BYTE openedWith = 0;
      for (LONG i = 0; i < count; ++i) {
        BYTE a = attributes[static_cast<size_t>(i)];
        // A Korean target is the first run of ATTR_INPUT; elsewhere it is the first run of either
        // target attribute. Attributes 0, 0, 1, 1, 2 open at 2 and close at 4, where the value
        // differs from the one that opened the run.
        bool opens = korean ? a == ATTR_INPUT : (a == ATTR_TARGET_CONVERTED || a == ATTR_TARGET_NOTCONVERTED);
        if (!open && opens) {
          open = true;
          targetStart = static_cast<int>(i);
          openedWith = a;
        }
        if (!korean && (a == ATTR_TARGET_CONVERTED || a == ATTR_CONVERTED)) converted = 1;
        // Zero can mean "not closed yet" because a run holds at least one character, so a real end
        // is 1 or more.
        if (open && targetEnd == 0 && a != openedWith) targetEnd = static_cast<int>(i);
      }
      // A run that reaches the last attribute ends at the count: 0, 0, 3, 3 gives 2 to 4.
      if (open && targetEnd == 0) targetEnd = static_cast<int>(count);
      handled = true;
    }
  }
  if ((flags & GCS_CURSORPOS) && context) {
    // With no target clause the cursor becomes an empty one, so cursor 3 gives 3 to 3. For this
    // index the call returns the position itself, not a size.
    if (targetEnd == 0) targetStart = targetEnd = ImmGetCompositionStringW(context.get(), GCS_CURSORPOS, nullptr, 0);
    handled = true;
  }
  if ((flags & GCS_DELTASTART) && context) {
    deltaStart = ImmGetCompositionStringW(context.get(), GCS_DELTASTART, nullptr, 0);
    handled = true;
  }
  // A message without flags counts as an emptied composition, yet still goes on to the default
  // processing.
  if (flags == 0) {
    resultLength = 0;
    changeFlags = kIMEResultOrEmpty;
  }
  if (handled) return 1;
  return DefWindowProcW(window, WM_IME_COMPOSITION, word, flags);
}

void IMEHelper::CompleteComposition(HWND window) {
  justEnded = 0;
  bool wasStarted = started != 0;
  // The notification may deliver the result at once through OnComposition. If no start was noted,
  // that would send a start message for text that is just being committed; completing holds it
  // back.
  if (!wasStarted) completing = 1;
  NotifyCompositionString(window, CPS_COMPLETE);
  completing = 0;
}

void IMEHelper::CancelComposition(HWND window) {
  justEnded = 0;
  NotifyCompositionString(window, CPS_CANCEL);
}

void SetCandidateWindowExcluding(HWND window, int left, int top, int right, int bottom) {
  ScopedContext context(window);
  if (!context) return;
  // The point is the lower left corner of the excluded area: 10, 20, 30, 40 gives the point (10,
  // 40).
  CANDIDATEFORM form{0, CFS_EXCLUDE, {left, bottom}, {left, top, right, bottom}};
  ImmSetCandidateWindow(context.get(), &form);
}

void SetCompositionFont(HWND window, const LOGFONTW& font) {
  ScopedContext context(window);
  if (context) ImmSetCompositionFontW(context.get(), &font);
}

void NotifyCompositionString(HWND window, DWORD action) {
  ScopedContext context(window);
  if (context) ImmNotifyIME(context.get(), NI_COMPOSITIONSTR, action, 0);
}

void ResetIMEWindows(BOOL enable, HWND window) {
  if (!enable) return;
  ScopedContext context(window);
  if (!context) return;
  CANDIDATEFORM candidate{0, CFS_DEFAULT, {0, 0}, {0, 0, 0, 0}};
  ImmSetCandidateWindow(context.get(), &candidate);
  COMPOSITIONFORM composition{CFS_DEFAULT, {0, 0}, {0, 0, 0, 0}};
  ImmSetCompositionWindow(context.get(), &composition);
}

bool IsKoreanKeyboard() { return GetKeyboardCodePage() == 949; }
// 950 is the code page of Traditional Chinese, 936 that of Simplified.
bool IsChineseKeyboard() {
  int cp = GetKeyboardCodePage();
  return cp == 950 || cp == 936;
}

void SetFocusedIMEHelperLookup(IMEHelper* (*lookup)()) { focusedLookup = lookup; }
IMEHelper* GetFocusedIMEHelper() { return focusedLookup ? focusedLookup() : nullptr; }
