/*
 * Wraps GDI handles in classes that forward to the global functions. A CGdiObject that attaches a
 * new handle deletes the one it held. The pointers that FromHandle and the select calls return are
 * shared wrappers looked up by handle, so callers must not delete them. Drawing goes to m_hDC and
 * text is measured on m_hAttribDC; Attach sets both to the same handle.
 */
#include "platform/gdi/afxgdi.h"

#include <mutex>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CResourceException, CException)

void AfxThrowResourceException() { throw new CResourceException; }

// The old object is deleted only once the new handle is known to be non-null, so a failed creation
// passed in here leaves it in place.
BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (!h) return FALSE;
  DeleteObject();
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  BOOL done = ::DeleteObject(m_hObject);
  // Cleared whatever the result, so the same handle is not deleted twice.
  m_hObject = nullptr;
  return done;
}

BOOL CGdiObject::CreateStockObject(int index) {
  HGDIOBJ h = ::GetStockObject(index);
  if (!h) return FALSE;
  DeleteObject();
  m_hObject = h;  // stock objects survive DeleteObject
  return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(*bitmap)));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : GetScreenDC(), w, h));
}

namespace {

// Temporary wrappers of handles the program did not make through a class:
// one per handle, kept for the run (the handles are few: stock objects, the
// fonts of the font table, the bitmaps DCs start with).
template <typename T, typename H>
T* TemporaryWrapper(H h) {
  if (!h) return nullptr;
  // Each pairing of T and H has its own mutex and map. The map is never deleted, so its wrappers
  // are not destroyed at exit.
  static std::mutex mutex;
  static auto* wrappers = new std::unordered_map<const void*, T*>;
  std::lock_guard lock(mutex);
  T*& w = (*wrappers)[h];
  if (!w) {
    w = new T;
    w->m_hObject = h;
  }
  // Set again even for a wrapper found in the map, since a caller may have emptied it through
  // Detach or DeleteObject.
  w->m_hObject = h;
  return w;
}

}  // namespace

CFont* CFont::FromHandle(HFONT h) { return TemporaryWrapper<CFont>(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return TemporaryWrapper<CBitmap>(h); }
CPalette* CPalette::FromHandle(HPALETTE h) { return TemporaryWrapper<CPalette>(h); }

CDC::~CDC() {
  if (m_hDC) DeleteDC();
}

BOOL CDC::Attach(HDC hdc) {
  if (!hdc) return FALSE;
  m_hDC = m_hAttribDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach clears both members before the DC goes, so the destructor finds nothing left to delete.
  return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  static std::mutex mutex;
  static auto* wrappers = new std::unordered_map<const void*, CDC*>;
  std::lock_guard lock(mutex);
  CDC*& w = (*wrappers)[hdc];
  if (!w) w = new CDC;
  w->m_hDC = w->m_hAttribDC = hdc;
  return w;
}

CPen* CDC::SelectObject(CPen* pen) {
  // A null pen is passed on as a null handle. The old pen comes back as a shared wrapper, so the
  // caller can select it again when done.
  HGDIOBJ old = ::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr);
  return old ? TemporaryWrapper<CPen>(old) : nullptr;
}
CBrush* CDC::SelectObject(CBrush* brush) {
  HGDIOBJ old = ::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr);
  return old ? TemporaryWrapper<CBrush>(old) : nullptr;
}
CFont* CDC::SelectObject(CFont* font) {
  HGDIOBJ old = ::SelectObject(m_hDC, font ? font->m_hObject : nullptr);
  return old ? TemporaryWrapper<CFont>(old) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  HGDIOBJ old = ::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr);
  return old ? TemporaryWrapper<CBitmap>(old) : nullptr;
}
CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ old = ::SelectObject(m_hDC, ::GetStockObject(index));
  // A stock index can name different kinds of object, so the old one is wrapped as the base class.
  return old ? TemporaryWrapper<CGdiObject>(old) : nullptr;
}
CPalette* CDC::SelectPalette(CPalette* palette, BOOL background) {
  HPALETTE old = ::SelectPalette(m_hDC, palette ? static_cast<HPALETTE>(*palette) : nullptr, background);
  return old ? CPalette::FromHandle(old) : nullptr;
}
CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

POINT CDC::SetViewportOrg(int x, int y) {
  POINT old{};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}
POINT CDC::SetWindowOrg(int x, int y) {
  POINT old{};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}
POINT CDC::MoveTo(int x, int y) {
  POINT old{};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}

// Paints by drawing no characters with ETO_OPAQUE, which fills the rectangle with the background
// colour. That colour stays set on the DC afterwards.
void CDC::FillSolidRect(const RECT* r, COLORREF colour) {
  ::SetBkColor(m_hDC, colour);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF colour) {
  RECT r{x, y, x + w, y + h};
  FillSolidRect(&r, colour);
}
void CDC::Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight) {
  int x = r->left, y = r->top, w = r->right - r->left, h = r->bottom - r->top;
  FillSolidRect(x, y, w - 1, 1, topLeft);
  FillSolidRect(x, y, 1, h - 1, topLeft);
  // A width of -1 runs back from the right edge: for a rectangle from 0 to 10 it goes from 10 to
  // 9. The first two strips stop one pixel short, leaving the top-right and bottom-left corners to
  // these two.
  FillSolidRect(x + w, y, -1, h, bottomRight);
  FillSolidRect(x, y + h, w, -1, bottomRight);
}

SIZE CDC::GetTextExtent(LPCTSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32W(m_hAttribDC, text, count, &s);
  return s;
}

SIZE CDC::TabbedTextOut(int x, int y, LPCTSTR text, int count, int tabs, const int* positions, int origin) {
  LONG packed = ::TabbedTextOutW(m_hDC, x, y, text, count, tabs, positions, origin);
  // Width is in the low word and height in the high word. The cast to SHORT keeps the sign, so
  // 0xFFFF becomes -1.
  return SIZE{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))};
}

BOOL CDC::GrayString(CBrush*, BOOL (*)(HDC, LPARAM, int), LPARAM data, int count, int x, int y, int, int) {
  // The data is the text itself when no output function is given.
  const auto* text = reinterpret_cast<LPCTSTR>(data);
  if (!text) return FALSE;
  // The text is drawn in a fixed grey and the DC's own text colour is put back afterwards. A count
  // of 0 or less measures the text up to its terminator.
  COLORREF old = ::SetTextColor(m_hDC, RGB(128, 128, 128));
  BOOL done =
      ::TextOutW(m_hDC, x, y, text, count > 0 ? count : static_cast<int>(std::char_traits<char16_t>::length(text)));
  ::SetTextColor(m_hDC, old);
  return done;
}
