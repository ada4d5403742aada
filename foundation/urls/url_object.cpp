#include "foundation/urls/url_object.h"

#include "foundation/drawing/dc32.h"

int CorvelURLObject::Draw(CDC* dc, const RECT* dest, const RECT* src, BOOL) {
  if (!dc || !dc->m_hDC || !dest || !src) return -1;
  // The picture draws itself the one way it knows, on a borrowed 32-bit DC.
  CDC32 borrowed;
  borrowed.Attach(dc->m_hDC);
  DrawPart(&borrowed, *src, *dest);
  borrowed.Detach();
  return 0;
}
