/*
 * Keeps one font record per encoding and answers font questions by code page. Loading builds
 * defaults from the encoding table and the interface's character set, language and fonts, then
 * lays the stored records over them. Saving writes the general settings and one numbered subgroup
 * per record. The free functions at the end look a code page up in the shared preferences model
 * and fall back to an empty record, so their callers need no null check.
 */
#include "shell/app/prefs/store/font_prefs.h"

#include "foundation/drawing/ui_font_table.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/reg/profile.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

constexpr const char16_t* kFontGroup = u"Font Preferences";
constexpr int kDefaultCharSet = 1;  // DEFAULT_CHARSET: encodings without a script of their own
constexpr int kShiftJisCharSet = 128;
constexpr int kHangulCharSet = 129;
constexpr int kGb2312CharSet = 134;
constexpr int kChineseBig5CharSet = 136;

// Index 0 gives "Font Preferences\CharEncoding_0". The number is only a position; the encoding's
// name is stored inside the subgroup.
CString FontSubgroupName(int index) {
  CString name;
  name.Format(u"%s\\CharEncoding_%d", kFontGroup, index);
  return name;
}

// The encoding table in table order.
template <class Visit>
void ForEachEncoding(Visit visit) {
  EncodingTable& table = GetEncodingTable();
  // GetNextEncoding moves the position on, and a null position ends the loop.
  for (POSITION position = table.GetStartPosition(); position;)
    if (const EncodingInfo* info = table.GetNextEncoding(position)) visit(*info);
}

bool IsInterfaceLanguage(const FontDefaultsEnvironment& env, const char16_t* code) {
  return env.languageCode.CompareNoCase(code) == 0;
}

// Faces for the encodings that share the interface's character set; SecondPassRecord decides which
// of them it uses.
struct FaceCandidates {
  CString proportional;
  CString fixed;
};

FaceCandidates ChooseCandidates(const FontDefaultsEnvironment& env) {
  const bool japaneseOrKorean = IsInterfaceLanguage(env, u"jpn") || IsInterfaceLanguage(env, u"kor");
  CString face = env.uiFontFace;
  // These are logical names that Windows maps to a real font, so the face is taken from the
  // encoding of the interface's character set when there is one.
  if (face == u"MS Shell Dlg" || face == u"MS Shell Dlg 2") {
    if (const EncodingInfo* info = GetEncodingTable().FindEncodingForCharSet(env.uiCharSet))
      face = info->proportionalFont;
  }
  // Installed faces that match the character set take precedence over the interface font found
  // above.
  if (!env.uiCharSetFaces.empty()) face = japaneseOrKorean ? env.eastAsianFixedFace : env.uiCharSetFaces.front();
  FaceCandidates candidates{face, face};
  // For Japanese and Korean both faces are replaced, whatever the steps above chose.
  if (japaneseOrKorean) {
    candidates.proportional = env.eastAsianProportionalFace;
    candidates.fixed = env.eastAsianFixedFace;
  }
  return candidates;
}

// The second pass's record of an encoding; false for character sets it leaves alone.
bool SecondPassRecord(const EncodingInfo& info, const FontDefaultsEnvironment& env, const FaceCandidates& candidates,
                      FontPrefs& record) {
  const bool japanese = env.uiCharSet == kShiftJisCharSet;
  const bool hangul = env.uiCharSet == kHangulCharSet;
  CString proportional = u"Times New Roman";
  CString fixed = u"Courier New";
  // The order is proportional, fixed, inspector.
  int sizes[3] = {12, 10, 9};
  switch (info.charSet) {
    // These character sets keep the starting values: Times New Roman at 12, Courier New at 10 and
    // 9 for the inspector.
    case 0:
    case 204:
    case 238: break;
    // Encodings without a script of their own follow the interface: Japanese or Korean faces and
    // sizes there, the starting values elsewhere.
    case kDefaultCharSet:
      if (japanese) {
        proportional = candidates.proportional;
        fixed = u"ＭＳ ゴシック";
        sizes[0] = 14, sizes[1] = 10, sizes[2] = 10;
      } else if (hangul) {
        proportional = u"돋움";
        fixed = u"돋움체";
        sizes[0] = 10, sizes[1] = 10, sizes[2] = 10;
      }
      break;
    case kShiftJisCharSet:
      proportional = u"MS PGothic";
      // The localised face name is used when the interface has the same character set, the English
      // one otherwise. The Korean and Chinese cases below follow the same pattern.
      fixed = japanese ? u"ＭＳ ゴシック" : u"MS Gothic";
      sizes[0] = 14, sizes[1] = 10, sizes[2] = 10;
      break;
    case kHangulCharSet:
      proportional = hangul ? u"돋움" : u"Dotum";
      fixed = hangul ? u"돋움체" : u"DotumChe";
      sizes[0] = 10, sizes[1] = 10, sizes[2] = 10;
      break;
    case kGb2312CharSet:
      proportional = u"NSimSun";
      fixed = env.uiCharSet == kGb2312CharSet ? u"新宋体" : u"NSimSun";
      sizes[0] = 10, sizes[1] = 10, sizes[2] = 10;
      break;
    case kChineseBig5CharSet:
      proportional = u"MingLiU";
      fixed = env.uiCharSet == kChineseBig5CharSet ? u"細明體" : u"MingLiU";
      sizes[0] = 10, sizes[1] = 10, sizes[2] = 10;
      break;
    // Leaves before record is touched, so the caller can keep the first pass's result.
    default: return false;
  }
  CString inspector = fixed;
  // With interface character set 204, an encoding of 204 takes all three faces from the candidates
  // and keeps sizes 12, 10 and 9. With 134 only the proportional face changes, and with Hangul
  // none does. Character set 0 is excluded and keeps Times New Roman and Courier New.
  if (info.charSet == env.uiCharSet && info.charSet != 0) {
    if (!hangul) proportional = candidates.proportional;
    const bool eastAsian =
        japanese || hangul || env.uiCharSet == kGb2312CharSet || env.uiCharSet == kChineseBig5CharSet;
    if (!eastAsian) fixed = inspector = candidates.fixed;
  }
  record = FontPrefs{};
  record.encodingName = info.name;
  record.windowsCharSet = info.charSet;
  record.macFontScript = info.charSet == kDefaultCharSet ? 1 : 0;
  record.proportionalName = proportional;
  record.proportionalSize = sizes[0];
  record.proportionalCharSet = info.charSet;
  record.fixedName = fixed;
  record.fixedSize = sizes[1];
  record.fixedCharSet = info.charSet;
  record.inspectorName = inspector;
  record.inspectorSize = sizes[2];
  record.inspectorCharSet = info.charSet;
  return true;
}

// Missing names read as empty, sizes as 0 and character sets as -1. An empty encoding name is how
// LoadWith recognises a subgroup that is not there.
void ReadFontRecord(const CString& group, FontPrefs& record) {
  const pl::Profile& profile = pl::AppProfile();
  auto integer = [&](const char16_t* name) { return static_cast<int>(profile.GetProfileInt(group, name, -1)); };
  record.encodingName = profile.GetProfileString(group, u"Encoding Name", u"");
  record.windowsCharSet = integer(u"Windows Character Set");
  record.macFontScript = integer(u"Macintosh Font Script");
  record.proportionalName = profile.GetProfileString(group, u"Proportional Name", u"");
  record.proportionalSize = static_cast<int>(profile.GetProfileInt(group, u"Proportional Size", 0));
  record.proportionalCharSet = integer(u"Proportional CharSet");
  record.fixedName = profile.GetProfileString(group, u"Fixed Name", u"");
  record.fixedSize = static_cast<int>(profile.GetProfileInt(group, u"Fixed Size", 0));
  record.fixedCharSet = integer(u"Fixed CharSet");
  record.inspectorName = profile.GetProfileString(group, u"HTML inspector font", u"");
  record.inspectorSize = static_cast<int>(profile.GetProfileInt(group, u"HTML inspector font size", 0));
  record.inspectorCharSet = integer(u"HTML inspector Char Set");
}

bool WriteFontRecord(const CString& group, const FontPrefs& record) {
  const pl::Profile& profile = pl::AppProfile();
  bool ok = true;
  auto text = [&](const char16_t* name, const CString& value) {
    // The write stands before "&& ok" on purpose: the other way round, one failure would
    // short-circuit all later writes.
    ok = profile.WriteProfileString(group, name, value) && ok;
  };
  auto integer = [&](const char16_t* name, int value) { ok = profile.WriteProfileInt(group, name, value) && ok; };
  text(u"Encoding Name", record.encodingName);
  integer(u"Windows Character Set", record.windowsCharSet);
  integer(u"Macintosh Font Script", record.macFontScript);
  text(u"Proportional Name", record.proportionalName);
  integer(u"Proportional Size", record.proportionalSize);
  integer(u"Proportional CharSet", record.proportionalCharSet);
  text(u"Fixed Name", record.fixedName);
  integer(u"Fixed Size", record.fixedSize);
  integer(u"Fixed CharSet", record.fixedCharSet);
  text(u"HTML inspector font", record.inspectorName);
  integer(u"HTML inspector font size", record.inspectorSize);
  integer(u"HTML inspector Char Set", record.inspectorCharSet);
  return ok;
}

CString InterfaceFontFace(int index) {
  // Zeroed first, so a missing font yields an empty face name instead of stray memory.
  LOGFONTW lf{};
  if (CFont* font = UIFontTable::Instance().GetFont(index, 0)) font->GetLogFont(&lf);
  return CString(reinterpret_cast<const char16_t*>(lf.lfFaceName));
}

}  // namespace

FontDefaultsEnvironment FontDefaultsEnvironment::Current(bool largeFont) {
  FontDefaultsEnvironment env;
  env.uiCharSet = GetUICharSet();
  // The language callback is optional; without one the code "enu" is used, which ChooseCandidates
  // treats as neither Japanese nor Korean.
  env.languageCode = GetAppNeighbours().interfaceLanguage ? GetAppNeighbours().interfaceLanguage() : CString(u"enu");
  env.uiFontFace = InterfaceFontFace(largeFont ? 2 : 1);
  UIFontTable::Instance().ForEachFontFaceMatching(
      [](LPCTSTR face, void* faces) {
        // The callback cannot capture, so the vector arrives through the void pointer. Order
        // matters, as ChooseCandidates takes the first face.
        static_cast<std::vector<CString>*>(faces)->push_back(face);
        return TRUE;
      },
      &env.uiCharSetFaces, 1, 3, env.uiCharSet);
  env.eastAsianFixedFace = LoadNumberedText(11570);
  env.eastAsianProportionalFace = LoadNumberedText(11572);
  return env;
}

FontPrefsGroup& FontPrefsGroup::operator=(const FontPrefsGroup& other) {
  // Without this check, assigning a group to itself would clear the records before copying them.
  if (this == &other) return *this;
  records_.clear();
  // The group owns its records through unique_ptr, so each one is copied. Pointers obtained
  // earlier from this group's Find are invalid afterwards.
  for (const auto& [name, record] : other.records_) records_[name] = std::make_unique<FontPrefs>(*record);
  changed = other.changed;
  defaultEncoding = other.defaultEncoding;
  useDefaultEncoding = other.useDefaultEncoding;
  numberEncodings = other.numberEncodings;
  dynamicFontMapping = other.dynamicFontMapping;
  return *this;
}

// Only the records and their count go; the default encoding, the other settings and changed stay.
void FontPrefsGroup::Clear() {
  records_.clear();
  numberEncodings = 0;
}

// The group keeps ownership of the result. It stays valid while other encodings are inserted,
// since records live on the heap, but not past Clear or an assignment.
const FontPrefs* FontPrefsGroup::Find(const CString& encodingName) const {
  const auto found = records_.find(encodingName);
  return found == records_.end() ? nullptr : found->second.get();
}

FontPrefs& FontPrefsGroup::Insert(const CString& encodingName) {
  // Indexing creates an empty slot for a new name, which is filled at once so that no null record
  // stays in the map. An existing record is returned unchanged.
  std::unique_ptr<FontPrefs>& slot = records_[encodingName];
  if (!slot) {
    slot = std::make_unique<FontPrefs>();
    slot->encodingName = encodingName;
  }
  return *slot;
}

// Works in two passes: the first gives every listed encoding a record from the table's own fonts,
// the second replaces those whose character set SecondPassRecord handles.
void FontPrefsGroup::BuildDefaults(const FontDefaultsEnvironment& env) {
  defaultEncoding = DefaultCodePageForCharset();
  useDefaultEncoding = false;
  dynamicFontMapping = 0;
  ForEachEncoding([&](const EncodingInfo& info) {
    // A record already in the group is left alone in this pass, though the second may still
    // overwrite it.
    if (Find(info.name)) return;
    FontPrefs& record = Insert(info.name);
    record.windowsCharSet = info.charSet;
    record.macFontScript = 0;
    record.proportionalName = info.proportionalFont;
    record.proportionalSize = 12;
    record.fixedName = record.inspectorName = info.fixedWidthFont;
    record.fixedSize = 10;
    record.inspectorSize = 9;
    record.proportionalCharSet = record.fixedCharSet = record.inspectorCharSet = info.charSet;
  });
  const FaceCandidates candidates = ChooseCandidates(env);
  ForEachEncoding([&](const EncodingInfo& info) {
    FontPrefs record;
    if (SecondPassRecord(info, env, candidates, record)) Insert(info.name) = record;
  });
  numberEncodings = RecordCount();
}

void FontPrefsGroup::Load() {
  const bool eastAsianUI = IsUICharSetJapanese() || IsUICharsetHangul();
  // The large font setting is not consulted for a Japanese or Korean interface, which always uses
  // the normal font.
  const bool largeFont = !eastAsianUI && pl::AppProfile().GetProfileBool(u"Accessibility", u"Use Large Font", false);
  LoadWith(FontDefaultsEnvironment::Current(largeFont));
}

void FontPrefsGroup::LoadWith(const FontDefaultsEnvironment& env) {
  const pl::Profile& profile = pl::AppProfile();
  // Held in a local because BuildDefaults sets numberEncodings to its own count. With nothing
  // stored it is 0 and only the defaults remain.
  const int stored = static_cast<int>(profile.GetProfileInt(kFontGroup, u"Number Encodings", 0));
  BuildDefaults(env);
  // BuildDefaults must have run by now: its default encoding is the fallback for a missing value.
  defaultEncoding = static_cast<int>(profile.GetProfileInt(kFontGroup, u"Default Encoding", defaultEncoding));
  useDefaultEncoding = profile.GetProfileBool(
      u"Encoding Preferences", u"Use default encoding when opening files without a specified encoding", false);
  dynamicFontMapping = static_cast<int>(profile.GetProfileInt(kFontGroup, u"Use Dynamic Font Mapping", 0));
  for (int index = 0; index < stored; ++index) {
    FontPrefs record;
    ReadFontRecord(FontSubgroupName(index), record);
    // A gap does not end the loop: with a count of 3 and no CharEncoding_1, CharEncoding_2 is
    // still read.
    if (record.encodingName.IsEmpty()) continue;
    // Replaces the default record as a whole, so a value missing from the subgroup takes
    // ReadFontRecord's fallback, not the built default.
    Insert(record.encodingName) = record;
  }
  // Counted again because a stored name may have added an encoding that the table does not list.
  numberEncodings = RecordCount();
  changed = 0;
}

bool FontPrefsGroup::Save(bool force) {
  // Having nothing to write counts as success.
  if (!force && !changed) return true;
  const pl::Profile& profile = pl::AppProfile();
  bool ok = profile.WriteProfileInt(kFontGroup, u"Number Encodings", numberEncodings);
  ok = profile.WriteProfileInt(kFontGroup, u"Default Encoding", defaultEncoding) && ok;
  ok = profile.WriteProfileBool(u"Encoding Preferences",
                                u"Use default encoding when opening files without a specified encoding",
                                useDefaultEncoding) &&
       ok;
  ok = profile.WriteProfileInt(kFontGroup, u"Use Dynamic Font Mapping", dynamicFontMapping) && ok;
  int index = 0;
  // Subgroups are numbered in map order from 0, so adding an encoding can shift the numbers of
  // others. Loading goes by the stored name, which makes that harmless.
  for (const auto& [name, record] : records_) ok = WriteFontRecord(FontSubgroupName(index++), *record) && ok;
  changed = 0;
  return ok;
}

// Unlike operator=, this drops records without an encoding name and marks the group changed, so
// the next unforced Save writes it. The source must be another group, because the records are
// cleared before it is read.
void FontPrefsGroup::AssignFrom(const FontPrefsGroup& source) {
  records_.clear();
  for (const auto& [name, record] : source.records_)
    if (!record->encodingName.IsEmpty()) records_[name] = std::make_unique<FontPrefs>(*record);
  numberEncodings = source.numberEncodings;
  defaultEncoding = source.defaultEncoding;
  useDefaultEncoding = source.useDefaultEncoding;
  dynamicFontMapping = source.dynamicFontMapping;
  changed = 1;
}

const FontPrefs* FontPrefsGroup::ForCodePage(int codePage) const {
  EncodingTable& table = GetEncodingTable();
  const EncodingInfo* info = table.GetEncoding(codePage);
  // An unknown code page is answered with the record of 1252, Western European; null results only
  // if that is missing from the table or has no record.
  if (!info) info = table.GetEncoding(1252);
  if (!info) return nullptr;
  // An encoding without a name is looked up by its description.
  return Find(info->name.IsEmpty() ? info->description : info->name);
}

const FontPrefs* FontPrefsForCodePage(int codePage) { return GetPrefsModel().fonts.ForCodePage(codePage); }

namespace {

const FontPrefs& FontRecordOrEmpty(int codePage) {
  // Static, so the reference returned for a missing record stays valid after the call.
  static const FontPrefs none;
  const FontPrefs* record = FontPrefsForCodePage(codePage);
  return record ? *record : none;
}

}  // namespace

// Each getter here looks the record up anew, so a changed preference shows at the next call; with
// no record it returns the field of a default FontPrefs.
CString GetEncodingFontName(int codePage) { return FontRecordOrEmpty(codePage).proportionalName; }
int GetEncodingFontSize(int codePage) { return FontRecordOrEmpty(codePage).proportionalSize; }
int GetEncodingFontCharSet(int codePage) { return FontRecordOrEmpty(codePage).proportionalCharSet; }
CString GetEncodingFixedFontName(int codePage) { return FontRecordOrEmpty(codePage).fixedName; }
int GetEncodingFixedFontSize(int codePage) { return FontRecordOrEmpty(codePage).fixedSize; }
int GetEncodingFixedFontCharSet(int codePage) { return FontRecordOrEmpty(codePage).fixedCharSet; }
CString GetEncodingInspectorFontName(int codePage) { return FontRecordOrEmpty(codePage).inspectorName; }
int GetEncodingInspectorFontSize(int codePage) { return FontRecordOrEmpty(codePage).inspectorSize; }
