/*
 * Finds the nesting rule of a tag id by direct index for built-in ids and by search for run-time
 * ones, with a fallback so that callers get a reference for negative or unknown ids too.
 */
#include "engine/model/tag_rules/dtd_info.h"

#include "foundation/markup_lexing/entity_tables.h"

DTDInfo::DTDInfo(const ValidTagInfo* rules, const EntityTableSet* entities) : builtInRules(rules) {
  for (const EntityTableSet*& set : entityTables) set = entities;
}

const ValidTagInfo& DTDInfo::RuleFor(int tagId) const {
  if (tagId >= 0 && tagId < kBuiltInTagCount) return builtInRules[tagId];
  if (const ValidTagInfo* rule = runTimeTags.Find(tagId)) return *rule;
  return UnlistedTagRule();
}

DTDInfo& WritingDTDInfo() {
  static DTDInfo dtd(BuiltInRuleTable(RuleTableKind::kWriting), DefaultEntityTableSet());
  return dtd;
}

DTDInfo& ParsingDTDInfo() {
  static DTDInfo dtd(BuiltInRuleTable(RuleTableKind::kParsing), DefaultEntityTableSet());
  return dtd;
}
