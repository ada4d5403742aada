// SearchQuery: what find and replace look for and what they do with a match.
// The conditions are held as runs (a container whose one child is the top
// condition, an element whose child elements are its sub-conditions), so the
// markup writer and parser move them to and from query XML unchanged; the
// condition and attribute names are ordinary registry names whose ids are
// looked up once. The options and the replace record travel with every
// query written.
#pragma once

#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/base/strings/cstring.h"

struct Run;
class RunFactory;

// Query kinds, which double as the dialog's query modes.
enum SearchQueryKind : int {
  kQueryText = 0,
  kQuerySource = 1,
  kQueryTextWithConditions = 2,
  kQueryTag = 3,
  kQueryNone = 6,
};

// Replace actions.
enum ReplaceAction : int {
  kReplaceTagAndContents = 0,
  kReplaceContents = 1,
  kRemoveTagAndContents = 2,
  kStripTag = 3,
  kChangeTag = 4,
  kSetAttribute = 5,
  kRemoveAttribute = 6,
  kAddBeforeStart = 7,
  kAddAfterEnd = 8,
  kAddAfterStart = 9,
  kAddBeforeEnd = 10,
  kReplaceText = 9998,
  kNoReplaceAction = 9999,
};

struct ReplaceRecord {
  int action = kNoReplaceAction;
  CString param1;
  CString param2;
};

struct SearchOptions {
  int matchCase = 0;
  int ignoreWhitespace = 1;
  int useRegExp = 0;
  // Stored and shown only: the dialog turns a whole-word search into a
  // regular expression before it runs.
  int wholeWord = 0;
};

// The ids of the condition vocabulary.
struct QueryNames {
  int qtext, qcomment, qlink, qtag, qattribute;
  int qname, qnegate, qcompare, qanyvalue, qvalue, qinside, qraw, qconvertednls;
  static const QueryNames& Get();
};

// The tag name that stands for any element.
extern const char16_t kAnyTagName[];

// The action for a name (ignoring case), kNoReplaceAction when unknown.
int ActionCodeForName(const CString& name);
// "ERROR" for a code outside the table.
CString ActionNameForCode(int code);

// Quotation marks, ampersands and less-than signs as references, so that a
// query file is well-formed XML.
CString EscapeQueryAttribute(const CString& text);
// The seven-line query document; replaceText may be empty.
CString WriteQueryDocument(const SearchOptions& options, const CString& conditionMarkup, const CString& replaceText);
// The query XML of a plain text search; replace null when none is given.
CString BuildSimpleQueryXML(const CString& searchText, const CString* replace, bool source, bool matchCase,
                            bool ignoreWhitespace, bool useRegExp, bool wholeWord);

// The blank test of validation: empty, or with ignoreWhitespace only spaces,
// tabs and line feeds.
bool IsBlankQueryText(const CString& text, bool ignoreWhitespace);

class SearchQuery {
 public:
  SearchQuery();
  ~SearchQuery();
  SearchQuery(const SearchQuery&) = delete;
  SearchQuery& operator=(const SearchQuery&) = delete;

  SearchOptions options;
  ReplaceRecord replace;

  Run* Root() const { return root_; }
  // Makes and frees the condition runs.
  RunFactory& Factory() const { return factory_; }
  // The first child of the root, or none.
  Run* TopCondition() const;
  int GetQueryKind() const;
  bool IsSourceQuery() const { return GetQueryKind() == kQuerySource; }

  // A lone text condition replaces the conditions.
  void SetSimpleQuery(const CString& text, bool source);
  // The top condition's qname ("" without).
  CString GetTopText() const;
  void SetTopText(const CString& text);

  CString WriteQueryXML();
  // Takes the options, the conditions and the replace record that the text
  // holds; what it lacks stays as it was.
  void LoadQueryXML(const CString& text);

  // 0 when the query may run for the command, else the number of the text
  // that tells what is wrong.
  int ValidateQuery(int command) const;

  // The tag rules the text finder reads the block groups from.
  const HTMLTagRules& TagRules() const { return tagRules_; }

 private:
  void ReplaceConditions(Run* condition);

  RunFactory& factory_;
  Run* root_;
  // Used only to write query XML.
  HTMLTagRules tagRules_;
  EntityEncoder encoder_;
};
