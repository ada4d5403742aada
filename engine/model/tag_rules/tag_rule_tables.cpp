/*
 * Builds the two built-in rule tables, one for writing and one for parsing, from compact text rows
 * that name tags and their contents. A builder first prepares the shared content groups, gives
 * every built-in id a permissive default rule, and then overwrites the rules that have a row.
 * Content texts become arrays of entries ended by -1, with groups linked as nested arrays. The
 * parsing table is more lenient: many inline elements may hold blocks, and table parts may hold a
 * FORM. Rules hold raw pointers into the builder's storage, so the builder is kept beside its
 * table.
 */
#include "engine/model/tag_rules/tag_rule_tables.h"

#include <deque>
#include <string_view>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"

namespace {

constexpr DWORD kEndOptional = kTagRuleEndOptional;
constexpr DWORD kStart = kTagRuleStartOptional;
constexpr DWORD kEmpty = kTagRuleEmpty;
constexpr DWORD kClass = kTagRuleAcceptsClass;

// Members of the content groups. A group's pseudo-tag in a content text
// stands for the group itself (so that CanContain of the group answers) and
// for its members; }FLOW{ is }BODY{ and }TEXT{ together.
constexpr char16_t kTextMembers[] =
    u"{CDATA},TT,I,B,U,S,STRIKE,BIG,SMALL,SUB,SUP,EM,STRONG,DFN,CODE,SAMP,KBD,VAR,CITE,ABBR,ABBREV,ACRONYM,"
    u"A,IMG,APPLET,OBJECT,FONT,BASEFONT,BR,WBR,NOBR,SCRIPT,MAP,Q,SPAN,BDO,IFRAME,INPUT,SELECT,TEXTAREA,LABEL,"
    u"BUTTON,EMBED,NOEMBED,BLINK,INS,DEL,ILAYER,MARQUEE,NOSCRIPT,SERVER,{#XLAYERSPAN},{#XLAYERSPANREL},"
    u"{#IMEINLINE},{#XTREMORIX}";
constexpr char16_t kBlockMembers[] =
    u"P,H1,H2,H3,H4,H5,H6,UL,OL,DIR,MENU,DL,PRE,DIV,CENTER,BLOCKQUOTE,BQ,FORM,ISINDEX,HR,TABLE,FIELDSET,"
    u"ADDRESS,NOFRAMES,LAYER,NOLAYER,{#XLAYERDIV},{#XLAYERDIVREL},{#CUSTOMOBJ},ASP:DATAGRID,ASP:DATALIST,"
    u"QV:TABBEDOUTLINE,QV:TREECONTROL,QV:TOGGLEVISIBILITY";
constexpr char16_t kHiddenMembers[] =
    u"TITLE,BASE,META,LINK,SCRIPT,STYLE,OBJECT,ISINDEX,NEXTID,BGSOUND,NOSCRIPT,SERVER";
constexpr char16_t kTableMembers[] = u"CAPTION,COL,COLGROUP,THEAD,TBODY,TFOOT,TR";
constexpr char16_t kRowMembers[] = u"TD,TH";

// Tags accepted in any element whose row has a content text, whatever that text says. Elements
// with no content do not take them.
constexpr char16_t kAnywhere[] =
    u"QV:BEGINLOCK,QV:ENDLOCK,QV:EDITABLE,QV:LIBITEM,QV:TEMPLATE,QV:DECORATION,QV:TL6,{#LIBITEM},"
    u"QVTemplate:Editable,QVTemplate:Expr,QVTemplate:If,QVTemplate:IfClause,QVTemplate:Info,"
    u"QVTemplate:MultipleIf,QVTemplate:Param,QVTemplate:PassthroughExpr,QVTemplate:PassthroughIf,"
    u"QVTemplate:PassthroughIfClause,QVTemplate:PassthroughMultipleIf,QVTemplate:PassthroughRepeat,"
    u"QVTemplate:Repeat,QVTInstance:Editable,QVTInstance:FileInstance,QVTInstance:Param,QVTInstance:Repeat,"
    u"QVTInstance:RepeatEntry";

// Elements that in the parsing table hold blocks as well.
constexpr char16_t kParsingFlowHolders[] =
    u"TT,I,B,U,S,STRIKE,BIG,SMALL,SUB,SUP,EM,STRONG,DFN,CODE,SAMP,KBD,VAR,CITE,SPAN,A,ACRONYM,ABBR,Q,BDO,FONT";
// Elements that in the parsing table may hold a FORM among their rows.
constexpr char16_t kParsingFormHolders[] = u"TABLE,THEAD,TBODY,TFOOT,TR";

constexpr char16_t kPreExclusions[] = u"IMG,OBJECT,APPLET,BIG,SMALL,SUB,SUP,FONT,BASEFONT";
constexpr char16_t kButtonExclusions[] = u"A,INPUT,SELECT,TEXTAREA,LABEL,BUTTON,FORM,FIELDSET,IFRAME,ISINDEX";
constexpr char16_t kDataTemplates[] =
    u"ALTERNATINGITEMTEMPLATE,EDITITEMTEMPLATE,FOOTERTEMPLATE,HEADERTEMPLATE,ITEMTEMPLATE,SELECTEDITEMTEMPLATE,"
    u"SEPARATORTEMPLATE";

// One tag and its boolean attributes, turned into attribute rules by Build.
struct BooleanAttrs {
  CORVEL_TAG_ID tag;
  // Three attributes fit at most, because the fourth place is needed for the closing 0.
  int attrs[4];  // ended by 0
};

constexpr BooleanAttrs kBooleanAttrs[] = {
    {TAG_INPUT, {ATTR_CHECKED, ATTR_DISABLED, ATTR_READONLY, 0}},
    {TAG_OPTION, {ATTR_SELECTED, ATTR_DISABLED, 0}},
    {TAG_SELECT, {ATTR_MULTIPLE, ATTR_DISABLED, 0}},
    {TAG_TEXTAREA, {ATTR_DISABLED, ATTR_READONLY, 0}},
    {TAG_BUTTON, {ATTR_DISABLED, 0}},
    {TAG_OPTGROUP, {ATTR_DISABLED, 0}},
    {TAG_TD, {ATTR_NOWRAP, 0}},
    {TAG_TH, {ATTR_NOWRAP, 0}},
    {TAG_HR, {ATTR_NOSHADE, 0}},
    {TAG_IMG, {ATTR_ISMAP, 0}},
    {TAG_AREA, {ATTR_NOHREF, 0}},
    {TAG_FRAME, {ATTR_NORESIZE, 0}},
    {TAG_OBJECT, {ATTR_DECLARE, 0}},
    {TAG_SCRIPT, {ATTR_DEFER, 0}},
    {TAG_UL, {ATTR_COMPACT, 0}},
    {TAG_OL, {ATTR_COMPACT, 0}},
    {TAG_DL, {ATTR_COMPACT, 0}},
    {TAG_DIR, {ATTR_COMPACT, 0}},
    {TAG_MENU, {ATTR_COMPACT, 0}},
};

// One line of the rule source, shared by all tags it names. The texts are comma-separated tag
// names; content texts may also hold group names such as }TEXT{.
struct Row {
  const char16_t* names;  // the tags the row is for
  DWORD flags;
  // Null differs from a text here: it also keeps out the tags allowed anywhere.
  const char16_t* content;  // null: no content
  const char16_t* exclusions = nullptr;
  const char16_t* inclusions = nullptr;
};

constexpr char16_t kText[] = u"}TEXT{";
constexpr char16_t kFlow[] = u"}FLOW{";

// A tag should stand in one row only, since filling a rule replaces what an earlier row set. Names
// are looked up when the table is built, so a misspelt one is not caught by the compiler.
const Row kRuleRows[] = {
    {u"HTML", kStart | kEndOptional, u"HEAD,BODY,FRAMESET"},
    {u"HEAD", kStart | kEndOptional, u"}HIDDEN{"},
    {u"BODY", kStart | kEndOptional | kClass, kFlow},
    {u"TITLE,SCRIPT,STYLE,SERVER", 0, u"{CDATA}"},
    {u"BASE,META,NEXTID,BGSOUND,BASEFONT,PARAM", kEmpty, nullptr},
    {u"LINK,BR,WBR,HR,IMG,INPUT,ISINDEX,AREA,COL,FRAME,EMBED,SPOT", kEmpty | kClass, nullptr},
    {u"QV:BEGINLOCK,QV:ENDLOCK,QVTemplate:Expr,QVTemplate:Param,QVTemplate:PassthroughExpr,QVTInstance:Param", kEmpty,
     nullptr},
    {u"FRAMESET,NESTEDFRAMESET", kClass, u"FRAMESET,NESTEDFRAMESET,FRAME,NOFRAMES"},
    {u"NOFRAMES", kClass, u"BODY,}FLOW{"},
    {u"P", kEndOptional | kClass, kText},
    {u"DT", kEndOptional | kClass, kText},
    {u"H1,H2,H3,H4,H5,H6,CAPTION,LEGEND,MARQUEE,NOBR,BLINK,{#XLAYERSPAN},{#XLAYERSPANREL},{#IMEINLINE}", kClass, kText},
    {u"TT,I,B,U,S,STRIKE,BIG,SMALL,SUB,SUP,EM,STRONG,DFN,CODE,SAMP,KBD,VAR,CITE,ABBR,ABBREV,ACRONYM,Q,SPAN,BDO,FONT",
     kClass, kText},
    {u"A", kClass, kText, u"A"},
    {u"LABEL", kClass, kText, u"LABEL"},
    {u"PRE", kClass, kText, kPreExclusions},
    {u"ADDRESS", kClass, u"}TEXT{,P"},
    {u"LI,DD,TD,TH", kEndOptional | kClass, kFlow},
    {u"DIV,CENTER,BLOCKQUOTE,BQ,NOSCRIPT,NOEMBED,LAYER,ILAYER,NOLAYER,{#XLAYERDIV},{#XLAYERDIVREL},INS,DEL,IFRAME",
     kClass, kFlow},
    {u"FORM", kClass, kFlow, u"FORM"},
    {u"FIELDSET", kClass, u"LEGEND,}FLOW{"},
    {u"BUTTON", kClass, kFlow, kButtonExclusions},
    {u"OBJECT,APPLET", kClass, u"PARAM,}FLOW{"},
    {u"MAP", kClass, u"AREA,}BODY{"},
    {u"UL,OL,DIR,MENU", kClass, u"LI"},
    {u"DL", kClass, u"DT,DD"},
    {u"TABLE", kClass, u"}TABLE{"},
    {u"THEAD,TFOOT", kEndOptional | kClass, u"TR"},
    {u"TBODY", kStart | kEndOptional | kClass, u"TR"},
    {u"COLGROUP", kEndOptional | kClass, u"COL"},
    {u"TR", kEndOptional | kClass, u"}TBLROW{"},
    {u"SELECT", kClass, u"OPTGROUP,OPTION"},
    {u"OPTGROUP", kClass, u"OPTION"},
    {u"OPTION", kEndOptional | kClass, u"{CDATA}"},
    {u"TEXTAREA", kClass, u"{CDATA}"},
    {u"ASP:DATAGRID,ASP:DATALIST", kClass, kDataTemplates},
    {kDataTemplates, 0, u"{ANY}"},
    {u"QV:TREECONTROL", kClass, u"QV:TREECOLUMN,QV:TREENODE"},
    {u"QV:TREENODE,QV:TREECOLUMN,QV:TABBEDOUTLINE,QV:TOGGLEVISIBILITY,{#CUSTOMOBJ}", kClass, u"{ANY}"},
    {u"QV:EDITABLE,QV:LIBITEM,QV:TEMPLATE,QV:DECORATION,QV:TL6,{#LIBITEM},QVTemplate:Editable,QVTemplate:If,"
     u"QVTemplate:IfClause,QVTemplate:Info,QVTemplate:MultipleIf,QVTemplate:PassthroughIf,"
     u"QVTemplate:PassthroughIfClause,QVTemplate:PassthroughMultipleIf,QVTemplate:PassthroughRepeat,"
     u"QVTemplate:Repeat,QVTInstance:Editable,QVTInstance:FileInstance,QVTInstance:Repeat,QVTInstance:RepeatEntry",
     0, u"{ANY}"},
};

// Calls f for each non-empty item. For "P,,UL" the item starts are 0, 2 and 3: P is passed on, the
// empty item at 2 is skipped, and UL runs to the end at 5.
template <typename F>
void ForEachName(std::u16string_view list, F&& f) {
  size_t start = 0;
  // Start may equal the size after a trailing comma or for an empty list; the item is then empty
  // and the loop ends after that round.
  while (start <= list.size()) {
    size_t comma = list.find(u',', start);
    if (comma == std::u16string_view::npos) comma = list.size();
    if (comma > start) f(CString(list.substr(start, comma - start)));
    start = comma + 1;
  }
}

// Tables are built once and never freed: rules point into them for the
// whole run.
class TableBuilder {
 public:
  // The groups must exist before Build runs, because content models store pointers to them.
  explicit TableBuilder(RuleTableKind kind) : kind_(kind) {
    text_ = Members(kTextMembers);
    block_ = Members(kBlockMembers);
    hidden_ = Members(kHiddenMembers);
    table_ = Members(kTableMembers);
    row_ = Members(kRowMembers);
    anywhere_ = IdList(kAnywhere);
  }

  // Fills the table in layers: defaults for all ids, the rule of the invalid tag, the rows, and
  // last the boolean attributes. The defaults come first because they assign whole rules and would
  // wipe out anything set earlier.
  const ValidTagInfo* Build() {
    // Sized once and not grown again, so the pointer returned at the end stays good.
    rules_.resize(kBuiltInTagCount);
    for (int id = 0; id < kBuiltInTagCount; ++id) {
      rules_[id] = UnlistedTagRule();
      rules_[id].tagId = id;
    }
    // The invalid tag has a slot of its own in the table. Its model holds just the end entry, so
    // it contains nothing.
    rules_[INVALID_TAG_ID].flags = kTagRuleInvalid;
    rules_[INVALID_TAG_ID].contentModel = Model({});
    for (const Row& row : kRuleRows) {
      // The id indexes rules_ without a range check, so every name in the rows must be a built-in
      // tag.
      ForEachName(row.names, [&](const CString& name) { Fill(rules_[TagNameToId(name, true)], row, name); });
    }
    for (const BooleanAttrs& entry : kBooleanAttrs) {
      std::vector<AttributeRule>& rules = attrRules_.emplace_back();
      for (const int* attr = entry.attrs; *attr; ++attr) rules.push_back({*attr, kAttrRuleBoolean, 0, 0});
      // The source list ends with 0 but the finished rules end with -1.
      rules.push_back({-1, 0, 0, 0});
      // Taken only after the last push_back, since growing the vector could move its data.
      rules_[entry.tag].attributeRules = rules.data();
    }
    return rules_.data();
  }

  const int* Anywhere() const { return anywhere_; }

 private:
  // Sets the flags, content and lists of one rule from its row, with the parsing table's
  // exceptions applied. Assigning the flags also drops the unlisted mark that came with the
  // default rule.
  void Fill(ValidTagInfo& rule, const Row& row, const CString& name) {
    rule.flags = row.flags;
    const bool parsing = kind_ == RuleTableKind::kParsing;
    std::u16string_view content = row.content ? row.content : u"";
    // Matches only rows whose whole content is }TEXT{. B therefore holds }FLOW{ when parsing and
    // }TEXT{ when writing, while P stays with text in both because it is not among the flow
    // holders.
    if (parsing && content == kText && Contains(kParsingFlowHolders, name)) content = kFlow;
    rule.contentModel = ContentModel(content);
    // Both denied lists get the same ids, because a child is excluded only when both hold it. A
    // list set in one place alone would exclude nothing.
    rule.denied = rule.denied2 = row.exclusions ? IdList(row.exclusions) : nullptr;
    // Lets a FORM stand directly in a TABLE or TR while parsing, although their content models do
    // not name it.
    rule.allowed = parsing && Contains(kParsingFormHolders, name) ? IdList(u"FORM") : nullptr;
    rule.allowed2 = row.content ? anywhere_ : nullptr;
  }

  // Compares whole items, so S is not found merely because STRIKE is in the list.
  static bool Contains(std::u16string_view list, const CString& name) {
    bool found = false;
    ForEachName(list, [&](const CString& item) { found = found || item == name; });
    return found;
  }

  // Adds the end entry, stores the array and returns a pointer to it. An empty vector gives a
  // model with only the end entry, which differs from a null model.
  const ContentModelEntry* Model(std::vector<ContentModelEntry> entries) {
    entries.push_back({-1, nullptr});
    return models_.emplace_back(std::move(entries)).data();
  }

  // Makes a group's flat member array; no member has a nested model.
  const ContentModelEntry* Members(std::u16string_view names) {
    std::vector<ContentModelEntry> entries;
    ForEachName(names, [&](const CString& name) { entries.push_back({TagNameToId(name, true), nullptr}); });
    return Model(std::move(entries));
  }

  // Makes a new list on each call, ended by -1. The pointer is taken after that last push, when
  // the data no longer moves.
  const int* IdList(std::u16string_view names) {
    std::vector<int>& ids = lists_.emplace_back();
    ForEachName(names, [&](const CString& name) { ids.push_back(TagNameToId(name, true)); });
    ids.push_back(-1);
    return ids.data();
  }

  // Translates a content text into model entries. A group name becomes its pseudo-tag followed by
  // a link to the shared member array. For example, "LEGEND,}FLOW{" gives LEGEND, the flow, body
  // and text pseudo-tags, links to the block and text members, and the end entry, seven in all.
  const ContentModelEntry* ContentModel(std::u16string_view content) {
    std::vector<ContentModelEntry> entries;
    ForEachName(content, [&](const CString& name) {
      if (name == u"}TEXT{") {
        entries.insert(entries.end(), {{TAG_GROUP_TEXT, nullptr}, {kContentGroup, text_}});
      } else if (name == u"}BODY{") {
        entries.insert(entries.end(), {{TAG_GROUP_BODY, nullptr}, {kContentGroup, block_}});
      } else if (name == u"}FLOW{") {
        // Flow has no member array of its own. The body and text pseudo-tags are listed too, so
        // that a search for either group finds it in flow content.
        entries.insert(entries.end(), {{TAG_GROUP_FLOW, nullptr},
                                       {TAG_GROUP_BODY, nullptr},
                                       {TAG_GROUP_TEXT, nullptr},
                                       {kContentGroup, block_},
                                       {kContentGroup, text_}});
      } else if (name == u"}HIDDEN{") {
        entries.insert(entries.end(), {{TAG_GROUP_HIDDEN, nullptr}, {kContentGroup, hidden_}});
      } else if (name == u"}TABLE{") {
        entries.insert(entries.end(), {{TAG_GROUP_TABLE, nullptr}, {kContentGroup, table_}});
      } else if (name == u"}TBLROW{") {
        entries.insert(entries.end(), {{TAG_GROUP_TBLROW, nullptr}, {kContentGroup, row_}});
      } else {
        entries.push_back({TagNameToId(name, true), nullptr});
      }
    });
    return Model(std::move(entries));
  }

  RuleTableKind kind_;
  std::vector<ValidTagInfo> rules_;
  // A deque keeps its existing elements in place when one is added at the end, so pointers handed
  // out earlier remain valid while more models, lists and attribute rules are made.
  std::deque<std::vector<ContentModelEntry>> models_;
  std::deque<std::vector<int>> lists_;
  std::deque<std::vector<AttributeRule>> attrRules_;
  const ContentModelEntry* text_ = nullptr;
  const ContentModelEntry* block_ = nullptr;
  const ContentModelEntry* hidden_ = nullptr;
  const ContentModelEntry* table_ = nullptr;
  const ContentModelEntry* row_ = nullptr;
  const int* anywhere_ = nullptr;
};

// Keeps a builder together with the table it made, as the rules point into the builder's storage.
struct BuiltTable {
  explicit BuiltTable(RuleTableKind kind) : builder(kind), rules(builder.Build()) {}
  // Must be declared before rules: members are initialised in order of declaration, and rules
  // comes from calling Build on this one.
  TableBuilder builder;
  const ValidTagInfo* rules;
};

// The first call builds both tables, whichever kind is asked for; later calls only choose between
// them.
const BuiltTable& RuleTable(RuleTableKind kind) {
  static const BuiltTable writing(RuleTableKind::kWriting);
  static const BuiltTable parsing(RuleTableKind::kParsing);
  return kind == RuleTableKind::kWriting ? writing : parsing;
}

}  // namespace

// The rule for tags that no row describes: it accepts any content and a class. The builder copies
// it into every slot first, and the copies share this static content array.
const ValidTagInfo& UnlistedTagRule() {
  static const ContentModelEntry anything[] = {{TAG_CONTENT_ANY, nullptr}, {-1, nullptr}};
  static const ValidTagInfo rule{INVALID_TAG_ID, kTagRuleUnlisted | kTagRuleAcceptsClass, anything};
  return rule;
}

// Points to kBuiltInTagCount rules indexed by tag id. A run-time id must not be used as an index
// here.
const ValidTagInfo* BuiltInRuleTable(RuleTableKind kind) { return RuleTable(kind).rules; }

// The list ends with -1. Both tables parse it from the same text, so taking the writing table's
// copy loses nothing.
const int* AnywhereTags() { return RuleTable(RuleTableKind::kWriting).builder.Anywhere(); }
