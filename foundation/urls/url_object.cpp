/*
 * Supplies the answers of an object that has no picture: texts are emptied, sizes are those of a
 * broken picture and drawing does nothing. Derived classes replace what they can do better. The
 * small-fallback calls go through the virtual drawing calls, so overriding those changes both
 * forms.
 */
#include "foundation/urls/url_object.h"

#include "foundation/drawing/dc32.h"
#include "platform/base/system/winerror.h"

void CorvelURLObject::GetURL(CString* out) {
  if (out) out->Empty();
}

void CorvelURLObject::GetLocalPath(CString* out) {
  if (out) out->Empty();
}

void CorvelURLObject::GetMimeType(CString* out) {
  if (out) *out = u"*/*";
}

HRESULT CorvelURLObject::GetFileSize(ULONGLONG* size) {
  // The type is unsigned, so -1 is stored as its largest value.
  if (size) *size = static_cast<ULONGLONG>(-1);
  return E_FAIL;
}

int CorvelURLObject::Reload(int) { return 1; }

void CorvelURLObject::SetLocalPath(const CString&, BOOL) {}

void CorvelURLObject::MarkStale() {}

int CorvelURLObject::GetFlags() { return 0; }

int CorvelURLObject::GetSize(SIZE* size) {
  if (size) *size = {32, 32};
  return 1;
}

HRESULT CorvelURLObject::ReservedOperation(DWORD_PTR) { return E_FAIL; }

HRESULT CorvelURLObject::ReservedOperation(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) { return E_FAIL; }

BOOL CorvelURLObject::Draw(CDC32*, const RECT&, const RECT&, BOOL) { return FALSE; }

BOOL CorvelURLObject::DrawWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& src, BOOL unused) {
  return Draw(dc, dst, src, unused);
}

// TRUE means here that nothing was tiled.
BOOL CorvelURLObject::DrawTiled(CDC32*, const RECT&, const RECT&, BOOL, BOOL) { return TRUE; }

BOOL CorvelURLObject::DrawTiledWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& clip, BOOL repeatX,
                                                 BOOL repeatY) {
  return DrawTiled(dc, dst, clip, repeatX, repeatY);
}

BOOL CorvelURLObject::NeedsReload(int force) { return force ? TRUE : FALSE; }

void CorvelURLObject::Load(int) {}

int CorvelURLObject::Draw(CDC* dc, const RECT* dest, const RECT* src, BOOL stretch) {
  // -1 keeps missing arguments apart from the drawing's own 0 and 1.
  if (!dc || !dc->m_hDC || !dest || !src) return -1;
  // The picture draws itself on a 32-bit DC borrowed for the call.
  CDC32 borrowed;
  borrowed.Attach(dc->m_hDC);
  const BOOL answer = Draw(&borrowed, *dest, *src, stretch);
  // The handle belongs to the caller's DC, so it is let go before borrowed is destroyed.
  borrowed.Detach();
  return answer;
}
