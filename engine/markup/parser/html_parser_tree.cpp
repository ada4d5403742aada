// The open elements of HTMLParserContext: where a run is placed, which
// elements its arrival ends, and how end tags close elements, including
// end tags that do not match the innermost one. The stack is explicit, so
// nesting depth costs memory, never call depth.
#include <algorithm>

#include "engine/markup/parser/html_parser_context.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/run_queries.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_id_lists.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/markup_lexing/custom_tags.h"

namespace {

int ServerOutputTag() {
  static const int id = TagNameToId(u"bqoutput", false);
  return id;
}

int ServerMailTag() {
  static const int id = TagNameToId(u"bqmail", false);
  return id;
}

bool IsServerOutput(int tag) { return tag == ServerOutputTag() || tag == ServerMailTag(); }

// The end tag a fix-up writes: the start tag's name as written.
CString EndTagText(const Run* run) {
  CString text(u"</");
  const char16_t* name = run->internalAttrs.GetValue(ATTR_ORIG_START_TAG_NAME, nullptr);
  if (!name) name = TagIdToName(run->tag);
  if (name) text += name;
  text += u'>';
  return text;
}

CString TagNameText(int tag) {
  const char16_t* name = TagIdToName(tag);
  return name ? CString(name) : CString();
}

constexpr size_t kPlacementSearchDepth = 1024;

// Tags whose elements end one another where they stand side by side.
bool IsSameKind(int open, int tag) {
  if (open == tag) return true;
  auto both = [&](int a, int b) { return (open == a || open == b) && (tag == a || tag == b); };
  return both(TAG_DT, TAG_DD) || both(TAG_TD, TAG_TH) || both(TAG_THEAD, TAG_TBODY) || both(TAG_THEAD, TAG_TFOOT) ||
         both(TAG_TBODY, TAG_TFOOT);
}

bool HasContent(Run* run) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (!child->IsText() || child->tag != TEXT_BLANK) return true;
  }
  return false;
}

}  // namespace

// Elements that the arrival of content may end: those whose end tag is
// optional and the character elements, never HTML and BODY (the document
// completes those), nor elements written as comments.
bool HTMLParserContext::IsClosable(const OpenElement& element) const {
  if (element.commentForm || element.tag == TAG_HTML || element.tag == TAG_BODY) return false;
  return rules_->IsEndTagOptional(element.tag) || IsCharacterTag(element.tag);
}

// Tags without a rule of their own or a container specification: server and
// custom tags that mostly stand alone.
bool HTMLParserContext::IsUnknownTag(int tag) const {
  return !rules_->GetDTD().HasOwnRule(tag) && !IsThirdPartyContainerTag(tag);
}

// HTML also holds what HEAD and BODY hold: their start tags are implied.
bool HTMLParserContext::AllowsInside(int parentTag, int tag) const {
  if (parentTag != INVALID_TAG_ID && !rules_->Allows(parentTag, tag)) {
    if (parentTag != TAG_HTML || !(rules_->Allows(TAG_BODY, tag) || rules_->Allows(TAG_HEAD, tag))) return false;
  }
  return true;
}

signed char& HTMLParserContext::TagPairSlot(TagPairRows& rows, int tag, int child) {
  if (rows.empty()) rows.resize(kBuiltInTagCount);
  std::unique_ptr<signed char[]>& row = rows[static_cast<size_t>(tag)];
  if (!row) {
    row = std::make_unique<signed char[]>(kBuiltInTagCount);
    std::fill_n(row.get(), kBuiltInTagCount, static_cast<signed char>(-1));
  }
  return row[static_cast<size_t>(child)];
}

signed char HTMLParserContext::KnownPair(const TagPairRows& rows, int tag, int child) {
  if (tag < 0 || tag >= kBuiltInTagCount || child < 0 || child >= kBuiltInTagCount || rows.empty()) return -1;
  const std::unique_ptr<signed char[]>& row = rows[static_cast<size_t>(tag)];
  return row ? row[static_cast<size_t>(child)] : -1;
}

bool HTMLParserContext::Allowed(int parentTag, int tag) {
  if (const signed char known = KnownPair(allowedRows_, parentTag, tag); known >= 0) return known != 0;
  if (parentTag < 0 || parentTag >= kBuiltInTagCount || tag < 0 || tag >= kBuiltInTagCount)
    return AllowsInside(parentTag, tag);
  return (TagPairSlot(allowedRows_, parentTag, tag) = AllowsInside(parentTag, tag) ? 1 : 0) != 0;
}

bool HTMLParserContext::Excluded(int excluderTag, int tag) {
  if (const signed char known = KnownPair(excludedRows_, excluderTag, tag); known >= 0) return known != 0;
  if (excluderTag < 0 || excluderTag >= kBuiltInTagCount || tag < 0 || tag >= kBuiltInTagCount)
    return rules_->Excludes(excluderTag, tag);
  return (TagPairSlot(excludedRows_, excluderTag, tag) = rules_->Excludes(excluderTag, tag) ? 1 : 0) != 0;
}

bool HTMLParserContext::Accepts(int parentTag, int tag, const std::vector<ExcluderCount>& excluders) {
  if (!Allowed(parentTag, tag)) return false;
  for (const ExcluderCount& excluder : excluders) {
    if (excluder.count > 0 && Excluded(excluder.tag, tag)) return false;
  }
  return true;
}

// Before a run of the tag is placed: when the innermost element may not
// hold it but an element further out may, and every element between can be
// ended by content, those are ended. Where none may, an open element of the
// same kind among them still ends (a list item in a list item outside any
// list). Otherwise the run goes where it is. Tags without rules end nothing.
void HTMLParserContext::CloseForPlacement(int tag) {
  if (!impliedStructure_ || open_.size() < 2 || (tag >= kFirstRunTimeTagId && IsUnknownTag(tag))) return;
  OpenElement& innermost = open_.back();
  const bool text = tag == TAG_CONTENT_CDATA;
  if (text ? innermost.holdsText : innermost.acceptedTag == tag) return;
  if (!Accepts(innermost.tag, tag, excluders_)) {
    CloseToPlace(tag);
  } else if (text) {
    innermost.holdsText = true;
  } else {
    innermost.acceptedTag = tag;
  }
}

void HTMLParserContext::CloseToPlace(int tag) {
  const size_t top = open_.size() - 1;
  searchExcluders_ = excluders_;
  size_t sameKind = 0;
  size_t d = top;
  // Real pages end a few elements at a time; the bound keeps pathological
  // nesting from making every placement walk the whole stack.
  const size_t lowest = top > kPlacementSearchDepth ? top - kPlacementSearchDepth : 0;
  for (; d > lowest; --d) {
    const OpenElement& passed = open_[d];
    if (!IsClosable(passed)) break;
    if (!sameKind && IsSameKind(passed.tag, tag)) sameKind = d;
    if (passed.excludes) {
      for (ExcluderCount& excluder : searchExcluders_) excluder.count -= excluder.tag == passed.tag;
    }
    if (Accepts(open_[d - 1].tag, tag, searchExcluders_)) break;
  }
  const size_t keep = d > lowest && IsClosable(open_[d]) ? d : sameKind;
  if (!keep) return;
  while (open_.size() > keep) CloseImplicitly();
  UnwrapUnclosed();
}

void HTMLParserContext::Append(Run* run) {
  Run* container = CurrentContainer();
  if (run && container) container->AppendChild(run);
}

// A custom tag registered as not parsing its content holds raw text.
bool HTMLParserContext::IsRawCustomTag(int tag) {
  bool parsed = true;
  const char16_t* name = TagIdToName(tag);
  return name && IsKnownCustomTag(name, parsed) && !parsed;
}

HTMLParserContext::TagFacts HTMLParserContext::WorkOutFacts(int tag) {
  const DWORD format = rules_->GetTagFormat(tag).flags;
  TagFacts facts{};
  facts.known = true;
  facts.empty = (format & kTagFormatEmpty) && !xml_;
  facts.excludes = rules_->ContentRuleOf(tag).denied != nullptr;
  facts.literal = !xml_ && ((format & kTagFormatRawText) || IsRawCustomTag(tag));
  facts.decodesReferences = facts.literal && (format & kTagFormatDecodedRawText);
  facts.barrier = !xml_ && rules_->IsBoundaryTag(tag) && !rules_->IsEndTagOptional(tag);
  facts.serverOutput = IsServerOutput(tag);
  facts.appServer = IsAppServerTagId(tag);
  return facts;
}

HTMLParserContext::TagFacts HTMLParserContext::FactsOf(int tag) {
  if (tag < 0 || static_cast<size_t>(tag) >= tagFacts_.size()) return WorkOutFacts(tag);
  TagFacts& facts = tagFacts_[static_cast<size_t>(tag)];
  if (!facts.known) facts = WorkOutFacts(tag);
  return facts;
}

void HTMLParserContext::Push(Run* run, int tag, bool commentForm) {
  const TagFacts facts = FactsOf(tag);
  OpenElement element{};
  element.run = run;
  element.tag = tag;
  element.excludes = facts.excludes;
  element.literal = facts.literal;
  element.decodesReferences = facts.decodesReferences;
  element.commentForm = commentForm;
  element.barrier = facts.barrier && !commentForm;
  size_t& innermost = InnermostSlot(tag, commentForm);
  element.previousSame = innermost;
  innermost = open_.size();
  if (element.barrier) barriers_.push_back(open_.size());
  if (element.excludes) {
    auto it =
        std::find_if(excluders_.begin(), excluders_.end(), [tag](const ExcluderCount& e) { return e.tag == tag; });
    if (it == excluders_.end()) {
      excluders_.push_back({tag, 1});
    } else {
      ++it->count;
    }
  }
  element.serverOutput = facts.serverOutput;
  if (element.serverOutput) ++serverOutputDepth_;
  element.holdsText = false;
  element.acceptedTag = kNoAcceptedTag;
  element.fittedTable = 0;
  open_.push_back(element);
}

size_t& HTMLParserContext::InnermostSlot(int tag, bool commentForm) {
  if (tag >= 0 && tag < kBuiltInTagCount) return innermostBuiltIn_[commentForm ? tag + kBuiltInTagCount : tag];
  return innermostRunTime_[commentForm ? -tag : tag];
}

size_t HTMLParserContext::Innermost(int tag, bool commentForm) const {
  if (tag >= 0 && tag < kBuiltInTagCount) return innermostBuiltIn_[commentForm ? tag + kBuiltInTagCount : tag];
  const auto it = innermostRunTime_.find(commentForm ? -tag : tag);
  return it == innermostRunTime_.end() ? 0 : it->second;
}

void HTMLParserContext::Pop() {
  const OpenElement& element = open_.back();
  InnermostSlot(element.tag, element.commentForm) = element.previousSame;
  if (element.barrier) barriers_.pop_back();
  if (element.excludes) {
    for (ExcluderCount& excluder : excluders_) excluder.count -= excluder.tag == element.tag;
  }
  if (element.serverOutput && serverOutputDepth_ > 0) --serverOutputDepth_;
  open_.pop_back();
}

// The innermost element ends without its end tag.
void HTMLParserContext::CloseImplicitly() {
  const OpenElement element = open_.back();
  Pop();
  Run* run = element.run;
  if (!run) return;
  if (rules_->IsEndTagOptional(element.tag) && !xml_) {
    SetInternal(run, ATTR_OMIT_END_TAG, u"1");
    FinishElement(run);
    return;
  }
  if (element.commentForm || (!xml_ && IsUnknownTag(element.tag))) {
    unwrapLater_.push_back(run);
    return;
  }
  if (Fix(kFixUnclosedElements)) {
    NoteRewrite(kInvalidUnclosedElement, EndTagText(run));
  } else {
    SetInternal(run, ATTR_OMIT_END_TAG, u"1");
    if (xml_) SetInternal(run, ATTR_XML_INVALID, u"1");
    ReportProblem(u"CloseElement", InvalidMarkupMessageId(kInvalidUnclosedElement), {TagNameText(element.tag)},
                  kInvalidUnclosedElement);
  }
  FinishElement(run);
}

// Elements that nothing closed and whose tags do not say they hold content
// stand alone: each becomes an empty tag with its content after it. Done
// after the elements around them closed, outermost first, so that content
// moves once per element however deep the unclosed tags nest.
void HTMLParserContext::UnwrapUnclosed() {
  while (!unwrapLater_.empty()) {
    Run* run = unwrapLater_.back();
    unwrapLater_.pop_back();
    Run* alone = factory_->CreateEmptyTag(run->tag, &run->attrs, &run->internalAttrs, false);
    if (!alone) {
      SetInternal(run, ATTR_OMIT_END_TAG, u"1");
      FinishElement(run);
      continue;
    }
    alone->InsertBeforeSibling(run);
    run->UnwrapChildren();
    FreeRun(run);
    FinishElement(alone);
  }
}

void HTMLParserContext::FinishElement(Run* run, bool fitted) {
  if (run->tag == TAG_TD || run->tag == TAG_TH) {
    ApplyLayoutCellRule(run);
    fitted = false;  // the layout cell rules change cells in place
  } else if (run->tag == TAG_TABLE) {
    run->internalAttrs.Erase(ATTR_LAYOUT_TABLE);
    fitted = false;
  }
  // Pairs added since the start tag (an omitted or differently written end
  // tag) leave room for more, which the element read in no longer takes.
  if (!fitted) run->internalAttrs.ShrinkToFit();
  if (target_) target_->ElementClosed(run);
}

// A cell with content in a layout table is a layout cell. The empty-cell
// marker of a layout cell that holds nothing else is dropped: the writer
// puts it back.
void HTMLParserContext::ApplyLayoutCellRule(Run* cell) {
  Run* only = cell->FirstChildRaw();
  if (only && !only->NextRaw() && cell->internalAttrs.GetValue(ATTR_LAYOUT_CELL, nullptr) &&
      IsLayoutEmptyCellComment(only)) {
    FreeRun(only);
  }
  const size_t table = Innermost(TAG_TABLE, false);
  Run* tableRun = table ? open_[table].run : nullptr;
  if (tableRun && tableRun->internalAttrs.GetValue(ATTR_LAYOUT_TABLE, nullptr) && HasContent(cell)) {
    cell->internalAttrs.Erase(ATTR_PARA_COLLAPSIBLE);
    SetInternal(cell, ATTR_LAYOUT_CELL, u"1");
  }
}

// The depth of the innermost open element of the tag that an end tag can
// reach: not past a boundary element whose own end tag is required (a
// table, a division...), never the container parsed into. Template regions
// whose end comment is missing do not hold it. 0 when there is none.
size_t HTMLParserContext::FindOpen(int tag) const {
  const size_t depth = Innermost(tag, false);
  return depth && (barriers_.empty() || depth >= barriers_.back()) ? depth : 0;
}

// Ends the elements inside depth that an end tag (of endTag) passes over.
// Returns the character elements to open again after it.
std::vector<Run*> HTMLParserContext::CloseAbove(size_t depth, int endTag) {
  std::vector<Run*> reopen;
  while (open_.size() - 1 > depth) {
    const OpenElement element = open_.back();
    Run* run = element.run;
    const bool optional = rules_->IsEndTagOptional(element.tag) && !xml_;
    if (!run || optional || element.commentForm || (!xml_ && IsUnknownTag(element.tag))) {
      CloseImplicitly();
      continue;
    }
    Pop();
    if (Fix(kFixInvalidNesting)) {
      NoteRewrite(kInvalidMisnestedEndTag, EndTagText(run));
      if (IsCharacterTag(element.tag) && IsCharacterTag(endTag)) reopen.push_back(run);
    } else {
      SetInternal(run, ATTR_OMIT_END_TAG, u"1");
      if (xml_) SetInternal(run, ATTR_XML_INVALID, u"1");
      lateEndTags_.push_back(element.tag);
      ReportProblem(u"CloseElement", InvalidMarkupMessageId(kInvalidMisnestedEndTag),
                    {TagNameText(element.tag), TagNameText(endTag)}, kInvalidMisnestedEndTag);
    }
    FinishElement(run);
  }
  return reopen;
}

// The innermost element ends at its own end tag. Its name is kept when it is
// written otherwise than the start tag's (which the writer falls back on).
void HTMLParserContext::CloseMatched(std::u16string_view endName, int endFormId, std::u16string_view trailer) {
  const OpenElement element = open_.back();
  Pop();
  Run* run = element.run;
  if (!run) return;
  // A pool holds a text once: two of its values are the same text when their ids are.
  const int startFormId = run->internalAttrs.GetValueId(ATTR_ORIG_START_TAG_NAME);
  bool sameName;
  if (startFormId != kNoValue && endFormId != kNoValue) {
    sameName = startFormId == endFormId;
  } else {
    const char16_t* startName = InternalPool::GetString(startFormId, nullptr);
    if (!startName) startName = TagIdToName(element.tag);
    sameName = startName && endName == std::u16string_view(startName);
  }
  if (!sameName) SetInternal(run, ATTR_ORIG_END_TAG_NAME, endName);
  if (!trailer.empty()) SetInternal(run, ATTR_END_TAG_TRAILER, trailer);
  FinishElement(run, element.fittedTable && run->internalAttrs.word == element.fittedTable);
}

void HTMLParserContext::CloseByEndTag(int tag, std::u16string_view written, int writtenFormId,
                                      std::u16string_view trailer) {
  const size_t depth = FindOpen(tag);
  if (depth == 0) {
    std::u16string markup(u"</");
    markup.append(written).append(trailer).push_back(u'>');
    HandleStrayEndTag(tag, markup);
    return;
  }
  // Most end tags close the innermost element: nothing inside it to end
  // and open again.
  if (depth == open_.size() - 1) {
    CloseMatched(written, writtenFormId, trailer);
    UnwrapUnclosed();
    return;
  }
  const std::vector<Run*> reopen = CloseAbove(depth, tag);
  CloseMatched(written, writtenFormId, trailer);
  UnwrapUnclosed();
  Reopen(reopen);
}

// Character elements that a misnested end tag ended open again after it, as
// written before (outermost first), so that their content goes on.
void HTMLParserContext::Reopen(const std::vector<Run*>& elements) {
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    Run* copy = factory_->CreateElement((*it)->tag, &(*it)->attrs, &(*it)->internalAttrs);
    if (!copy) return;
    for (int attrId : {ATTR_OMIT_END_TAG, ATTR_ORIG_END_TAG_NAME, ATTR_END_TAG_TRAILER})
      copy->internalAttrs.Erase(attrId);
    Append(copy);
    Push(copy, copy->tag, false);
  }
}

void HTMLParserContext::HandleStrayEndTag(int tag, std::u16string_view markup) {
  int code = kInvalidStrayEndTag;
  if (auto late = std::find(lateEndTags_.begin(), lateEndTags_.end(), tag); late != lateEndTags_.end()) {
    lateEndTags_.erase(late);
    code = kInvalidLateEndTag;
  }
  if (Fix(kThrowAwayExtraEndTags)) {
    NoteRewrite(code, CString(markup));
    return;
  }
  InsertInvalidMarkupRun(markup, code, tag);
}
