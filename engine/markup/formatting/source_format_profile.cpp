/*
 * Keeps a checked copy of the source formatting preferences and answers the formatter's questions
 * from it. Load reads the stored values and brings the numbers into range; Save writes and then
 * loads, so both end in the same checks. The getters read the copy, so a changed preference shows
 * only after the next Load. Rules for runs and tag texts come from the tag rules given at
 * construction, or else from the writing rules. The line break override stands apart and outlives
 * a Load.
 */
#include "engine/markup/formatting/source_format_profile.h"

#include <algorithm>
#include <string_view>

#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/base/strings/chartype.h"
#include "platform/base/strings/starts_with_no_case.h"
#include "platform/reg/profile.h"

const char16_t kSourceFormatGroup[] = u"Source Format";

namespace {

constexpr int kLargestSize = 64;
constexpr int kLargestColumn = 4096;

// Codes are character values: 10 is LF, 13 is CR, and 3338 is 13 * 256 + 10, CR LF. Other codes
// become 3338, so the result is never 0, which the override uses for none.
int NormalLineBreak(int type) { return type == 10 || type == 13 ? type : 3338; }

using pl::StartsWithNoCase;

bool EndsName(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'>' || c == u'/'; }

// Declarations and the XML declaration stand on a line of their own.
DWORD LineAfterRule() {
  TagFormat format;
  format.newlinesAfterTag = 1;
  return MakeFormatRule(format);
}

}  // namespace

SourceFormatProfile::SourceFormatProfile(const pl::Profile& settings, const HTMLTagRules* rules)
    : settings_(settings), rules_(rules) {
  Load();
}

void SourceFormatProfile::Load() {
  // The struct's own initializers serve as the defaults for values the group lacks.
  const SourceFormatValues d;
  const char16_t* g = kSourceFormatGroup;
  SourceFormatValues v;
  v.indentEnabled = settings_.GetProfileBool(g, u"Indent Enabled", d.indentEnabled);
  v.useTabs = settings_.GetProfileBool(g, u"Use Tabs", d.useTabs);
  // Sizes out of range go to the nearest limit: a stored indent of 500 becomes 64. An indent may
  // be 0, but a tab is at least 1 column.
  v.indentSize =
      std::clamp(static_cast<int>(settings_.GetProfileInt(g, u"Indent Size", d.indentSize)), 0, kLargestSize);
  v.tabSize = std::clamp(static_cast<int>(settings_.GetProfileInt(g, u"Tab Size", d.tabSize)), 1, kLargestSize);
  v.lineWrapEnabled = settings_.GetProfileBool(g, u"Line Wrap Enabled", d.lineWrapEnabled);
  v.lineWrapColumn = std::clamp(static_cast<int>(settings_.GetProfileInt(g, u"Line Wrap Column", d.lineWrapColumn)), 0,
                                kLargestColumn);
  v.lineBreakType = NormalLineBreak(static_cast<int>(settings_.GetProfileInt(g, u"Line Break Type", d.lineBreakType)));
  v.tagsUpperCase = settings_.GetProfileBool(g, u"Tags Upper Case", d.tagsUpperCase);
  v.forceTagCase = settings_.GetProfileBool(g, u"Force Tag Case", d.forceTagCase);
  v.attrsUpperCase = settings_.GetProfileBool(g, u"Attrs Upper Case", d.attrsUpperCase);
  v.forceAttrCase = settings_.GetProfileBool(g, u"Force Attr Case", d.forceAttrCase);
  values_ = v;
}

void SourceFormatProfile::Save(const SourceFormatValues& v) {
  const char16_t* g = kSourceFormatGroup;
  settings_.WriteProfileBool(g, u"Indent Enabled", v.indentEnabled);
  settings_.WriteProfileBool(g, u"Use Tabs", v.useTabs);
  settings_.WriteProfileInt(g, u"Indent Size", v.indentSize);
  settings_.WriteProfileInt(g, u"Tab Size", v.tabSize);
  settings_.WriteProfileBool(g, u"Line Wrap Enabled", v.lineWrapEnabled);
  settings_.WriteProfileInt(g, u"Line Wrap Column", v.lineWrapColumn);
  settings_.WriteProfileInt(g, u"Line Break Type", v.lineBreakType);
  settings_.WriteProfileBool(g, u"Tags Upper Case", v.tagsUpperCase);
  settings_.WriteProfileBool(g, u"Force Tag Case", v.forceTagCase);
  settings_.WriteProfileBool(g, u"Attrs Upper Case", v.attrsUpperCase);
  settings_.WriteProfileBool(g, u"Force Attr Case", v.forceAttrCase);
  // Numbers are written as given and get their limits on reading back: a break type of 7 is stored
  // as 7 but held as 3338.
  Load();
}

// The indent bit is inverted: it is set when indentation is off, so the default values give 0.
HRESULT SourceFormatProfile::GetFormatFlags(DWORD* flags) {
  *flags = (values_.indentEnabled ? 0 : kSourceFormatIndentOff) | (values_.tagsUpperCase ? kSourceFormatTagsUpper : 0) |
           (values_.forceTagCase ? kSourceFormatForceTagCase : 0) |
           (values_.attrsUpperCase ? kSourceFormatAttrsUpper : 0) |
           (values_.forceAttrCase ? kSourceFormatForceAttrCase : 0);
  return S_OK;
}

HRESULT SourceFormatProfile::GetIndentSize(int* size) {
  *size = values_.indentSize;
  return S_OK;
}

HRESULT SourceFormatProfile::GetTabSize(int* size) {
  *size = values_.tabSize;
  return S_OK;
}

HRESULT SourceFormatProfile::GetUseTabs(BOOL* useTabs) {
  *useTabs = values_.useTabs;
  return S_OK;
}

// 0 stands for no wrapping, so the default column 76 stays hidden while wrapping is off.
HRESULT SourceFormatProfile::GetWrapColumn(int* column) {
  *column = values_.lineWrapEnabled ? values_.lineWrapColumn : 0;
  return S_OK;
}

HRESULT SourceFormatProfile::GetLineBreakType(int* type) {
  *type = values_.lineBreakType;
  return S_OK;
}

HRESULT SourceFormatProfile::GetRunFormatRule(const Run* run, DWORD* rule) {
  *rule = kFormatRuleNone;
  if (run && (run->kind == RUN_ELEMENT || run->kind == RUN_OBJECT_ELEMENT || run->kind == RUN_EMPTY_TAG)) {
    const HTMLTagRules& rules = rules_ ? *rules_ : WritingTagRules();
    *rule = MakeFormatRule(rules.GetTagFormat(run->tag));
  }
  return S_OK;
}

// Takes tag text from its "<" on; the closing ">" is not needed. An end tag gets the rule of its
// element: "</td" loses "<" and "/", and the name "td" is looked up.
HRESULT SourceFormatProfile::GetTagTextFormatRule(const DocTypeInfo*, const char16_t* tagText, DWORD* rule) {
  *rule = kFormatRuleNone;
  std::u16string_view text = tagText ? tagText : u"";
  if (text.empty() || text[0] != u'<') return S_OK;
  text.remove_prefix(1);
  // The character after "?xml" is part of the match, so "<?xml-stylesheet" is not taken for the
  // XML declaration and ends without a rule below.
  if (StartsWithNoCase(text, u"!DOCTYPE") || StartsWithNoCase(text, u"?xml ") || StartsWithNoCase(text, u"?xml?")) {
    *rule = LineAfterRule();
    return S_OK;
  }
  if (!text.empty() && text[0] == u'/') text.remove_prefix(1);
  size_t end = 0;
  while (end < text.size() && !EndsName(text[end])) ++end;
  // Comments and other processing instructions leave here, as does a "<" with no name after it.
  if (end == 0 || text[0] == u'!' || text[0] == u'?') return S_OK;
  const CString name(text.data(), static_cast<int>(end));
  if (!IsKnownTagName(name)) return S_OK;
  const HTMLTagRules& rules = rules_ ? *rules_ : WritingTagRules();
  *rule = MakeFormatRule(rules.GetTagFormat(TagNameToId(name, false)));
  return S_OK;
}

HRESULT SourceFormatProfile::GetLineBreakMode(int* mode) {
  *mode = lineBreakOverride_ ? lineBreakOverride_ : values_.lineBreakType;
  return S_OK;
}

HRESULT SourceFormatProfile::SetLineBreakOverride(int mode) {
  // Since the normalized code is never 0, passing 0 here sets CR LF; only ClearLineBreakOverride
  // removes the override.
  lineBreakOverride_ = NormalLineBreak(mode);
  return S_OK;
}

HRESULT SourceFormatProfile::ClearLineBreakOverride() {
  lineBreakOverride_ = 0;
  return S_OK;
}

SourceFormatProfile& ProgramSourceFormatProfile() {
  static SourceFormatProfile profile(pl::AppProfile());
  return profile;
}
