/*
 * Builds the numbered interface fonts from a UIFontEnvironment and answers font and face queries
 * from three linked stores. InitializeWith fills the face map, then the style-0 slot of each font;
 * GetFont derives the other styles from that slot on demand. Handles made from a LOGFONT belong to
 * the CFont objects in cache_, while the slots only borrow them, so equal descriptions share one
 * handle. Clear has to undo that borrowing before it empties the cache. Until InitializeWith has
 * run, GetFont answers null and the face lookups find no installed face.
 */
#include "foundation/drawing/ui_font_table.h"

#include <cstring>

#include "foundation/encodings/code_pages.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/shell/shell_folders.h"

namespace {

constexpr size_t kFixedPart = offsetof(LOGFONTW, lfFaceName);  // 28 bytes
static_assert(kFixedPart == 28);

// Zeroes the whole field first and copies at most 31 characters, so a longer face name is cut and
// the terminator stays.
void SetFace(LOGFONTW& lf, const CString& face) {
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  int n = std::min(face.GetLength(), LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, static_cast<LPCTSTR>(face), static_cast<size_t>(n) * sizeof(WCHAR));
}

CString Lower(const CString& s) {
  CString copy = s;
  copy.MakeLower();
  return copy;
}

bool HasCharAbove128(LPCTSTR s) {
  for (; *s; ++s)
    if (*s > 128) return true;
  return false;
}

// The lookup key of LookupFontFace and FindFontEntry: at most 255 characters,
// lower-cased unless a character lies above 128.
CString FaceKey(LPCTSTR name) {
  CString key(name, static_cast<int>(std::min<size_t>(std::char_traits<char16_t>::length(name), 255)));
  return HasCharAbove128(key) ? key : Lower(key);
}

// These two are logical names that Windows maps to a real face, so they are accepted without
// consulting the enumerated faces.
bool IsShellDialogFace(LPCTSTR name) { return CString(name) == u"MS Shell Dlg" || CString(name) == u"MS Shell Dlg 2"; }

// A negative lfHeight asks for character height rather than cell height. The division truncates
// toward zero: at 96 dots per inch 8 points give -768 / 72 = -10, and 9 points give -12.
int Height(int resolution, int points) { return resolution * -points / 72; }

}  // namespace

// Must stay in step with LogFontEqual: both stop at the face name's terminator, so leftover
// characters behind it cannot give equal keys different hashes. A zeroed record named "AB" gives
// 65 * 33 + 66 = 2211; larger values wrap at 32 bits.
DWORD HashLogFont(const LOGFONTW& lf) {
  DWORD h = 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(&lf);
  for (size_t i = 0; i < kFixedPart; ++i) h = h * 33 + bytes[i];
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) h = h * 33 + lf.lfFaceName[i];
  return h;
}

bool UIFontTable::LogFontEqual::operator()(const LOGFONTW& a, const LOGFONTW& b) const {
  if (std::memcmp(&a, &b, kFixedPart) != 0) return false;
  for (int i = 0; i < LF_FACESIZE; ++i) {
    if (a.lfFaceName[i] != b.lfFaceName[i]) return false;
    if (!a.lfFaceName[i]) return true;
  }
  return true;
}

UIFontEnvironment UIFontEnvironment::Current() {
  UIFontEnvironment env;
  env.resolution = GetDeviceCaps(GetScreenDC(), LOGPIXELSY);
  env.uiCharSet = GetUICharSet();
  env.uiFace = GetUIFontFaceName();
  env.languageCode = NeighbourInterfaceLanguage();
  env.uiCodePage = GetUICodePage();
  env.uiCJKLanguage = GetUICJKLanguage();
  env.koreanUIOnWindows52 = IsKoreanUIOnWindows52();
  env.windows9x = IsWindows9x();
  WCHAR desktop[MAX_PATH] = {};
  // If the folder can't be read, desktopFolder stays empty, and InitializeWith then makes no East
  // Asian face replacement.
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_DESKTOP, nullptr, 0, desktop))) env.desktopFolder = desktop;
  return env;
}

UIFontTable& UIFontTable::Instance() {
  static UIFontTable table;
  return table;
}

void UIFontTable::EnumerateFaces(const UIFontEnvironment& env) {
  LOGFONTW all{};
  // DEFAULT_CHARSET with an empty face name asks for every face in every character set, so one
  // face can be reported several times.
  all.lfCharSet = DEFAULT_CHARSET;
  struct Context {
    UIFontTable* table;
    bool extended;
  } context{this, env.extendedEnumeration};
  EnumFontFamiliesExW(
      GetScreenDC(), &all,
      [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) -> int {
        auto* c = reinterpret_cast<Context*>(p);
        // Faces starting with @ are the vertical-writing twins of East Asian fonts; returning 1
        // skips this one and goes on enumerating.
        if (lf->lfFaceName[0] == u'@') return 1;
        const auto* elf = reinterpret_cast<const ENUMLOGFONTEXW*>(lf);
        CString face = lf->lfFaceName;
        auto& chain = c->table->faces_[Lower(face)];
        // Without the extended enumeration only the first report of a face is kept; with it the
        // chain grows by one entry per report, and its first entry stands for the face in most
        // lookups.
        if (!c->extended && !chain.empty()) return 1;
        FontFaceEntry entry;
        entry.faceName = face;
        if (c->extended) entry.scriptName = elf->elfScript;
        entry.charSet = lf->lfCharSet;
        entry.pitchAndFamily = lf->lfPitchAndFamily;
        entry.outPrecision = lf->lfOutPrecision;
        entry.fontType = type;
        chain.push_back(entry);
        return 1;
      },
      reinterpret_cast<LPARAM>(&context), 0);
}

// The slot's CFont must already exist. The fallback works only once font 0 has a handle, which is
// so for fonts 10, 9 and 3, set after it.
void UIFontTable::SetBaseFont(int index, const LOGFONTW& lf) {
  HFONT h = GetCachedFont(lf);
  if (!h && slots_[0][0]) h = static_cast<HFONT>(slots_[0][0]->m_hObject);
  slots_[index][0]->m_hObject = h;
}

void UIFontTable::InitializeWith(const UIFontEnvironment& env) {
  // A second call does nothing, even with another environment, until Clear has run.
  if (initialised_) return;
  // Keeping the resolution positive also protects the division in PixelsToPoints.
  resolution_ = env.resolution > 0 ? env.resolution : 96;
  EnumerateFaces(env);
  auto H = [&](int points) { return Height(resolution_, points); };
  LOGFONTW base{};
  base.lfWeight = FW_NORMAL;
  base.lfCharSet = static_cast<BYTE>(env.uiCharSet);
  base.lfPitchAndFamily = 0x22;
  SetFace(base, env.uiFace);
  for (auto& group : slots_) group[0] = std::make_unique<CFont>();
  slots_[6][0]->m_hObject = GetStockObject(SYSTEM_FONT);
  slots_[7][0]->m_hObject = GetStockObject(SYSTEM_FIXED_FONT);
  slots_[8][0]->m_hObject = GetStockObject(ANSI_FIXED_FONT);

  const bool shellDlg2 = env.uiFace == u"MS Shell Dlg 2";
  const bool dbcs = env.uiCharSet == 128 || env.uiCharSet == 129 || env.uiCharSet == 134 || env.uiCharSet == 136;
  const bool cjkText = env.languageCode == u"jpn" || env.languageCode == u"kor" || env.languageCode == u"cht" ||
                       env.languageCode == u"chs";
  // East Asian desktop rule: a native face for the interface language.
  auto eastAsian = [&](LOGFONTW lf) {
    // The face changes only when the code page, the desktop folder's name and the language all
    // agree; Japanese passes the tests but keeps its face. The LOGFONTW is taken by value, so the
    // caller's record is left as it was.
    int cp = env.uiCodePage;
    bool cjkCodePage = cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 50220 || cp == 51932;
    if (env.ntFamily && cjkCodePage && env.desktopFolder.Find(u"Desktop") >= 0) {
      if (env.languageCode == u"kor")
        SetFace(lf, u"Gulim");
      else if (env.languageCode == u"cht")
        SetFace(lf, u"MingLiU");
      else if (env.languageCode == u"chs")
        SetFace(lf, u"SimSun");
    }
    return lf;
  };

  LOGFONTW font1 = base;
  // Font 1 takes its size from the character set, whereas font 2 below takes it from the language.
  // At 96 dots per inch this is -12 or -9.
  font1.lfHeight = dbcs ? H(9) : H(7);
  if (env.koreanUIOnWindows52) font1.lfHeight = -12;
  if (!shellDlg2 && env.uiCharSet == 0) SetFace(font1, u"Small Fonts");
  SetBaseFont(1, eastAsian(font1));

  LOGFONTW font2 = base;
  font2.lfHeight = cjkText ? H(9) : H(8);
  if (env.koreanUIOnWindows52) font2.lfHeight = -12;
  // One pixel larger, as heights are negative: 8 points at 96 dots per inch go from -10 to -11.
  // The Windows 9x case below replaces the result altogether.
  if (shellDlg2) font2.lfHeight -= 1;
  if (env.windows9x && env.uiCJKLanguage != 0 && env.languageCode == u"enu") font2.lfHeight = H(9);
  SetBaseFont(2, eastAsian(font2));

  // font2 still has the interface face here, since eastAsian changed only a copy. The three fonts
  // share one cached handle, and font 2 shares it too unless its face was replaced.
  for (int index : {4, 5, 0}) SetBaseFont(index, font2);

  LOGFONTW font10 = font2;
  if (env.uiCharSet == 0 || env.uiCharSet == 2 || env.uiCharSet == 255) {
    SetFace(font10, u"MS Sans Serif");
    font10.lfHeight = H(9);
  }
  SetBaseFont(10, font10);

  LOGFONTW font9 = font2;
  font9.lfHeight = env.koreanUIOnWindows52 ? -17 : H(13);
  SetBaseFont(9, font9);

  // Outside character set 0 this stays identical to font 9 and so shares its handle.
  LOGFONTW font3 = font9;
  if (env.uiCharSet == 0) {
    font3.lfHeight = H(10);
    SetFace(font3, u"Arial");
  }
  SetBaseFont(3, font3);
  initialised_ = true;
}

void UIFontTable::Clear() {
  // Slot objects share handles with the cache: detach them before deleting.
  for (auto& group : slots_)
    for (auto& slot : group)
      if (slot) {
        // The CFont destructor would delete the handle, which the cache still owns or which is a
        // stock object.
        slot->Detach();
        slot.reset();
      }
  cache_.clear();
  faces_.clear();
  initialised_ = false;
}

CFont* UIFontTable::GetFont(int index, int styleBits) {
  if (index < 0 || index >= kFontCount || styleBits < 0 || styleBits >= kStyleCount) return nullptr;
  auto& slot = slots_[index][styleBits];
  if (slot) return slot.get();
  if (!slots_[index][0]) return nullptr;
  // The variant starts from the description of the actual base font, so it also works for the
  // stock fonts and for a base that fell back to font 0.
  LOGFONTW lf{};
  ::GetObjectW(slots_[index][0]->m_hObject, sizeof lf, &lf);
  if (styleBits & kFontBold) lf.lfWeight = FW_BOLD;
  if (styleBits & kFontItalic) lf.lfItalic = 1;
  if (styleBits & kFontAntialiased) lf.lfQuality = ANTIALIASED_QUALITY;
  if (styleBits & kFontUnderline) lf.lfUnderline = 1;
  slot = std::make_unique<CFont>();
  // The result stays in the slot, so a variant that fell back to font 0 remains so until Clear.
  slot->m_hObject = GetCachedFontOrDefault(lf);
  return slot.get();
}

// The cache keeps ownership, so callers must not delete the handle. A failed creation returns null
// and is not stored, so the next call tries again.
HFONT UIFontTable::GetCachedFont(const LOGFONTW& lf) {
  auto it = cache_.find(lf);
  if (it != cache_.end() && it->second->m_hObject) return static_cast<HFONT>(it->second->m_hObject);
  auto font = std::make_unique<CFont>();
  if (!font->CreateFontIndirect(&lf)) return nullptr;
  HFONT h = *font;
  cache_[lf] = std::move(font);
  return h;
}

HFONT UIFontTable::GetCachedFontOrDefault(const LOGFONTW& lf) {
  HFONT h = GetCachedFont(lf);
  if (!h && slots_[0][0]) h = static_cast<HFONT>(slots_[0][0]->m_hObject);
  return h;
}

// Gives the first entry of the face's chain. The pointer is valid until Clear.
const FontFaceEntry* UIFontTable::FindFontEntry(LPCTSTR name) const {
  if (!name) return nullptr;
  auto it = faces_.find(FaceKey(name));
  return it == faces_.end() || it->second.empty() ? nullptr : &it->second.front();
}

const CString* UIFontTable::LookupFontFace(LPCTSTR name) const {
  // Static, because callers receive pointers to these texts. A null or empty name gives the empty
  // text, which differs from the null returned for an unknown face.
  static const CString shellDlg = u"MS Shell Dlg", shellDlg2 = u"MS Shell Dlg 2", none;
  if (!name || !*name) return &none;
  if (CString(name) == shellDlg) return &shellDlg;
  if (CString(name) == shellDlg2) return &shellDlg2;
  const FontFaceEntry* entry = FindFontEntry(name);
  return entry ? &entry->faceName : nullptr;
}

CString UIFontTable::FindFontFace(LPCTSTR name) const {
  if (name && IsShellDialogFace(name)) return name;
  const CString* face = LookupFontFace(name);
  return face ? *face : CString();
}

// Falls back to the face's first entry when none has the character set, so a caller that needs the
// exact set must check the entry's charSet.
const FontFaceEntry* UIFontTable::FindFontEntryForCharSet(LPCTSTR name, int charSet) const {
  if (!name) return nullptr;
  auto it = faces_.find(Lower(name));
  if (it == faces_.end() || it->second.empty()) return nullptr;
  if (charSet != DEFAULT_CHARSET)
    for (const auto& entry : it->second)
      if (entry.charSet == charSet) return &entry;
  return &it->second.front();
}

BOOL UIFontTable::ForEachFontFace(FaceCallback callback, void* context, DWORD mask) const {
  for (const auto& [key, chain] : faces_) {
    if (chain.empty()) continue;
    const FontFaceEntry& first = chain.front();
    // Only the first entry's type is tested; a mask of 0 lets every face through. FALSE as the
    // result means the callback stopped the walk.
    if (mask && !(first.fontType & mask)) continue;
    if (!callback(first.faceName, context)) return FALSE;
  }
  return TRUE;
}

BOOL UIFontTable::ForEachFontFaceMatching(FaceCallback callback, void* context, BYTE pitchBits, BYTE precisionBits,
                                          int charSet) const {
  for (const auto& [key, chain] : faces_) {
    const FontFaceEntry* entry = nullptr;
    if (charSet == DEFAULT_CHARSET) {
      if (!chain.empty()) entry = &chain.front();
    } else {
      // A face without the character set is left out here, with no fallback to its first entry.
      // Only the first entry that has the set is tested against the bits below.
      for (const auto& e : chain)
        if (e.charSet == charSet) {
          entry = &e;
          break;
        }
    }
    if (!entry) continue;
    // All the requested bits must be present; 0 asks for nothing.
    if ((entry->pitchAndFamily & pitchBits) != pitchBits || (entry->outPrecision & precisionBits) != precisionBits)
      continue;
    if (!callback(entry->faceName, context)) return FALSE;
  }
  return TRUE;
}
