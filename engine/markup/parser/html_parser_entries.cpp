// The parse entries of HTMLParserContext: preparing the character source,
// running the tokenizer (through the localising filter when asked), and
// starting over when a charset declaration changes how a file must be read.
#include "engine/markup/parser/html_parser_context.h"
#include "engine/model/documents/parser_source.h"
#include "engine/model/runs/run.h"
#include "foundation/files/tl_file_wrapper.h"
#include "foundation/markup_lexing/markup_chunk_source.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"

namespace {

// Null until SetLocalizingContextFactory is called; while it is null, RunTokenizer ignores
// kParseLocalize and the tokenizer drives the context itself.
LocalizingContextFactory gLocalizingFactory = nullptr;

int TextLength(const char16_t* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

bool IsUsableRoot(const Run* root) { return root && root->IsContainer(); }

}  // namespace

void SetLocalizingContextFactory(LocalizingContextFactory factory) { gLocalizingFactory = factory; }

// A negative length means the text ends at its NUL and PrepareText counts it: u"<p>" with -1 is
// read as 3 characters. Null text is refused only with a positive length; otherwise it parses as
// empty input.
int HTMLParserContext::ParseString(const char16_t* text, int length, Run* root, DWORD flags, int marker,
                                   int reportErrors) {
  if (!IsUsableRoot(root) || (!text && length > 0)) return kSourceUnusable;
  // Set on each entry, because an earlier ParseBuffer on the same context may have left its own
  // values, and RunTokenizer reports restyle_ to the target.
  contextTag_ = INVALID_TAG_ID;
  restyle_ = false;
  BeginParse(root, flags, marker, reportErrors != 0);
  if (!PrepareText(text, length)) return kSourceUnusable;
  return RunTokenizer();
}

int HTMLParserContext::ParseBuffer(const char16_t* text, int length, Run* container, int contextTag, DWORD flags,
                                   int marker, bool inElement, bool restyle, int reportErrors) {
  if (!IsUsableRoot(container) || (!text && length > 0)) return kSourceUnusable;
  // The caller's tag counts only when inElement is set.
  contextTag_ = inElement ? contextTag : INVALID_TAG_ID;
  restyle_ = restyle;
  BeginParse(container, flags, marker, reportErrors != 0);
  if (!PrepareText(text, length)) return kSourceUnusable;
  return RunTokenizer();
}

int HTMLParserContext::ParseSource(TLFileWrapper* file, Run* root, DWORD flags, int marker, int reportErrors) {
  if (!IsUsableRoot(root) || !file || !file->GetFile()) return kSourceUnusable;
  ParserSource source(file);
  // Set only for the length of this call. It is what lets NoteCharset read the file again; a
  // ParserSource passed in directly leaves it null, so a charset declaration then changes the
  // document's code page without a second read.
  file_ = file;
  const int result = ParseSource(&source, root, flags, marker, reportErrors);
  file_ = nullptr;
  return result;
}

int HTMLParserContext::ParseSource(ParserSource* source, Run* root, DWORD flags, int marker, int reportErrors) {
  if (!IsUsableRoot(root)) return kSourceUnusable;
  contextTag_ = INVALID_TAG_ID;
  restyle_ = false;
  BeginParse(root, flags, marker, reportErrors != 0);
  if (!PrepareSource(source)) return kSourceUnusable;
  return RunTokenizer();
}

int HTMLParserContext::ParseChunks(MarkupChunkSource* source, Run* root, DWORD flags, int marker, int reportErrors) {
  if (!IsUsableRoot(root) || !source) return kSourceUnusable;
  contextTag_ = INVALID_TAG_ID;
  restyle_ = false;
  BeginParse(root, flags, marker, reportErrors != 0);
  // With no ParserSource, PushBack returns false and NoteCharset cannot rewind.
  source_ = nullptr;
  SetTextSource(source);
  return RunTokenizer();
}

bool HTMLParserContext::PrepareText(const char16_t* text, int length) {
  if (!text && length > 0) return false;
  if (length < 0) length = text ? TextLength(text) : 0;
  source_ = nullptr;
  ownTextSource_ = std::make_unique<MarkupTextSource>(std::u16string_view(text ? text : u"", length));
  SetTextSource(ownTextSource_.get());
  return true;
}

bool HTMLParserContext::PrepareSource(ParserSource* source) {
  if (!source) return false;
  source_ = source;
  SetTextHandler(&HTMLParserContext::ReadFromSource, this);
  return true;
}

bool HTMLParserContext::ReadFromSource(void* owner, char16_t& ch) {
  auto* self = static_cast<HTMLParserContext*>(owner);
  return self->source_ && self->source_->Next(ch);
}

bool HTMLParserContext::PushBack(std::u16string_view text, int count) {
  return source_ && source_->PushBack(text.data(), count) != 0;
}

int HTMLParserContext::RunTokenizer() {
  std::unique_ptr<IHTMLParserContext> filter;
  IHTMLParserContext* driven = this;
  if ((flags_ & kParseLocalize) && gLocalizingFactory) {
    filter = gLocalizingFactory(this);
    if (filter) {
      filter->SetOptions(GetOptions());
      driven = filter.get();
    }
  }
  int result;
  {
    MarkupTokenizer tokenizer(driven, MarkupTokenizer::kFlagServerMarkup);
    activeTokenizer_ = &tokenizer;
    // True only without a filter. NormalizedRead, Text and StartTagSource then rely on the
    // tokenizer's own record of what it read; a filter may change the events, so that record could
    // differ from what arrives here.
    readsDirectly_ = driven == this;
    result = tokenizer.Run();
    // A stopped run leaves elements open; they end where the parse ended.
    if (result != MarkupTokenizer::kDone) {
      // Pending text goes first so that it lands in the element still open around it; the loop
      // then closes down to the entry at index 0, which stays.
      FlushPendingText();
      while (open_.size() > 1) CloseImplicitly();
      UnwrapUnclosed();
    }
    // The tokenizer is local to this block, so the pointer must not outlive it.
    activeTokenizer_ = nullptr;
    readsDirectly_ = false;
  }
  filter.reset();
  FlushPendingInsertions();
  for (ValueInternCache* cache : {&markupValues_, &secondValues_, &internalValues_}) cache->Clear();
  // Remembered names can hold references into InternalPool, which are released here.
  ForgetKnownNames();
  SetTextHandler(nullptr, nullptr);
  // The source may be a local of ParseSource, so no pointer to it is kept past the run.
  source_ = nullptr;
  ownTextSource_.reset();
  if (target_) target_->ParseEnded(restyle_ || parsedStyleSources_);
  return result;
}

// A declaration names the code page the text is in. A text in memory is
// already decoded: only the entity tables follow. A file decoded otherwise is
// read again from its start, once, unless its code page is fixed or comes
// from a byte-order mark.
void HTMLParserContext::NoteCharset(int codePage) {
  sawCharset_ = true;
  if (codePage <= 0 || codePageFixed_) return;
  // This happens for text in memory too; the checks below decide only whether a file is read
  // again.
  if (codePage != codePage_) ChangeDocumentCodePage(codePage);
  if (!file_ || !source_ || restarted_ || !activeTokenizer_) return;
  if (file_->HasBOM() || file_->GetCodePage() == codePage) return;
  // Set before restarting, since the second pass meets the same declaration. A file read as 1252
  // that declares 65001 is switched and rewound once; on the next pass the check above returns.
  restarted_ = true;
  file_->SetCodePage(codePage);
  source_->Rewind();
  activeTokenizer_->Restart();
}

// Drops what the first pass built and learned from wrongly decoded text. A lineBreakMode_ of 0
// means no line end has been seen, so the second pass picks the style afresh.
bool HTMLParserContext::RestartParse() {
  FreeBuiltRuns();
  ResetTreeState();
  errors_.Clear();
  rewrote_ = false;
  parsedStyleSources_ = false;
  lineBreakMode_ = 0;
  return true;
}
