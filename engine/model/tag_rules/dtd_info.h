// DTD descriptors: a rule table, the rules of run-time tags and the entity
// tables, with the identity texts of the declaration they stand for.
#pragma once

#include "engine/model/tag_rules/tag_rule_tables.h"
#include "engine/model/tag_rules/valid_tag_info.h"

struct EntityTableSet;

struct DTDInfo {
  DTDInfo(const ValidTagInfo* rules, const EntityTableSet* entities);
  DTDInfo(const DTDInfo&) = delete;
  DTDInfo& operator=(const DTDInfo&) = delete;

  // The rule of a tag: the built-in row, the run-time record when there is
  // one, else the rule of tags without one.
  const ValidTagInfo& RuleFor(int tagId) const;
  bool HasOwnRule(int tagId) const { return !(RuleFor(tagId).flags & kTagRuleUnlisted); }

  void* owner = nullptr;  // not owned
  ValidTagArray runTimeTags;
  // Four sets, each families 1252 and 65001 ended by family -1; not owned.
  const EntityTableSet* entityTables[4];
  const char16_t* publicId = u"-//W3C//DTD HTML 3.2 Draft//EN";
  const char16_t* name = u"HTML 3.2 Draft";
  const char16_t* description = u"Preliminary HTML 3.2 Document Type Definition";
  const ValidTagInfo* builtInRules;  // kBuiltInTagCount rows, not owned
};

// The two descriptors of the program, over the writing and the parsing rule
// tables and the default entity tables; made on first use.
DTDInfo& WritingDTDInfo();
DTDInfo& ParsingDTDInfo();
