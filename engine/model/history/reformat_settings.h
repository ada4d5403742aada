// The settings the source reformatter reads before it re-indents and
// re-wraps a page's markup, and three small operations that it and the edit
// contexts share: the width of a line's indentation, the format rule of a
// run (directives included) and the heuristic version of the reformatting.
#pragma once

#include "platform/base/system/windef.h"

class IHTMLFormatProfile;
class DocTypeInfo;
struct Run;

// Held by the reformatter; the owner sets the profile and the DOCTYPE record
// before LoadReformatSettings.
struct ReformatSettings {
  bool encodeEntitiesInAttributes = true;
  bool ignoreInCell = true;
  // The profile's operations 1 to 6.
  DWORD formatFlags = 0;
  int indentSize = 0;
  int tabWidth = 0;
  BOOL useTabs = FALSE;
  int wrapColumn = 0;
  int lineBreakType = 0;
  // Derived: bit 0 of the flags clear, and bit 0 of the tab switch.
  bool indentOn = true;
  bool tabsOn = false;

  IHTMLFormatProfile* profile = nullptr;
  const DocTypeInfo* docType = nullptr;

  // The display width of the text's leading blanks: a space counts 1, a tab
  // advances to the next multiple of the tab width.
  int LeadingWhitespaceWidth(const char16_t* text) const;
};

// Reads "Encode Entities in Attribute Values" of "HTML Preferences" and
// "Ignore In Cell" of "Source Format" (both on by default), the profile's
// six values, and sets the heuristic version from "HeuristicVersion" of
// "Source Format" (3 by default).
void LoadReformatSettings(ReformatSettings& settings);
// 3 until settings were loaded.
int GetHeuristicVersion();

// The pipeline stage that the rule lookup wraps.
class FormatRuleScanner {
 public:
  virtual HRESULT GetRunFormatRule(const Run* run, DWORD* rule) = 0;

 protected:
  ~FormatRuleScanner() = default;
};

// The wrapped stage's answer; for a directive of type 0, 1 or 2 the rule is
// then that of its opening text ("<!" or "<?" and its markup) under the
// settings' DOCTYPE record, kFormatRuleNone for a text without one.
HRESULT FormatRuleForRun(FormatRuleScanner& wrapped, const ReformatSettings& settings, const Run* run, DWORD* rule);
