/*
 * Builds, classifies and validates a find-and-replace query and writes it out as XML. The
 * conditions hang as runs under a container root, and the kind of the query is worked out from the
 * top run each time it is asked for, never stored. Query XML comes about in two ways, straight
 * from strings or by running the markup generator over the condition runs, and both end in the
 * same document writer. Validation walks the same runs and then looks at the replace record. The
 * ids in QueryNames tie these steps together, since conditions are set, read and recognised by id.
 */
#include "engine/document/search/search_query.h"

#include "engine/document/core/program_run_factory.h"
#include "engine/document/search/search_texts.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/dtd_info.h"
#include "foundation/encodings/code_pages.h"

const char16_t kAnyTagName[] = u"[any tag]";

namespace {

// In the order the table is searched.
constexpr struct {
  // Codes and names must stay unique here, because both lookups return the first entry that
  // matches.
  int code;
  const char16_t* name;
} kActionNames[] = {
    {kReplaceTagAndContents, u"replaceTagAndContents"},
    {kReplaceContents, u"replaceContents"},
    {kRemoveTagAndContents, u"removeTagAndContents"},
    {kStripTag, u"stripTag"},
    {kSetAttribute, u"setAttribute"},
    {kRemoveAttribute, u"removeAttribute"},
    {kAddBeforeStart, u"addBeforeStart"},
    {kAddAfterEnd, u"addAfterEnd"},
    {kAddAfterStart, u"addAfterStart"},
    {kAddBeforeEnd, u"addBeforeEnd"},
    {kReplaceText, u"replaceText"},
    {kChangeTag, u"changeTag"},
};

int TagId(const char16_t* name) { return TagNameToId(name, false); }
int AttrId(const char16_t* name) { return AttrNameToIdIgnoringCase(name, true); }

const char16_t* TrueFalse(int flag) { return flag ? u"true" : u"false"; }

}  // namespace

// The ids are looked up on the first call and kept for the life of the program. The initialisers
// fill the struct by position, so a new name has to take the same place here and in the
// declaration of QueryNames, or the ids after it shift to the wrong members.
const QueryNames& QueryNames::Get() {
  static const QueryNames names{TagId(u"qtext"),         TagId(u"qcomment"), TagId(u"qlink"),    TagId(u"qtag"),
                                TagId(u"qattribute"),    AttrId(u"qname"),   AttrId(u"qnegate"), AttrId(u"qcompare"),
                                AttrId(u"qanyvalue"),    AttrId(u"qvalue"),  AttrId(u"qinside"), AttrId(u"qraw"),
                                AttrId(u"qconvertednls")};
  return names;
}

int ActionCodeForName(const CString& name) {
  for (const auto& entry : kActionNames)
    if (name.CompareNoCase(entry.name) == 0) return entry.code;
  return kNoReplaceAction;
}

CString ActionNameForCode(int code) {
  for (const auto& entry : kActionNames)
    if (entry.code == code) return entry.name;
  // kNoReplaceAction has no entry in the table, so it also comes out as "ERROR". That name matches
  // no entry either, so ActionCodeForName turns it back into kNoReplaceAction.
  return u"ERROR";
}

CString EscapeQueryAttribute(const CString& text) {
  CString out;
  // One pass over the characters, so the ampersand of a reference just written is not escaped
  // again. Text that already holds a reference is taken literally: "&lt;" becomes "&amp;lt;". A
  // greater-than sign, an apostrophe or a line break goes through as it is, so the result belongs
  // between double quotation marks.
  for (char16_t c : text.View()) {
    if (c == u'"')
      out += u"&quot;";
    else if (c == u'&')
      out += u"&amp;";
    else if (c == u'<')
      out += u"&lt;";
    else
      out += c;
  }
  return out;
}

// Both markup arguments are inserted as they stand, so the caller must have escaped the values
// inside them.
CString WriteQueryDocument(const SearchOptions& options, const CString& conditionMarkup, const CString& replaceText) {
  CString out = u"<?xml version=\"1.0\"?>\r\n<tlquery>\r\n  <queryparams";
  const struct {
    const char16_t* name;
    int value;
  } flags[] = {{u"matchcase", options.matchCase},
               {u"ignorewhitespace", options.ignoreWhitespace},
               {u"useregexp", options.useRegExp},
               {u"wholeword", options.wholeWord}};
  for (const auto& flag : flags) {
    out += u" ";
    out += flag.name;
    out += u"=\"";
    // The options are ints, and a value other than 0 is written as "true".
    out += TrueFalse(flag.value);
    out += u"\"";
  }
  out += u"/>\r\n  <find>\r\n    ";
  out += conditionMarkup;
  out += u"\r\n  </find>\r\n";
  // No line end is added after the replace text. A caller that wants the closing tag on its own
  // line, as WriteQueryXML does, puts one at the end of replaceText.
  if (!replaceText.IsEmpty()) {
    out += u"  ";
    out += replaceText;
  }
  out += u"</tlquery>\r\n";
  return out;
}

namespace {

CString ReplaceElementText(int action, const CString& param1, const CString& param2) {
  CString out = u"<replace action=\"";
  out += ActionNameForCode(action);
  out += u"\" param1=\"";
  out += EscapeQueryAttribute(param1);
  out += u"\" param2=\"";
  out += EscapeQueryAttribute(param2);
  out += u"\"/>";
  return out;
}

}  // namespace

CString BuildSimpleQueryXML(const CString& searchText, const CString* replace, bool source, bool matchCase,
                            bool ignoreWhitespace, bool useRegExp, bool wholeWord) {
  CString condition = u"<qtext qname=\"";
  condition += EscapeQueryAttribute(searchText);
  // Both endings begin with the quotation mark that closes qname, so the escaped text must come
  // directly before them.
  condition += source ? u"\" qraw=\"true\"></qtext>" : u"\"></qtext>";
  CString replaceText;
  // Null and empty differ: null writes no replace element, while a pointer to an empty string
  // writes one with param1="".
  if (replace) replaceText = ReplaceElementText(kReplaceText, *replace, CString());
  SearchOptions options;
  options.matchCase = matchCase;
  options.ignoreWhitespace = ignoreWhitespace;
  options.useRegExp = useRegExp;
  options.wholeWord = wholeWord;
  return WriteQueryDocument(options, condition, replaceText);
}

bool IsBlankQueryText(const CString& text, bool ignoreWhitespace) {
  // With whitespace significant, a text of three spaces is something to search for and does not
  // count as blank.
  if (!ignoreWhitespace) return text.IsEmpty();
  for (char16_t c : text.View())
    if (c != u' ' && c != u'\t' && c != u'\n') return false;
  return true;
}

// Members are initialised in the order of their declaration, so factory_ must stay declared before
// root_, whose initialiser uses it.
SearchQuery::SearchQuery()
    : factory_(ProgramRunFactory()),
      root_(factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr)),
      tagRules_(&WritingDTDInfo(), 1252, HTMLTagRules::kDefaultFlags),
      encoder_(nullptr, GetUICodePage()) {
  // Gives a new query an empty text condition, so that it starts as kQueryText and not as
  // kQueryNone.
  SetSimpleQuery(CString(), false);
}

SearchQuery::~SearchQuery() {
  if (root_) factory_.Free(root_);
}

// Null when the root is missing or has no child, so callers test the result before they use it.
Run* SearchQuery::TopCondition() const { return root_ ? root_->FirstChildRaw() : nullptr; }

// The order of the tests decides. A top condition other than qtext makes a tag query, and a qtext
// with children counts as kQueryTextWithConditions even when it also carries qraw. For qraw only
// its presence matters, not its value.
int SearchQuery::GetQueryKind() const {
  const QueryNames& names = QueryNames::Get();
  Run* top = TopCondition();
  if (!top) return kQueryNone;
  if (top->tag != names.qtext) return kQueryTag;
  if (top->IsContainer() && top->FirstChildRaw()) return kQueryTextWithConditions;
  if (top->GetAttribute(names.qraw, nullptr, false)) return kQuerySource;
  return kQueryText;
}

// The old conditions are freed first, so the new one must not be part of the present tree, and run
// pointers taken from TopCondition earlier are dead afterwards. The root takes over the new run.
// Null leaves the query without conditions, which is kQueryNone.
void SearchQuery::ReplaceConditions(Run* condition) {
  factory_.FreeChildren(root_);
  if (condition) root_->AppendChild(condition);
}

void SearchQuery::SetSimpleQuery(const CString& text, bool source) {
  const QueryNames& names = QueryNames::Get();
  Run* condition = factory_.CreateElement(names.qtext, nullptr, nullptr);
  // The new condition is made before the old ones are freed, so a failure here leaves the query as
  // it was.
  if (!condition) return;
  condition->SetAttribute(names.qname, text, nullptr);
  // The attribute is left out, not set to "false", for a plain query, because GetQueryKind looks
  // only for its presence.
  if (source) condition->SetAttribute(names.qraw, u"true", nullptr);
  ReplaceConditions(condition);
}

CString SearchQuery::GetTopText() const {
  CString text;
  if (Run* top = TopCondition()) top->GetAttributeInto(QueryNames::Get().qname, u"", text, false);
  return text;
}

void SearchQuery::SetTopText(const CString& text) {
  // Other attributes and sub-conditions stay. For a tag query qname is the name of the tag, so
  // this would rename the tag being searched for.
  if (Run* top = TopCondition()) top->SetAttribute(QueryNames::Get().qname, text, nullptr);
}

CString SearchQuery::WriteQueryXML() {
  CString condition;
  if (Run* top = TopCondition()) {
    // Attribute values must come out encoded whatever the user prefers.
    const bool encoded = AttributeEntityEncodingPreference();
    // The preference is set outside this query, so its old value is kept and put back once the
    // markup is made.
    SetAttributeEntityEncodingPreference(true);
    HTMLGenerator generator(nullptr, &tagRules_, &encoder_, nullptr, 3338);
    RunRange range;
    // The span starts and ends at the top condition, which takes in its sub-conditions but not the
    // container around it.
    range.SetRunSpan(top, top);
    // Output of a failed run is dropped, so the document gets an empty find element and no broken
    // markup.
    if (!generator.GenerateToString(condition, range)) condition.Empty();
    SetAttributeEntityEncodingPreference(encoded);
  }
  // The replace element is written even when no action is set. It then carries action="ERROR",
  // which maps back to kNoReplaceAction.
  return WriteQueryDocument(options, condition,
                            ReplaceElementText(replace.action, replace.param1, replace.param2) + CString(u"\r\n"));
}

namespace {

// Validation walk: the first condition that lacks what its kind needs.
struct ValidQueryScanner : RunWalker {
  bool ignoreWhitespace = false;
  int error = 0;

  bool Blank(const Run* run, int attr) const {
    const char16_t* value = run->GetAttribute(attr, nullptr, false);
    return !value || IsBlankQueryText(CString(value), ignoreWhitespace);
  }

  static int OnElement(RunWalker* walker, Run* run, int, int leaving, void*) {
    // The walker reports an element on entering and on leaving, and one check on entering is
    // enough.
    if (leaving) return kWalkContinue;
    auto* self = static_cast<ValidQueryScanner*>(walker);
    const QueryNames& names = QueryNames::Get();
    if (run->tag == names.qtext && self->Blank(run, names.qname)) {
      self->error = search_texts::kSearchTextMissing;
    } else if (run->tag == names.qtag && self->Blank(run, names.qname)) {
      self->error = search_texts::kTagNameMissing;
    } else if (run->tag == names.qattribute) {
      // The name is checked before the test. A named attribute then needs one of three things:
      // qnegate, a qvalue that is not blank, or qanyvalue. So qname="id" with only qcompare="="
      // fails with kAttributeTestMissing, while adding qnegate="true" makes it pass.
      if (self->Blank(run, names.qname)) {
        self->error = search_texts::kAttributeNameMissing;
      } else if (!run->GetAttribute(names.qnegate, nullptr, false) && self->Blank(run, names.qvalue) &&
                 !run->GetAttribute(names.qanyvalue, nullptr, false)) {
        self->error = search_texts::kAttributeTestMissing;
      }
    }
    // Stopping here keeps the first error, which a later faulty condition would otherwise
    // overwrite.
    return self->error ? kWalkStop : kWalkContinue;
  }
};

}  // namespace

int SearchQuery::ValidateQuery(int command) const {
  Run* top = TopCondition();
  // A query without conditions skips this part and can fail only on its replace record.
  if (top) {
    ValidQueryScanner scanner;
    scanner.ignoreWhitespace = options.ignoreWhitespace != 0;
    scanner.callbacks[RUN_ELEMENT] = ValidQueryScanner::OnElement;
    // Conditions may be held as either kind of run, so both need the callback or some would go
    // unchecked.
    scanner.callbacks[RUN_EMPTY_TAG] = ValidQueryScanner::OnElement;
    scanner.WalkRunSpan(top, top, nullptr);
    if (scanner.error) return scanner.error;
  }
  const bool replacing = command == 5 || command == 6;
  const int action = replace.action;
  // Only these three actions need a name in param1. For other actions or commands an empty
  // parameter is accepted.
  if (replacing && (action == kChangeTag || action == kSetAttribute || action == kRemoveAttribute)) {
    // Trim works on a copy, so blanks in the stored parameter survive validation.
    CString name = replace.param1;
    if (name.Trim().IsEmpty())
      return action == kChangeTag ? search_texts::kTagNameMissing : search_texts::kAttributeNameMissing;
  }
  return 0;
}
