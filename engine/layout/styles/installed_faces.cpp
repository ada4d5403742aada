/*
 * Answers whether a font face is installed by collecting the names GDI enumerates into a
 * lower-case set on the first question and looking later ones up there.
 */
#include "engine/layout/styles/installed_faces.h"

#include <set>
#include <string>

#include "platform/gdi/afxgdi.h"

namespace {

std::u16string Lower(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

int CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM names) {
  reinterpret_cast<std::set<std::u16string>*>(names)->insert(
      Lower(reinterpret_cast<const char16_t*>(font->lfFaceName)));
  // A nonzero return keeps the enumeration going; zero would end it after the first face.
  return 1;
}

const std::set<std::u16string>& InstalledFaces() {
  static const std::set<std::u16string> faces = [] {
    std::set<std::u16string> names;
    HDC dc = CreateCompatibleDC(nullptr);
    EnumFontFamiliesW(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&names));
    DeleteDC(dc);
    return names;
  }();
  return faces;
}

}  // namespace

bool IsInstalledFace(const CString& face) { return InstalledFaces().count(Lower(face.View())) > 0; }
