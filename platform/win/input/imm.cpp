/*
 * Forwards the input-method calls to the InputContext that the installed lookup gives for a
 * window. A HIMC is that object's pointer under another type, so no handle table exists and the
 * provider keeps ownership. The lookup is atomic, so it can be replaced while other threads read
 * it.
 */
#include "platform/win/input/imm.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<InputContextLookup> lookup{nullptr};

InputContext* Context(HIMC himc) { return reinterpret_cast<InputContext*>(himc); }

// Without a buffer it answers the full size; otherwise it copies what fits and adds no terminator.
// Three UTF-16 characters are 6 bytes, and a 4-byte buffer receives the first two.
LONG Copy(const void* data, DWORD size, LPVOID buffer, DWORD bytes) {
  if (!buffer || bytes == 0) return static_cast<LONG>(size);
  DWORD n = std::min(size, bytes);
  std::memcpy(buffer, data, n);
  return static_cast<LONG>(n);
}

}  // namespace

void SetInputContextLookup(InputContextLookup l) { lookup = l; }

bool SetInputContextLookupIfNone(InputContextLookup l) {
  InputContextLookup none = nullptr;
  // The exchange succeeds only while the lookup is null, making check and installation one step.
  return lookup.compare_exchange_strong(none, l);
}

HIMC ImmGetContext(HWND hwnd) {
  // Read once, so the pointer tested is the one called.
  InputContextLookup l = lookup;
  return l && hwnd ? reinterpret_cast<HIMC>(l(hwnd)) : nullptr;
}

// Nothing is freed here; only the arguments are checked.
BOOL ImmReleaseContext(HWND hwnd, HIMC himc) { return hwnd && himc ? TRUE : FALSE; }

LONG ImmGetCompositionStringW(HIMC himc, DWORD index, LPVOID buffer, DWORD bytes) {
  InputContext* c = Context(himc);
  if (!c) return -1;
  switch (index) {
    case GCS_COMPSTR:
    case GCS_RESULTSTR: {
      std::u16string s = index == GCS_COMPSTR ? c->CompositionString() : c->ResultString();
      return Copy(s.data(), static_cast<DWORD>(s.size() * sizeof(char16_t)), buffer, bytes);
    }
    case GCS_COMPATTR: {
      std::vector<BYTE> a = c->CompositionAttributes();
      return Copy(a.data(), static_cast<DWORD>(a.size()), buffer, bytes);
    }
    case GCS_CURSORPOS: return c->CursorPosition();
    case GCS_DELTASTART: return c->DeltaStart();
    default: return -1;
  }
}

BOOL ImmSetCandidateWindow(HIMC himc, const CANDIDATEFORM* form) {
  if (!Context(himc) || !form) return FALSE;
  Context(himc)->SetCandidateWindow(*form);
  return TRUE;
}

BOOL ImmSetCompositionWindow(HIMC himc, const COMPOSITIONFORM* form) {
  if (!Context(himc) || !form) return FALSE;
  Context(himc)->SetCompositionWindow(*form);
  return TRUE;
}

BOOL ImmSetCompositionFontW(HIMC himc, const LOGFONTW* font) {
  if (!Context(himc) || !font) return FALSE;
  Context(himc)->SetCompositionFont(*font);
  return TRUE;
}

BOOL ImmNotifyIME(HIMC himc, DWORD action, DWORD index, DWORD value) {
  return Context(himc) ? Context(himc)->Notify(action, index, value) : FALSE;
}
