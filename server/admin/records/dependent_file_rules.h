// The three program-wide rules that stand behind every role's own
// dependent-file rules, and the choice of the rule for a file.
#pragma once

#include "platform/base/strings/cstring.h"
#include "server/admin/records/dep_file_rule.h"

class CZGroupSettings;

struct BuiltInDepFileRules {
  DepFileRule images;
  DepFileRule office;
  DepFileRule allOther;
};

BuiltInDepFileRules& GetBuiltInDepFileRules();
// The role's first rule matching the extension (with its dot); else the
// built-in images rule, the office rule, the all-other-files rule, the
// first that matches. role may be null.
const DepFileRule& FindRuleForExtension(const CString& extension, const CZGroupSettings* role);
// The same for a file name's extension.
const DepFileRule& FindDependentFileRule(const CString& fileName, const CZGroupSettings* role);
