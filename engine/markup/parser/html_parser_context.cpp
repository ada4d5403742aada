/*
 * Holds the state of one parse into a run tree and the services its callbacks share: setup and
 * reset, delayed insertions, problem records and the creation of runs. BeginParse must come first;
 * it stores the root and flags, then ResetTreeState builds the stack of open elements on top of
 * that root. Runs belong to this context until they are linked into the tree, so the failure paths
 * here and the destructor free what is still unlinked. Runs handed to InsertRun wait in a queue
 * until FlushPendingInsertions attaches them.
 */
#include "engine/markup/parser/html_parser_context.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/run_queries.h"
#include "engine/model/runs/value_pool.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"

namespace {

CString Printable(std::u16string_view markup) { return CString(markup); }

}  // namespace

HTMLParserContext::HTMLParserContext(IHTMLFormatProfile* profile, const HTMLTagRules* tagRules, EntityEncoder* encoder,
                                     ICorvelRunFactory* runFactory, ICorvelRunManager* runManager,
                                     StyleLookupTable* styles, CSiteInfo* site, DocTypeInfo* docType,
                                     IHTMLParseTarget* target)
    : IHTMLParserContext(encoder),
      profile_(profile),
      rules_(tagRules ? tagRules : &ParsingTagRules()),
      factory_(runFactory),
      runManager_(runManager),
      styles_(styles),
      site_(site),
      docType_(docType),
      target_(target) {
  // Without an encoder the document default page applies; the character set is derived from the
  // page, so the two must change together.
  codePage_ = encoder ? encoder->GetCodePage() : DocumentDefaultCodePage();
  charSet_ = EncodingCharSet(codePage_);
}

HTMLParserContext::~HTMLParserContext() {
  // A parse abandoned part way leaves nothing behind that is not in the tree.
  DropTagInternal();
  // A linked run belongs to the tree and is freed with it; freeing it here too would leave the
  // tree with a dangling child.
  if (tag_ && !tag_->IsLinked()) FreeRun(tag_);
  for (const PendingInsertion& insertion : pendingInsertions_) FreeRun(insertion.run);
  ForgetKnownNames();
}

void HTMLParserContext::SetDocumentCodePage(int codePage, bool fixed) {
  // Makes BeginParse keep this page instead of taking the one of the encoder again.
  codePageGiven_ = true;
  codePageFixed_ = fixed;
  ChangeDocumentCodePage(codePage);
}

void HTMLParserContext::ChangeDocumentCodePage(int codePage) {
  codePage_ = codePage;
  charSet_ = EncodingCharSet(codePage);
  if (encoder_ && encoder_->GetCodePage() != codePage) encoder_->SetCodePage(codePage);
}

// ---- the parse's lifetime --------------------------------------------------

void HTMLParserContext::BeginParse(Run* root, DWORD flags, int marker, bool reportErrors) {
  flags_ = flags;
  marker_ = marker;
  reportErrors_ = reportErrors;
  // XML implies case-sensitive names and no implied structure. With kParseXml alone the three
  // members become true, true and false; with no flags they become false, false and true.
  xml_ = (flags & kParseXml) != 0;
  caseSensitive_ = (flags & (kParseXml | kParseCaseSensitive)) != 0;
  impliedStructure_ = !(flags & (kParseXml | kParseNoImpliedStructure));
  // Written in both directions so that the XML option of an earlier parse does not stick to an
  // HTML one.
  SetOptions(xml_ ? (GetOptions() | kParserOptionXml) : (GetOptions() & ~kParserOptionXml));
  errors_.Clear();
  rewrote_ = false;
  sawCharset_ = false;
  parsedStyleSources_ = false;
  restarted_ = false;
  lineBreakMode_ = 0;
  if (!codePageGiven_) {
    codePage_ = encoder_ ? encoder_->GetCodePage() : DocumentDefaultCodePage();
    charSet_ = EncodingCharSet(codePage_);
  }
  ForgetKnownNames();
  tagFacts_.assign(kBuiltInTagCount, TagFacts());
  allowedRows_.clear();
  excludedRows_.clear();
  root_ = root;
  // Remembers where the existing children end. FreeBuiltRuns uses this mark to remove what the
  // parse added and keep what was there before; null means the root had no children.
  rootLastBefore_ = root ? root->LastChildRaw() : nullptr;
  text_.reserve(512);
  // Needs root_ to be set already, since it pushes the root as the first open element.
  ResetTreeState();
  if (target_) target_->ParseStarting();
}

// Clears the working state of tree building but leaves errors, options, code page and pending
// insertions alone.
void HTMLParserContext::ResetTreeState() {
  open_.clear();
  excluders_.clear();
  barriers_.clear();
  innermostBuiltIn_.assign(2 * kBuiltInTagCount, 0);
  innermostRunTime_.clear();
  unwrapLater_.clear();
  lateEndTags_.clear();
  for (Run*& run : structure_) run = nullptr;
  serverOutputDepth_ = 0;
  text_.clear();
  afterCR_ = false;
  inCData_ = false;
  DropTagInternal();
  // A tag run that never reached the tree has no other owner, so it is freed before the pointer is
  // dropped.
  if (tag_ && !tag_->IsLinked()) FreeRun(tag_);
  tag_ = nullptr;
  inStartTag_ = false;
  collectingTrailer_ = false;
  if (!root_) return;
  // The root forms the bottom of the stack and stands for contextTag_. Without a root the stack
  // stays empty.
  open_.push_back({root_, contextTag_, false, false, false, false, false, 0, false, false, kNoAcceptedTag, 0});
}

void HTMLParserContext::FreeBuiltRuns() {
  if (!root_ || !factory_) return;
  // Frees from the end back to the mark set in BeginParse. The loop relies on Free taking the run
  // out of root_; otherwise LastChildRaw would return the same run again.
  for (Run* last; (last = root_->LastChildRaw()) && last != rootLastBefore_;) factory_->Free(last);
  for (const PendingInsertion& insertion : pendingInsertions_) FreeRun(insertion.run);
  pendingInsertions_.clear();
  insertionPoints_.clear();
}

// ---- insertion points ------------------------------------------------------

void HTMLParserContext::PushInsertionPoint(Run* container) { insertionPoints_.push_back(container); }

void HTMLParserContext::PopInsertionPoint() {
  if (!insertionPoints_.empty()) insertionPoints_.pop_back();
}

// Takes ownership of the run in every case: if no container can hold it, it is freed, so a caller
// must not touch it after false. True means queued, not yet attached. The container is chosen now,
// from the innermost insertion point or else the current element, and later changes to either do
// not move the run.
bool HTMLParserContext::InsertRun(Run* run) {
  if (!run) return false;
  Run* container = insertionPoints_.empty() ? CurrentContainer() : insertionPoints_.back();
  if (!container || !container->IsContainer()) {
    FreeRun(run);
    return false;
  }
  pendingInsertions_.push_back({container, run});
  return true;
}

void HTMLParserContext::FlushPendingInsertions() {
  // Appends in the order of the InsertRun calls, so several runs for one container keep their
  // sequence.
  for (const PendingInsertion& insertion : pendingInsertions_) insertion.container->AppendChild(insertion.run);
  // The tree owns the runs now; entries left here would be freed a second time by the destructor.
  pendingInsertions_.clear();
}

// ---- problems --------------------------------------------------------------

int HTMLParserContext::CurrentLine() const { return activeTokenizer_ ? activeTokenizer_->GetLine() : 0; }

void HTMLParserContext::ReportProblem(const char16_t* operation, int messageId, std::vector<CString> arguments,
                                      int errorCode) {
  if (!reportErrors_) return;
  ParseError error;
  error.operation = operation;
  error.messageId = messageId;
  error.arguments = std::move(arguments);
  error.errorCode = errorCode;
  error.line = CurrentLine();
  error.offset = activeTokenizer_ ? activeTokenizer_->GetPosition() : -1;
  errors_.Add(std::move(error));
}

void HTMLParserContext::ReportProblem(const char16_t* operation, const char16_t* messageKey,
                                      std::vector<CString> arguments) {
  if (!reportErrors_) return;
  ParseError error;
  error.operation = operation;
  error.messageKey = messageKey;
  error.arguments = std::move(arguments);
  error.line = CurrentLine();
  error.offset = activeTokenizer_ ? activeTokenizer_->GetPosition() : -1;
  errors_.Add(std::move(error));
}

// Returns 0 whether or not the message was recorded, and sets no offset, unlike ReportProblem.
int HTMLParserContext::ReportError(std::u16string_view message) {
  if (!reportErrors_) return 0;
  ParseError error;
  error.operation = u"ReportError";
  error.arguments = {CString(message)};
  error.line = CurrentLine();
  errors_.Add(std::move(error));
  return 0;
}

void HTMLParserContext::NoteRewrite(int errorCode, const CString& markup) {
  // Set before the checks, so the fact that markup was rewritten is known even when no warning is
  // recorded. The warning itself needs both the option and error reporting.
  rewrote_ = true;
  if (!Fix(kWarnWhenRewriting) || !reportErrors_) return;
  ParseError error;
  error.operation = u"RewriteInvalidMarkup";
  error.messageId = InvalidMarkupMessageId(errorCode);
  error.arguments = {markup};
  error.errorCode = errorCode;
  error.line = CurrentLine();
  error.offset = activeTokenizer_ ? activeTokenizer_->GetPosition() : -1;
  error.rewrite = true;
  errors_.Add(std::move(error));
}

// ---- runs ------------------------------------------------------------------

Run* HTMLParserContext::NewTextRun() { return NewTextRun(charSet_); }

// Gives null without a factory, as do the other creating methods here, so callers must check the
// result.
Run* HTMLParserContext::NewTextRun(int charSet) { return factory_ ? factory_->CreateText(charSet) : nullptr; }

Run* HTMLParserContext::NewDirectiveRun(int type, std::u16string_view markup) {
  Run* run = factory_ ? factory_->CreateDirective() : nullptr;
  if (!run) return nullptr;
  run->tag = type;
  run->AsDirective()->markup = CString(markup);
  return run;
}

void HTMLParserContext::FreeRun(Run* run) {
  if (run && factory_) factory_->Free(run);
}

// Keeps markup that could not be parsed as a verbatim run with its text unchanged. It is linked at
// once, not queued like the runs of InsertRun. Returns null if the run could not be created or
// placed.
Run* HTMLParserContext::InsertInvalidMarkupRun(std::u16string_view markup, int errorCode, int type, Run* srcRun,
                                               RunPos* pos) {
  Run* run = factory_ ? factory_->CreateVerbatim() : nullptr;
  if (!run) return nullptr;
  const CString text = Printable(markup);
  VerbatimRun* verbatim = run->AsVerbatim();
  verbatim->markup = text;
  verbatim->errorCode = errorCode;
  run->SetDisplayText(text);
  run->tag = type;
  if (srcRun) {
    for (int attrId : {ATTR_OUTLINE, ATTR_OUTLINEID}) {
      const int value = srcRun->attrs.Lookup(attrId, kNoValue);
      // Attribute values are ids into a shared pool. The new run holds the same value as srcRun,
      // so it needs its own reference.
      if (value != kNoValue) run->attrs.SetValueId(attrId, ValuePool::AddRef(value), kNoValue);
    }
  }
  bool placed = false;
  // A given position is binding: if inserting there fails, the run is not appended to the current
  // container instead.
  if (pos && pos->run) {
    placed = factory_->InsertRunAtPos(*pos, run, charSet_) == S_OK;
  } else if (Run* container = CurrentContainer()) {
    container->AppendChild(run);
    placed = true;
  }
  if (!placed) {
    FreeRun(run);
    return nullptr;
  }
  // Reached only for a run that is in the tree, so a failed placement leaves no error entry.
  ReportProblem(u"InsertInvalidMarkupRun", InvalidMarkupMessageId(errorCode), {text}, errorCode);
  return run;
}
