// The two built-in rule tables: one rule per built-in tag id. The writing
// table holds what the editor may make; the parsing table also accepts what
// pages commonly do and browsers show, so that the parser neither flags nor
// restructures it: character elements around blocks and forms between the
// parts of a table.
#pragma once

#include "engine/model/tag_rules/valid_tag_info.h"

enum class RuleTableKind { kWriting, kParsing };

// kBuiltInTagCount rules indexed by tag id, made on first use and kept for
// the program's life.
const ValidTagInfo* BuiltInRuleTable(RuleTableKind kind);

// The rule of tags that have none of their own: any content, nested where
// inline content may stand.
const ValidTagInfo& UnlistedTagRule();

// The tags every element with content may hold, wherever it stands: locks,
// templates, instances and library items.
const int* AnywhereTags();
