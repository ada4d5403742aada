// Font enumeration: the installed families from Qt's font database, the
// Windows faces that the project's font configuration maps onto them, and the
// test font, each reported once per character set it covers.
#include <QFontDatabase>
#include <QSet>
#include <algorithm>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/font_faces.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/test_font.h"

namespace gdi {

// The table is built on the first call and lives as long as the process, so callers may keep the
// reference. Several faces may share one target.
const std::vector<WindowsFace>& WindowsFaces() {
  static const std::vector<WindowsFace> faces = {
      {u"Arial", u"Liberation Sans", FF_SWISS | VARIABLE_PITCH},
      {u"MS Sans Serif", u"Liberation Sans", FF_SWISS | VARIABLE_PITCH},
      {u"Tahoma", u"Liberation Sans", FF_SWISS | VARIABLE_PITCH},
      {u"Times New Roman", u"Liberation Serif", FF_ROMAN | VARIABLE_PITCH},
      {u"Courier New", u"Liberation Mono", FF_MODERN | FIXED_PITCH},
      {u"Verdana", u"DejaVu Sans", FF_SWISS | VARIABLE_PITCH},
      {u"MS Gothic", u"WenQuanYi Micro Hei", FF_MODERN | FIXED_PITCH},
      {u"SimSun", u"WenQuanYi Micro Hei", FF_DONTCARE | FIXED_PITCH},
      {u"MingLiU", u"WenQuanYi Micro Hei", FF_DONTCARE | FIXED_PITCH},
      {u"Gulim", u"WenQuanYi Micro Hei", FF_SWISS | VARIABLE_PITCH},
  };
  return faces;
}

namespace {

struct CharSetName {
  int charSet;
  const char16_t* script;
};

// Turns the writing systems Qt reports for a family into character sets. One system may give
// several: a family with Latin and Greek yields five entries, four for Latin and one for Greek.
// The list is never empty, and ANSI comes first whenever it is there, which decides the record
// EnumFontFamiliesW passes on.
std::vector<CharSetName> CharSetsOf(const QString& family) {
  std::vector<CharSetName> sets;
  const auto systems = QFontDatabase::writingSystems(family);
  auto has = [&](QFontDatabase::WritingSystem w) { return systems.contains(w); };
  if (has(QFontDatabase::Latin)) {
    sets.push_back({ANSI_CHARSET, u"Western"});
    sets.push_back({EASTEUROPE_CHARSET, u"Central European"});
    sets.push_back({TURKISH_CHARSET, u"Turkish"});
    sets.push_back({BALTIC_CHARSET, u"Baltic"});
  }
  if (has(QFontDatabase::Cyrillic)) sets.push_back({RUSSIAN_CHARSET, u"Cyrillic"});
  if (has(QFontDatabase::Greek)) sets.push_back({GREEK_CHARSET, u"Greek"});
  if (has(QFontDatabase::Hebrew)) sets.push_back({HEBREW_CHARSET, u"Hebrew"});
  if (has(QFontDatabase::Arabic)) sets.push_back({ARABIC_CHARSET, u"Arabic"});
  if (has(QFontDatabase::Thai)) sets.push_back({THAI_CHARSET, u"Thai"});
  if (has(QFontDatabase::Japanese)) sets.push_back({SHIFTJIS_CHARSET, u"Japanese"});
  if (has(QFontDatabase::SimplifiedChinese)) sets.push_back({GB2312_CHARSET, u"CHINESE_GB2312"});
  if (has(QFontDatabase::TraditionalChinese)) sets.push_back({CHINESEBIG5_CHARSET, u"CHINESE_BIG5"});
  if (has(QFontDatabase::Korean)) sets.push_back({HANGUL_CHARSET, u"Hangul"});
  // A family with none of the systems above, such as a symbol font, would otherwise have no entry
  // and never reach the callback.
  if (sets.empty()) sets.push_back({ANSI_CHARSET, u"Western"});
  return sets;
}

// Copies at most size - 1 UTF-16 units and always ends with a null, so size must be at least 1. A
// name of 40 units in a field of 32 keeps its first 31.
void CopyFace(WCHAR* out, int size, const QString& face) {
  int n = std::min<int>(static_cast<int>(face.size()), size - 1);
  for (int i = 0; i < n; ++i) out[i] = face[i].unicode();
  out[n] = 0;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

// Gathers the candidate faces first, then calls proc once for each character set of each face that
// passes the name and character set filters. Returns 0 for a bad argument or when proc stops the
// enumeration, 1 when nothing matched, and otherwise what proc returned last. The DC is only
// checked to be live; the faces reported do not depend on it.
int EnumFontFamiliesExW(HDC hdc, LOGFONTW* want, FONTENUMPROCW proc, LPARAM lParam, DWORD) {
  Dc* dc = AsDc(hdc);
  if (!dc || !want || !proc) return 0;
  // QFontDatabase needs the application object, so this comes before the first query.
  EnsureGuiApplication();
  QString wanted = QString::fromUtf16(want->lfFaceName);
  struct Face {
    QString name;
    QString family;  // installed family whose coverage and metrics answer
    BYTE pitchAndFamily;
  };
  std::vector<Face> faces;
  QSet<QString> installed;
  for (const QString& family : QFontDatabase::families()) {
    // Windows uses a leading @ for the vertical-writing variant of a face; such names are neither
    // reported nor counted as installed.
    if (family.startsWith(u'@')) continue;
    installed.insert(family);
    // Qt tells only the pitch, so the family bits of an installed font stay zero, unlike those of
    // the mapped faces below.
    BYTE pitch = QFontDatabase::isFixedPitch(family) ? FIXED_PITCH : VARIABLE_PITCH;
    faces.push_back({family, family, pitch});
  }
  for (const auto& w : WindowsFaces()) {
    QString target = QString::fromUtf16(w.target);
    // A Windows face is offered only when the font behind it is installed. It is reported under
    // its Windows name, with the character sets of the target.
    if (installed.contains(target)) faces.push_back({QString::fromUtf16(w.face), target, w.pitchAndFamily});
  }
  // The empty family marks the test font, which Qt's database is not asked about; the loop below
  // gives it the Western set alone.
  faces.push_back({QString::fromUtf16(kTestFontFace), QString(), VARIABLE_PITCH | FF_SWISS});
  int result = 1;
  for (const Face& face : faces) {
    // An empty name asks for all faces. Case is ignored, so "arial" finds Arial, and the callback
    // gets the spelling of the list rather than the caller's.
    if (!wanted.isEmpty() && face.name.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    std::vector<CharSetName> sets =
        face.family.isEmpty() ? std::vector<CharSetName>{{ANSI_CHARSET, u"Western"}} : CharSetsOf(face.family);
    for (const auto& set : sets) {
      // DEFAULT_CHARSET lets each set through; another value, say GREEK_CHARSET, leaves at most
      // one call per face.
      if (want->lfCharSet != DEFAULT_CHARSET && want->lfCharSet != set.charSet) continue;
      // Both records are locals made anew for each call, so proc must copy what it wants to keep.
      ENUMLOGFONTEXW elf{};
      CopyFace(elf.elfLogFont.lfFaceName, LF_FACESIZE, face.name);
      CopyFace(elf.elfFullName, LF_FULLFACESIZE, face.name);
      CopyFace(elf.elfStyle, LF_FACESIZE, QStringLiteral("Regular"));
      CopyFace(elf.elfScript, LF_FACESIZE, QString::fromUtf16(set.script));
      // The height of 16 here and in the metrics is nominal and the same for each face; no font is
      // opened or measured.
      elf.elfLogFont.lfHeight = -16;
      elf.elfLogFont.lfWeight = FW_NORMAL;
      elf.elfLogFont.lfCharSet = static_cast<BYTE>(set.charSet);
      elf.elfLogFont.lfOutPrecision = OUT_TT_PRECIS;
      elf.elfLogFont.lfPitchAndFamily = face.pitchAndFamily;
      NEWTEXTMETRICEXW ntm{};
      ntm.ntmTm.tmHeight = 16;
      ntm.ntmTm.tmCharSet = static_cast<BYTE>(set.charSet);
      ntm.ntmTm.tmPitchAndFamily = static_cast<BYTE>(face.pitchAndFamily | TMPF_TRUETYPE);
      result = proc(&elf.elfLogFont, &ntm.ntmTm, TRUETYPE_FONTTYPE, lParam);
      // A zero from proc ends the whole enumeration, not just this face's sets.
      if (!result) return 0;
    }
  }
  return result;
}

// With a face name this reports that face once per character set, as the Ex call does. Without
// one, a callback in between lets only the first record of each name through.
int EnumFontFamiliesW(HDC hdc, LPCWSTR face, FONTENUMPROCW proc, LPARAM lParam) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  // Copies at most LF_FACESIZE - 1 units into a zeroed record, so the name stays terminated
  // however long face is.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  if (face && *face) return EnumFontFamiliesExW(hdc, &lf, proc, lParam, 0);
  // The plain enumeration reports each family once.
  struct Seen {
    FONTENUMPROCW proc;
    LPARAM lParam;
    QSet<QString> names;
  } seen{proc, lParam, {}};
  // A lambda used as a plain callback cannot capture, so its state travels through lParam. That
  // state may live on this stack frame because the enumeration finishes before the call returns.
  return EnumFontFamiliesExW(
      hdc, &lf,
      [](const LOGFONTW* l, const TEXTMETRICW* t, DWORD type, LPARAM p) {
        auto* s = reinterpret_cast<Seen*>(p);
        QString name = QString::fromUtf16(l->lfFaceName);
        // Returning 1 skips the repeat but keeps the enumeration going. A Latin family arrives
        // here at least four times, and the caller's proc sees only the first, the ANSI one.
        if (s->names.contains(name)) return 1;
        s->names.insert(name);
        return s->proc(l, t, type, s->lParam);
      },
      reinterpret_cast<LPARAM>(&seen), 0);
}
