/*
 * Reads an XML source a second time along a tree that already exists, so that its runs take on how
 * the source was written: raw attribute values, tag trailers, references and directives.
 * ReconcileRuns resets the walk and runs the tokenizer; the events move cursor_ with Advance and
 * then correct the run reached or insert a missing one. finished_ tells whether the content of the
 * cursor's run is over, and stack_ holds the open elements and CDATA containers. Events and steps
 * have to stay paired, since one step too many shifts the matching of what follows.
 */
#include "engine/readers/xml_parser_context.h"

#include <utility>

#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/readers/intl_strings_parser_context.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/declared_encoding.h"
#include "foundation/markup_lexing/tag_source_text.h"

namespace {

constexpr int kUtf8 = 65001;
constexpr int kUnclosedDirectiveMessage = 9319;

int CDataTagId() {
  static const int id = TagNameToId(u"XMLCDATA", false);
  return id;
}

bool IsElementContainer(const Run* run) { return run && run->kind == RUN_ELEMENT; }

// The XML parser leaves an empty text run of this subtype where the DOCTYPE
// stood.
constexpr int kTextDocTypePlaceholder = 3;
// The run must not be null here, unlike in IsElementContainer.
bool IsDocTypePlaceholder(const Run* run) {
  return run->IsText() && run->tag == kTextDocTypePlaceholder && run->AsText()->length == 0;
}
bool IsCDataContainer(const Run* run) { return IsElementContainer(run) && run->tag == CDataTagId(); }

// The tree holds line ends as LF, as the XML parser and the text events
// give them.
std::u16string_view WithLFLineEnds(std::u16string_view text, std::u16string& buffer) {
  // Without a CR the input view itself comes back; otherwise the result views the buffer and lasts
  // until that changes. CR LF counts as one line end, so "a\r\nb\rc" becomes "a\nb\nc". The text
  // must not lie in the buffer, which is cleared first.
  if (text.find(u'\r') == std::u16string_view::npos) return text;
  buffer.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r') {
      buffer.push_back(text[i]);
      continue;
    }
    buffer.push_back(u'\n');
    if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
  }
  return buffer;
}

const char16_t* Terminated(std::u16string_view text, std::u16string& buffer) {
  // A view need not end in a zero, so it is copied into the buffer. A text that already starts at
  // the buffer's data, as WithLFLineEnds may return, is taken to fill it and is not copied onto
  // itself.
  if (text.data() != buffer.data()) buffer.assign(text);
  return buffer.c_str();
}

// Only ASCII letters fold; accented letters that differ in case stay different.
char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

std::u16string_view TextOf(const Run* run) {
  const TextRun* text = run->AsText();
  return text->text ? std::u16string_view(text->text, static_cast<size_t>(text->length)) : std::u16string_view();
}

// How a processing instruction is kept: without "<?" and "?>", which the
// writer adds again, unless the brackets would not come back as written.
std::u16string_view ProcessingInstructionMarkup(std::u16string_view text, bool unclosed) {
  if (!text.starts_with(u"<?")) return text;
  std::u16string_view inner = text.substr(2);
  if (unclosed) return inner;
  // The length test catches a three-character text whose single question mark would otherwise
  // count for both the opening and the closing bracket.
  if (text.size() < 4 || !text.ends_with(u"?>")) return text;
  inner.remove_suffix(2);
  if (inner.starts_with(u"<?") || inner.ends_with(u'?')) return text;
  return inner;
}

}  // namespace

XMLParserContext::XMLParserContext(const HTMLTagRules* tagRules, EntityEncoder* encoder, ICorvelRunFactory* runFactory,
                                   ICorvelRunManager* runManager, DocTypeInfo* docType)
    : HTMLParserContext(nullptr, tagRules, encoder, runFactory, runManager, nullptr, nullptr, docType) {}

XMLParserContext::~XMLParserContext() = default;

int XMLParserContext::ParseSourceInto(ParserSource* source, Run* root, DWORD flags) {
  // There has to be a tree with content to match against. The test comes before the source is
  // prepared, so a refused root leaves the source untouched.
  if (!root || !root->IsContainer() || !root->FirstChildRaw()) return kNoTreeToReconcile;
  if (!PrepareSource(source)) return kSourceUnusable;
  return ReconcileRuns(root, flags);
}

int XMLParserContext::ParseSourceInto(const char16_t* text, int length, Run* root, DWORD flags) {
  if (!root || !root->IsContainer() || !root->FirstChildRaw()) return kNoTreeToReconcile;
  if (!PrepareText(text, length)) return kSourceUnusable;
  return ReconcileRuns(root, flags);
}

int XMLParserContext::ReconcileRuns(Run* root, DWORD flags) {
  if (!root || !root->IsContainer() || !root->FirstChildRaw()) return kNoTreeToReconcile;
  if (flags & kParseLocalize) InstallLocalizingFilter();
  BeginParse(root, flags | kParseXml, 0, true);
  // UTF-8 holds until the XML declaration names another encoding; a fixed code page is left alone.
  if (!IsCodePageFixed()) ChangeDocumentCodePage(kUtf8);
  xmlCodePage_ = kUtf8;
  xmlCodePageDetermined_ = false;
  // The cursor starts on the root with its content still ahead, so the first step goes to the
  // root's first child.
  passRoot_ = cursor_ = root;
  stack_.clear();
  finished_ = advanced_ = false;
  firstDirective_ = true;
  inStartTag_ = collectingTrailer_ = referenceFromTree_ = textAhead_ = false;
  trailer_.clear();
  closedElement_ = nullptr;
  const int result = RunTokenizer();
  // The walk's pointers into the tree are dropped, so that none is left over after the pass.
  stack_.clear();
  passRoot_ = cursor_ = closedElement_ = nullptr;
  return result;
}

// ---- walking the tree ---------------------------------------------------------

// The walk never leaves the root: at its end it stays on the root, finished.
void XMLParserContext::Advance() {
  // A container with children is met twice, before and after its content. For an element a holding
  // a text and followed by b, the steps are a, the text, a again with finished_ set, then b. A
  // container without children is left in one step.
  advanced_ = true;
  textAhead_ = false;
  Run* run = cursor_;
  if (!run) return;
  if (!finished_ && run->IsContainer() && run->FirstChildRaw()) {
    cursor_ = run->FirstChildRaw();
  } else if (run == passRoot_) {
    finished_ = true;
  } else if (Run* next = run->NextRaw()) {
    cursor_ = next;
    finished_ = false;
  } else {
    // The parent's content is over: the next step leaves it.
    cursor_ = run->parent;
    finished_ = true;
  }
}

// Looks ahead without moving. At the end of a parent's content it gives null, where Advance would
// climb back to the parent.
Run* XMLParserContext::RunAfterCursor() const {
  if (!cursor_) return nullptr;
  if (AtStartOf(cursor_)) return cursor_->FirstChildRaw();
  return cursor_ == passRoot_ ? nullptr : cursor_->NextRaw();
}

void XMLParserContext::PopStack() {
  if (!stack_.empty()) stack_.pop_back();
}

void XMLParserContext::InsertAt(Run* run, Run* inserted) {
  // The new run goes where RunAfterCursor looks, so that the next step reaches it. The root at its
  // end is the exception: the run becomes its last child, because a sibling of the root would lie
  // outside the walk.
  if (AtStartOf(run)) {
    run->InsertFirstChild(inserted);
  } else if (run == passRoot_) {
    run->AppendChild(inserted);
  } else {
    inserted->InsertAfterSibling(run);
  }
}

// ---- questions ------------------------------------------------------------------

bool XMLParserContext::IsLiteralText() {
  if (IsLiteralMode()) return true;
  // The container has to be the open one as well; merely standing on a CDATA container is not
  // enough.
  if (IsCDataContainer(cursor_) && IsTopOfStack(cursor_)) return true;
  return cursor_ && cursor_->IsText() &&
         cursor_->internalAttrs.GetValue(ATTR_EMIT_WITHOUT_ENTITY_ENCODING, nullptr) != nullptr;
}

// In literal text a character such as "<" stands for itself, so none is reported as having an
// entity.
bool XMLParserContext::HasEntity(char32_t ch) { return !IsLiteralText() && IHTMLParserContext::HasEntity(ch); }

// The written name includes the ampersand and the semicolon, the form in which the run's attribute
// holds it.
bool XMLParserContext::IsEntityRunNamed(const Run* run, std::u16string_view writtenName) const {
  if (!run || !run->IsText() || run->tag != TEXT_ENTITY) return false;
  const char16_t* name = run->internalAttrs.GetValue(ATTR_TEXT_ENTITY_NAME, nullptr);
  return name && writtenName == name;
}

// References the tree already holds are recognised from the tree, so that
// entities declared in a DTD the parse never read still count. In attribute
// values only the entity tables answer: the tree holds no runs for them.
bool XMLParserContext::LookupEntityByName(std::u16string_view name, EntityMatch& match) {
  if (inStartTag_) return HTMLParserContext::LookupEntityByName(name, match);
  // Pending text is matched first, because that can move the cursor; looking ahead before it would
  // compare the reference with the wrong run.
  if (!HTMLParserContext::FlushText()) return false;
  if (!cursor_ || cursor_->kind == RUN_VERBATIM || cursor_->kind == RUN_CONTAINER ||
      cursor_->kind == RUN_OBJECT_ELEMENT)
    return false;
  buffer_.assign(u"&").append(name).append(u";");
  if (!IsEntityRunNamed(RunAfterCursor(), buffer_)) return HTMLParserContext::LookupEntityByName(name, match);
  // The step onto the reference is taken here, and the flag tells EntityReference not to take it
  // again. The character is only set to 1, since EntityReference keeps the tree's run and then
  // does not use the decoded text.
  Advance();
  referenceFromTree_ = true;
  match.ch = 1;
  match.name = name;
  return true;
}

// ---- tags -----------------------------------------------------------------------

bool XMLParserContext::StartTag(std::u16string_view) {
  trailer_.clear();
  collectingTrailer_ = false;
  startTagAttrs_.clear();
  inStartTag_ = true;
  // The tag's name is not compared; the tree is taken to hold the tag at the next step. If that
  // step climbed back to a parent, finished_ would be set, so it is cleared.
  Advance();
  finished_ = false;
  // Only elements are pushed, so runs of other kinds, such as empty tags, wait for no end tag.
  if (IsElementContainer(cursor_)) stack_.push_back(cursor_);
  return true;
}

// An attribute written twice starts the part of the tag that is kept as
// written: the second occurrence and everything after it.
bool XMLParserContext::SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                                    std::u16string_view rawValue, bool hasValue) {
  if (!cursor_ || (cursor_->kind != RUN_ELEMENT && cursor_->kind != RUN_EMPTY_TAG)) return true;
  // The source text ends with the opening quote, and the same character has to close the value.
  // For a repeated id='x' the trailer gets the text up to the quote, then x, then the quote taken
  // from here.
  const std::u16string_view closingQuote =
      hasValue && EndsWithQuote(sourceText) ? sourceText.substr(sourceText.size() - 1) : std::u16string_view();
  const int attrId = AttrNameToId(Terminated(name, buffer_), true, true);
  if (!collectingTrailer_) {
    for (int seen : startTagAttrs_) {
      if (seen == attrId) collectingTrailer_ = true;
    }
  }
  if (collectingTrailer_) {
    trailer_.append(sourceText).append(hasValue ? rawValue : value).append(closingQuote);
    return true;
  }
  startTagAttrs_.push_back(attrId);
  // The same attribute id is used in two lists: internalAttrs keeps the source text, attrs the
  // decoded and raw values.
  if (!cursor_->internalAttrs.SetString(attrId, Terminated(WithLFLineEnds(sourceText, buffer_), buffer_))) return false;
  const char16_t* decoded = Terminated(WithLFLineEnds(value, buffer_), buffer_);
  // The second buffer is needed because both pointers are in use at once; with buffer_ the decoded
  // value would be overwritten by the raw one.
  const char16_t* raw = Terminated(WithLFLineEnds(rawValue, buffer2_), buffer2_);
  return cursor_->attrs.SetWithExtra(attrId, decoded, hasValue ? raw : nullptr, true) != 0;
}

bool XMLParserContext::EndStartTag(std::u16string_view trailer, int flags) {
  inStartTag_ = false;
  if (!cursor_ || (cursor_->kind != RUN_ELEMENT && cursor_->kind != RUN_EMPTY_TAG)) return true;
  if (collectingTrailer_) {
    // SetAttribute has already added a closing quote after the last value. If the source never
    // closed it, that quote is taken off again, so the trailer stays as written.
    if ((flags & kTagEndQuoteUnclosed) && EndsWithQuote(trailer_)) trailer_.pop_back();
    trailer_.append(trailer);
    collectingTrailer_ = false;
    cursor_->internalAttrs.SetString(ATTR_START_TAG_TRAILER, Terminated(WithLFLineEnds(trailer_, buffer_), buffer_));
  } else if (!trailer.empty()) {
    cursor_->internalAttrs.SetString(ATTR_START_TAG_TRAILER, Terminated(WithLFLineEnds(trailer, buffer_), buffer_));
  }
  // An empty-element tag ("<e/>") the parser built as an element without
  // content is complete here: no end tag follows to close it.
  if (IsTopOfStack(cursor_) && !cursor_->FirstChildRaw() && EndsWithSlash(trailer)) {
    cursor_->internalAttrs.SetString(ATTR_OMIT_END_TAG, u"1");
    // Takes the place of the pop that EndTag would do; otherwise the element would stay on top and
    // the parent's end tag would pop the wrong entry.
    PopStack();
    finished_ = true;
  }
  return true;
}

bool XMLParserContext::EndTag(std::u16string_view name) {
  finished_ = true;
  if (IsElementContainer(cursor_)) {
    const char16_t* tagName = TagIdToName(cursor_->tag);
    // If the cursor already stands on the open element, as with one that has no content, no step
    // is needed. Otherwise it stands on the last child and one step climbs to the parent. The
    // stack test matters for nested elements of one name: after the inner one closes, the names
    // still match, but only the outer one is open.
    if (!tagName || !EqualNoCase(name, tagName) || !IsTopOfStack(cursor_)) Advance();
  } else {
    Advance();
  }
  closedElement_ = nullptr;
  if (IsElementContainer(cursor_)) {
    PopStack();
    // Kept for EndEndTag, which receives the rest of the end tag and has no other way to find the
    // element.
    closedElement_ = cursor_;
  }
  return true;
}

bool XMLParserContext::EndEndTag(std::u16string_view trailer, int) {
  if (closedElement_ && !trailer.empty())
    closedElement_->internalAttrs.SetString(ATTR_END_TAG_TRAILER,
                                            Terminated(WithLFLineEnds(trailer, buffer_), buffer_));
  closedElement_ = nullptr;
  return true;
}

// ---- text -----------------------------------------------------------------------

bool XMLParserContext::HandleTextRun(Run* textRun) {
  if (IsLiteralText()) textRun->internalAttrs.SetString(ATTR_EMIT_WITHOUT_ENTITY_ENCODING, u"1");
  // This method owns the run it is given, so an empty one is freed here and never matched.
  if (textRun->AsText()->length == 0) {
    FreeRun(textRun);
    return true;
  }
  if (HasInsertionPoint()) {
    // With an insertion point set, blank text is inserted there unmatched. Other text first
    // flushes what is pending and is then matched against the tree.
    if (textRun->tag == TEXT_BLANK) {
      InsertRun(textRun);
      return true;
    }
    FlushPendingInsertions();
  }
  MatchTextRun(textRun);
  return true;
}

bool XMLParserContext::ShouldTakeText(const Run* target, const Run* source, bool lengthsCount) {
  const std::u16string_view have = TextOf(target);
  const std::u16string_view wanted = TextOf(source);
  // A difference in ASCII case alone keeps the tree's text, so "Okay" stands against "OKAY".
  // Outside literal text "ab" gives way to "abc" whatever lengthsCount says; in literal text it
  // does so only when lengths count.
  if (have.empty()) return true;
  if (lengthsCount && have.size() != wanted.size()) return true;
  return !EqualNoCase(have, wanted) && !IsLiteralText();
}

void XMLParserContext::TakeText(Run* target, const Run* source) {
  // This is a view into the source run, so target and source must be different runs.
  const std::u16string_view wanted = TextOf(source);
  target->DeleteText(0, target->AsText()->length);
  target->InsertText(0, wanted.data(), static_cast<int>(wanted.size()));
  target->AsText()->charSet = source->AsText()->charSet;
}

// Text from the source against the run the cursor stands on; what the tree
// lacks is inserted, what it holds otherwise is replaced.
void XMLParserContext::MatchTextRun(Run* run) {
  // Takes over the run: on each path it is either linked into the tree or freed, and the caller
  // must not use it afterwards.
  Run* cursor = cursor_;
  if (cursor && cursor->IsText() && std::exchange(textAhead_, false) && run->tag == TEXT_ENTITY) {
    // The text the tree holds after a reference turns out to be another
    // reference (its expansion).
    if (ShouldTakeText(cursor, run, true)) TakeText(cursor, run);
    cursor->tag = TEXT_ENTITY;
    cursor->internalAttrs.MergeFrom(run->internalAttrs);
    FreeRun(run);
    return;
  }
  if (cursor && cursor->IsText()) {
    if (cursor->tag == TEXT_ENTITY || run->tag == TEXT_ENTITY) {
      // Text and references never share a run, so the new one goes behind the cursor's run and
      // becomes the cursor.
      run->AsText()->charSet = CharSetOfCodePage();
      run->InsertAfterSibling(cursor);
      Advance();
      return;
    }
    // The cursor already stands on the text being matched, so there is no step here.
    if (ShouldTakeText(cursor, run, false)) TakeText(cursor, run);
    FreeRun(run);
    return;
  }
  const bool taggedOrDirective =
      cursor && (cursor->kind == RUN_DIRECTIVE || cursor->kind == RUN_EMPTY_TAG || cursor->kind == RUN_ELEMENT);
  if (!taggedOrDirective) {
    // On a run of another kind, such as a plain container, the text is dropped, but the walk still
    // moves on.
    FreeRun(run);
    Advance();
    return;
  }
  Run* candidate = RunAfterCursor();
  // The empty run that marks where the DOCTYPE stood is the DOCTYPE's, not
  // the text's before it.
  if (candidate && candidate->IsText() && !IsDocTypePlaceholder(candidate)) {
    if (ShouldTakeText(candidate, run, true)) TakeText(candidate, run);
    if (run->tag == TEXT_ENTITY) {
      candidate->tag = TEXT_ENTITY;
      candidate->internalAttrs.MergeFrom(run->internalAttrs);
    }
    FreeRun(run);
  } else {
    run->AsText()->charSet = CharSetOfCodePage();
    InsertAt(cursor, run);
  }
  // One step serves both branches: it reaches the matched candidate or the run just inserted.
  Advance();
}

bool XMLParserContext::EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int) {
  if (!HTMLParserContext::FlushText()) return false;
  // A reference the look-up found in the tree has been stepped onto;
  // numeric references are never looked up by name, so one the tree holds
  // is found here.
  bool inTree = false;
  if (std::exchange(referenceFromTree_, false)) {
    inTree = IsEntityRunNamed(cursor_, asWritten);
  } else if (IsEntityRunNamed(RunAfterCursor(), asWritten)) {
    // Covers references that no look-up stepped onto, so the step is made up for here.
    Advance();
    inTree = true;
  }
  if (inTree) {
    // Text after the reference is met by the text that follows it; a
    // reference after it by its own look-up.
    Run* next = cursor_->NextRaw();
    if (next && next->IsText() && next->tag != TEXT_ENTITY) {
      // If the cursor stayed on the reference, MatchTextRun would take the following text for
      // missing and insert it a second time.
      Advance();
      textAhead_ = true;
    }
    return true;
  }
  // The tree lacks this reference, so a run is built for it; MatchTextRun then decides where it
  // goes and takes it over.
  Run* run = NewTextRun(CharSetOfCodePage());
  if (!run) return false;
  // A count below the decoded length means the text was not stored whole, and the event fails
  // without leaving a run behind.
  if (run->InsertText(0, decoded.data(), static_cast<int>(decoded.size())) != static_cast<int>(decoded.size())) {
    FreeRun(run);
    return false;
  }
  run->tag = TEXT_ENTITY;
  run->internalAttrs.SetString(ATTR_TEXT_ENTITY_NAME, Terminated(asWritten, buffer_));
  if (IsLiteralText()) run->internalAttrs.SetString(ATTR_EMIT_WITHOUT_ENTITY_ENCODING, u"1");
  MatchTextRun(run);
  return true;
}

// ---- directives and CDATA ---------------------------------------------------------

bool XMLParserContext::Directive(int type, std::u16string_view text, int, bool unclosed) {
  // The text may be a view into buffer2_, so AddDirective must not write to that buffer while it
  // uses the text.
  return AddDirective(type, WithLFLineEnds(text, buffer2_), unclosed);
}

bool XMLParserContext::ProcessingInstruction(std::u16string_view text, int, bool unclosed) {
  return AddDirective(kDirectiveProcessingInstruction,
                      ProcessingInstructionMarkup(WithLFLineEnds(text, buffer2_), unclosed), unclosed);
}

void XMLParserContext::ReadXmlDeclaration(std::u16string_view text) {
  // Without the word "encoding", or with a name that yields no positive code page, the settings
  // stay as they are.
  if (text.find(u"encoding") == std::u16string_view::npos) return;
  CString name;
  int codePage = -1;
  if (!SniffXmlDeclEncoding(CString(text), name, codePage) || codePage <= 0) return;
  xmlCodePage_ = codePage;
  xmlCodePageDetermined_ = true;
  if (GetDocumentCodePage() != codePage) ChangeDocumentCodePage(codePage);
}

bool XMLParserContext::AddDirective(int type, std::u16string_view text, bool unclosed) {
  // The step below is a trial. If it does not reach a directive, the position is restored, so that
  // the run reached is still there for the next event.
  Run* before = cursor_;
  const bool beforeFinished = finished_;
  const bool beforeAdvanced = advanced_;
  Advance();
  finished_ = false;
  const bool first = firstDirective_;
  // Cleared by the first directive of whatever type, so a later processing instruction is never
  // read as the XML declaration.
  firstDirective_ = false;
  if (cursor_ && cursor_->kind == RUN_DIRECTIVE) {
    if (first && !IsCodePageFixed() && type == kDirectiveProcessingInstruction) ReadXmlDeclaration(text);
    DirectiveRun* directive = cursor_->AsDirective();
    // A directive the tree already holds is only corrected when its markup differs; no second run
    // is built.
    if (directive->markup.View() != text) directive->markup = CString(text);
    return true;
  }
  // A directive the tree lacks settles the code page at UTF-8 if no declaration has done so
  // before.
  if (!xmlCodePageDetermined_) {
    xmlCodePage_ = kUtf8;
    xmlCodePageDetermined_ = true;
  }
  Run* run = NewDirectiveRun(type, text);
  if (!run) return false;
  if (run->AsDirective()->markup.GetLength() != static_cast<int>(text.size())) {
    // Markup that was not stored whole is dropped, but the parse goes on.
    FreeRun(run);
    return true;
  }
  if (unclosed) {
    run->internalAttrs.SetString(ATTR_UNCLOSED_DIRECTIVE, u"1");
    ReportProblem(u"AddDirective", kUnclosedDirectiveMessage, {run->AsDirective()->markup});
  }
  if (cursor_ && cursor_->IsText() && cursor_->AsText()->length == 0 && !HasInsertionPoint()) {
    // The XML parser marks where the DOCTYPE stood with an empty text run:
    // the directive takes its place.
    Run* placeholder = cursor_;
    // The directive is linked in first, while the placeholder still marks the spot, and only then
    // is the placeholder removed.
    run->InsertBeforeSibling(placeholder);
    placeholder->Detach();
    FreeRun(placeholder);
    cursor_ = run;
    return true;
  }
  cursor_ = before;
  finished_ = beforeFinished;
  advanced_ = beforeAdvanced;
  if (HasInsertionPoint()) return InsertRun(run);
  if (!before) {
    FreeRun(run);
    return true;
  }
  InsertAt(before, run);
  // Steps onto the inserted directive, so that the next event is matched against what follows it.
  Advance();
  return true;
}

bool XMLParserContext::CDataStart() {
  Advance();
  finished_ = false;
  // While this container is on top of the stack and under the cursor, IsLiteralText answers true
  // for the text inside.
  if (IsCDataContainer(cursor_)) stack_.push_back(cursor_);
  return true;
}

bool XMLParserContext::CDataEnd(bool) {
  // The flush has to come before the step and the pop, since pending text is only recognised as
  // literal while the container is still the open one.
  if (!HTMLParserContext::FlushText()) return false;
  finished_ = true;
  // From the last text inside, this step climbs back to the container.
  Advance();
  if (!stack_.empty() && IsCDataContainer(stack_.back())) PopStack();
  return true;
}

// The tree is complete already: nothing is closed or built at the end.
bool XMLParserContext::EndOfInput() {
  // Text still pending at the end has to be matched now, as no later event would flush it.
  HTMLParserContext::FlushText();
  finished_ = false;
  return true;
}
