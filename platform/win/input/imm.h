// The input-method calls: input contexts, composition strings and the
// candidate and composition windows. A window's input context comes from the
// installed provider: the windows layer's, over the toolkit's input method,
// or a test's fake; a window without one has no input context.
#pragma once

#include <string>
#include <vector>

#include "platform/base/system/windef.h"
#include "platform/gdi/wingdi.h"

struct HIMC__ {
  int unused;
};
using HIMC = HIMC__*;

#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_IME_NOTIFY 0x0282
#define WM_IME_CHAR 0x0286
#define WM_IME_CONTROL 0x0283
// The windows layer's own WM_IME_CONTROL request to a control that composes
// in its widget: finish the composition (lParam CPS_COMPLETE or CPS_CANCEL).
#define IMC_FINISHCOMPOSITION 0x5100

#define GCS_COMPREADSTR 0x0001
#define GCS_COMPSTR 0x0008
#define GCS_COMPATTR 0x0010
#define GCS_CURSORPOS 0x0080
#define GCS_DELTASTART 0x0100
#define GCS_RESULTSTR 0x0800

#define ATTR_INPUT 0x00
#define ATTR_TARGET_CONVERTED 0x01
#define ATTR_CONVERTED 0x02
#define ATTR_TARGET_NOTCONVERTED 0x03

#define NI_COMPOSITIONSTR 0x0015
#define CPS_COMPLETE 0x0001
#define CPS_CANCEL 0x0004

#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002
#define CFS_FORCE_POSITION 0x0020
#define CFS_CANDIDATEPOS 0x0040
#define CFS_EXCLUDE 0x0080

struct CANDIDATEFORM {
  DWORD dwIndex;
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
};
struct COMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
};

// One window's input context.
class InputContext {
 public:
  virtual ~InputContext() = default;
  virtual std::u16string CompositionString() const = 0;
  virtual std::u16string ResultString() const = 0;
  virtual std::vector<BYTE> CompositionAttributes() const = 0;
  virtual int CursorPosition() const = 0;
  virtual int DeltaStart() const = 0;
  virtual void SetCandidateWindow(const CANDIDATEFORM& form) = 0;
  virtual void SetCompositionWindow(const COMPOSITIONFORM& form) = 0;
  virtual void SetCompositionFont(const LOGFONTW& font) = 0;
  // NI_COMPOSITIONSTR with CPS_COMPLETE or CPS_CANCEL.
  virtual BOOL Notify(DWORD action, DWORD index, DWORD value) = 0;
};

// Installs the lookup of a window's input context (null: none has one).
using InputContextLookup = InputContext* (*)(HWND);
void SetInputContextLookup(InputContextLookup lookup);
// Installs it only when none is installed; true when it was.
bool SetInputContextLookupIfNone(InputContextLookup lookup);

HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC himc);
// Byte sizes and copies as the system gives them: GCS_COMPSTR and
// GCS_RESULTSTR in bytes of UTF-16, GCS_COMPATTR one byte per character,
// GCS_CURSORPOS and GCS_DELTASTART as the value itself. Negative on error.
LONG ImmGetCompositionStringW(HIMC himc, DWORD index, LPVOID buffer, DWORD bytes);
BOOL ImmSetCandidateWindow(HIMC himc, const CANDIDATEFORM* form);
BOOL ImmSetCompositionWindow(HIMC himc, const COMPOSITIONFORM* form);
BOOL ImmSetCompositionFontW(HIMC himc, const LOGFONTW* font);
BOOL ImmNotifyIME(HIMC himc, DWORD action, DWORD index, DWORD value);
