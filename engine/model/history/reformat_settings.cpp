/*
 * Fills the reformatter's settings from the application preferences and the format profile, and
 * answers which format rule applies to a run. The loaded tab width drives the indentation measure,
 * and the profile kept in the settings is asked again for each directive. The heuristic version is
 * shared by the whole process, not held per settings object.
 */
#include "engine/model/history/reformat_settings.h"

#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/format_profile.h"
#include "platform/base/strings/cstring.h"
#include "platform/reg/profile.h"

namespace {

// Overwritten by each load, so the latest one counts for all callers.
int heuristicVersion = 3;

}  // namespace

// Null text gives 0, and a tab adds nothing while the tab width is 0 or less.
int ReformatSettings::LeadingWhitespaceWidth(const char16_t* text) const {
  int width = 0;
  for (; text && (*text == u' ' || *text == u'\t'); ++text) {
    if (*text == u' ') {
      ++width;
    } else if (tabWidth > 0) {
      // At width 6 with tabs of 4, 6 / 4 + 1 = 2 stops, so the width becomes 8.
      width = (width / tabWidth + 1) * tabWidth;
    }
  }
  return width;
}

void LoadReformatSettings(ReformatSettings& settings) {
  const pl::Profile& preferences = pl::AppProfile();
  settings.encodeEntitiesInAttributes =
      preferences.GetProfileBool(u"HTML Preferences", u"Encode Entities in Attribute Values", true);
  settings.ignoreInCell = preferences.GetProfileBool(u"Source Format", u"Ignore In Cell", true);
  if (IHTMLFormatProfile* profile = settings.profile) {
    profile->GetFormatFlags(&settings.formatFlags);
    profile->GetIndentSize(&settings.indentSize);
    profile->GetTabSize(&settings.tabWidth);
    profile->GetUseTabs(&settings.useTabs);
    profile->GetWrapColumn(&settings.wrapColumn);
    profile->GetLineBreakType(&settings.lineBreakType);
  }
  // Derived after the profile was read; without a profile they follow the values already in
  // settings.
  settings.indentOn = (settings.formatFlags & 1) == 0;
  settings.tabsOn = (settings.useTabs & 1) != 0;
  heuristicVersion = static_cast<int>(preferences.GetProfileInt(u"Source Format", u"HeuristicVersion", 3));
}

int GetHeuristicVersion() { return heuristicVersion; }

HRESULT FormatRuleForRun(FormatRuleScanner& wrapped, const ReformatSettings& settings, const Run* run, DWORD* rule) {
  const HRESULT result = wrapped.GetRunFormatRule(run, rule);
  // The wrapped stage has already run, so its rule is replaced here while its result is still
  // returned.
  if (run && run->kind == RUN_DIRECTIVE && run->tag >= 0 && run->tag <= 2 && settings.profile) {
    // A processing instruction that kept its brackets already starts "<?".
    const CString& markup = run->AsDirective()->markup;
    CString opening(run->tag == 2 && markup.View().starts_with(u"<?") ? u"" : run->tag == 2 ? u"<?" : u"<!");
    opening += markup;
    DWORD textRule = kFormatRuleNone;
    if (FAILED(settings.profile->GetTagTextFormatRule(settings.docType, opening, &textRule))) {
      textRule = kFormatRuleNone;
    }
    *rule = textRule;
  }
  return result;
}
