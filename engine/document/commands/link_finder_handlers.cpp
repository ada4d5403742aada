// The link scanner's handlers of the elements whose references are not
// plain link attributes, of directives and of locked regions.
#include "engine/css/matching/style_run_data.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/tokens/style_address_spans.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/link_write_back.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/rendering/doc_style_source.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/markup_lexing/parser_context.h"

namespace {

constexpr int kCommentOpcode = 20;
constexpr int kDirectiveOpcode = 25;

const char16_t* Value(Run* run, int attrId) { return AttrList::GetStringValue(&run->attrs, attrId, nullptr); }

// Only a stop ends the walk here. LINK_REPLACED is dropped, so a handler must have written its
// replacement before it asks.
int WalkAnswer(int linkAnswer) { return (linkAnswer & LINK_STOP) ? kWalkStop : kWalkContinue; }

}  // namespace

// Keeps the content up to the address and replaces all that follows: in "5; URL= next.html" the
// address is at 8, so "5; URL= " stays. A run that is no refresh is left alone.
void SetMetaRefreshURL(Run* run, const CString& newUrl, CorvelDoc* document) {
  CString content;
  int urlAt = 0;
  if (IsMetaRefresh(run, content, urlAt))
    WriteAttributeValue(document, run, ATTR_CONTENT, content.Left(urlAt) + newUrl);
}

int LinkFinder::ProcessMetaRefresh(Run* run) {
  CString content;
  int urlAt = 0;
  if (!IsMetaRefresh(run, content, urlAt)) return kWalkContinue;
  currentRun_ = run;
  currentAttr_ = ATTR_CONTENT;
  CString newUrl;
  int answer = ReportLink(observer_, run, content.Mid(urlAt), true, true, false, newUrl);
  currentRun_ = nullptr;
  currentAttr_ = 0;
  // Without a document nothing is written, so nothing counts as replaced.
  if (!document_) answer &= ~LINK_REPLACED;
  if (answer & LINK_REPLACED) SetMetaRefreshURL(run, newUrl, document_);
  return WalkAnswer(answer);
}

// The option's value counts as a link when the handler of the SELECT around it contains
// QV_jumpMenu, in exactly this case. An option without a value, or a SELECT without onchange, is
// passed over.
int LinkFinder::ProcessJumpMenuOption(Run* run) {
  Run* select = run->FindAncestorWithTag(TAG_SELECT);
  const char16_t* onChange = select ? Value(select, ATTR_ONCHANGE) : nullptr;
  const char16_t* value = Value(run, ATTR_VALUE);
  if (!onChange || !value || std::u16string_view(onChange).find(u"QV_jumpMenu") == std::u16string_view::npos) {
    return kWalkContinue;
  }
  return WalkAnswer(ReportAttributeValue(run, ATTR_VALUE, value, true, false, false));
}

int LinkFinder::ProcessParamElement(Run* run) {
  const char16_t* name = Value(run, ATTR_NAME);
  const char16_t* value = Value(run, ATTR_VALUE);
  if (!name || !value || !IsMovieParamName(name)) return kWalkContinue;
  return WalkAnswer(ReportAttributeValue(run, ATTR_VALUE, value, false, true, false));
}

// Joins the text children into one string, lets the behaviours' hook report and rewrite it, and
// writes the result back. Without the hook a script is not read at all.
int LinkFinder::ProcessScriptElement(Run* run) {
  const auto find = GetLinkFinderServices().findBehaviorURLsInScript;
  if (!find) return kWalkContinue;
  CString text;
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    CString part;
    if (child->IsText()) child->GetText(part);
    text += part;
  }
  // Script text goes to the behaviours with CR LF line ends.
  text.Replace(u"\r\n", u"\n");
  // The order matters: with CR LF already reduced to LF, a lone CR can be changed without doubling
  // a line end. CR LF, CR becomes LF, CR, then LF, LF, and at last CR LF twice.
  text.Replace(u"\r", u"\n");
  text.Replace(u"\n", u"\r\n");
  // Cleared first, since it is read after the hook returns and must speak of this script alone.
  behaviourAbort_ = false;
  currentRun_ = run;
  currentAttr_ = 0;
  CString rewritten;
  const bool changed = find(text, BehaviorReporter(run), rewritten);
  currentRun_ = nullptr;
  if (behaviourAbort_) {
    if (changed) WriteElementText(document_, run, rewritten);
    return kWalkStop;
  }
  if (!changed || !WriteElementText(document_, run, rewritten)) return kWalkContinue;
  // Only a written change asks for the revisit. The resume state is set before it, so that
  // addresses already reported are not reported again.
  SetResumeState();
  return kWalkRevisit;
}

// Writes the style objects of this one run to its markup, then refreshes the page's styles.
// document_ must be set: it is dereferenced without a test.
void LinkFinder::WriteStylesBack(Run* run) {
  DocStyleSource source(*document_);
  RunRange span;
  span.SetRunSpan(run, run);
  // Only a STYLE element needs the page's folders; an inline style is
  // written from its own record.
  const auto root = run->tag == TAG_STYLE ? StyleFolder::ForDocument(source)
                                          : std::make_shared<StyleFolder>(kStyleFolderRoot, CString());
  WriteStylesToMarkup(source, *root, span);
  RefreshDocumentStyles(source);
}

// The addresses are read from the element's text and put back where they
// stand, so that the rest keeps the author's spelling (a reprint of the
// element's sheet would not), also where no view parsed a sheet of it.
int LinkFinder::ProcessStyleElement(Run* run) {
  const CString text(GetStyleElementText(*run));
  currentRun_ = run;
  currentAttr_ = 0;
  bool stopped = false;
  const StyleAddressAnswer answer = [&](const CString& address, CString& replacement, bool& stop) {
    int linkAnswer = ReportLink(observer_, run, address, false, true, false, replacement);
    // Without a document nothing is written, so nothing counts as replaced.
    if (!document_) linkAnswer &= ~LINK_REPLACED;
    // stopped outlives the callback: the text is written first and the walk ended after.
    stop = stopped = (linkAnswer & LINK_STOP) != 0;
    return (linkAnswer & LINK_REPLACED) != 0;
  };
  CString rewritten;
  const bool changed = ReplaceStyleAddresses(text, answer, rewritten) > 0;
  currentRun_ = nullptr;
  // Nothing is written unless an address was replaced, and only a successful write refreshes the
  // styles and revisits the run.
  const bool written = changed && WriteElementText(document_, run, rewritten);
  if (written) {
    // The page's styles follow the new text.
    DocStyleSource source(*document_);
    RefreshDocumentStyles(source);
  }
  if (stopped) return kWalkStop;
  if (!written) return kWalkContinue;
  SetResumeState();
  return kWalkRevisit;
}

int LinkFinder::ProcessListedAttributes(Run* run) {
  if (!run->attrs.Count()) return kWalkContinue;
  AddDefaultIncludePatterns();
  // The ids are gathered before the first report, since a report may write to the run; each value
  // is read again just before it is reported.
  std::vector<int> attrIds;
  for (const auto& listed : listedAttributes_) {
    if (listed->tagId == run->tag && Value(run, listed->attrId)) attrIds.push_back(listed->attrId);
  }
  for (const int attrId : attrIds) {
    // A stop ends the run's reports once its own replacement is written.
    if (ReportAttributeValue(run, attrId, Value(run, attrId), false, true, false) & LINK_STOP) return kWalkStop;
  }
  return kWalkContinue;
}

// Answers the observer's flags, or 0 when the comment names no target. rebuilt holds a new comment
// only when LINK_REPLACED is in the answer.
int LinkFinder::ProcessIncludeComment(const CString& text, Run* run, int attrId, CString& rebuilt) {
  CString target;
  bool isVirtual = false;
  if (!GetSSIIncludeTarget(text, target, isVirtual)) return 0;
  CString newUrl;
  int answer =
      ReportAt(run, attrId, [&] { return ReportLink(observer_, run, target, false, true, isVirtual, newUrl); });
  // If the comment cannot be rebuilt, the replacement is given up but a stop still holds.
  if ((answer & LINK_REPLACED) && !RebuildSSIInclude(newUrl, text, rebuilt)) answer &= ~LINK_REPLACED;
  return answer;
}

int LinkFinder::ProcessDirectiveRun(Run* run) {
  const CString text = run->AsDirective()->markup;
  CString rebuilt;
  int answer = 0;
  int opcode = kDirectiveOpcode;
  // A declaration counts only as an include comment; other directives are searched with the URL
  // patterns.
  if (run->tag == kDirectiveDeclaration) {
    if (!ParseSSIIncludeComment(u"!", text)) return kWalkContinue;
    answer = ProcessIncludeComment(text, run, 0, rebuilt);
    opcode = kCommentOpcode;
  } else {
    answer = ScanTextForPatterns(text, run, 0, rebuilt);
  }
  if (answer & LINK_REPLACED) WriteDirectiveText(document_, run, rebuilt, opcode);
  return WalkAnswer(answer);
}

// The orig attribute holds markup in escaped form, such as %3C for the opening bracket. It is
// unescaped, searched, and escaped again when something was replaced.
int LinkFinder::ProcessBeginLockRun(Run* run) {
  const char16_t* orig = Value(run, ATTR_ORIG);
  if (!orig || !*orig) return kWalkContinue;
  CString text;
  UnescapeLockedMarkup(orig, text);
  CString rebuilt;
  int answer = 0;
  const char16_t* translator = Value(run, ATTR_TRANSLATORCLASS);
  if (translator && CString(translator).CompareNoCase(u"QV_SSI") == 0 && ParseSSIIncludeComment(u"!", text)) {
    answer = ProcessIncludeComment(text, run, ATTR_ORIG, rebuilt);
    // 0 also means that the observer let the include pass unchanged, so the patterns then read the
    // same text.
    if (answer == 0) answer = ScanTextForPatterns(text, run, ATTR_ORIG, rebuilt);
  } else {
    answer = ScanTextForPatterns(text, run, ATTR_ORIG, rebuilt);
  }
  if (answer & LINK_REPLACED) {
    CString escaped;
    EscapeLockedMarkup(rebuilt, escaped);
    ReplaceAttributeValue(run, ATTR_ORIG, escaped);
    // A replacement that differs from the old text only in case is written, but does not bring the
    // run back.
    if (!(answer & LINK_STOP) && rebuilt.CompareNoCase(text) != 0) {
      SetResumeState();
      return kWalkRevisit;
    }
  }
  return WalkAnswer(answer);
}
