// The style operations that open the style definition sheet on a rule.
#pragma once

#include "platform/base/strings/cstring.h"

class Rule;
class StyleFolder;
class StylePropSheet;

// Shows the sheet modally; changed receives whether it wrote. True only
// when it wrote into a linked file sheet (whose readers must reload it).
bool RunStyleDefinitionSheet(StyleFolder& folder, StylePropSheet& sheet, bool* changed);
// The sheet for the rule of the folder, once its file may be written.
bool EditRuleInSheet(const Rule& rule, StyleFolder& folder, bool* changed);
// The same for the rule found by its printed selector from the folder;
// holder receives the folder that holds it.
bool EditRuleBySelector(const CString& selectorText, StyleFolder& folder, StyleFolder** holder);
