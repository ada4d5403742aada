#include "foundation/markup_lexing/markup_tokenizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <new>
#include <utility>

#include "foundation/markup_lexing/hash_expression.h"
#include "foundation/markup_lexing/markup_chunk_source.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "foundation/markup_lexing/stop_characters.h"
#include "platform/base/strings/blank_chars.h"

namespace {

constexpr int kEnd = -1;
constexpr size_t kNone = static_cast<size_t>(-1);
// Longer runs of name characters are not references.
constexpr size_t kLongestEntityName = 32;
// Past this many consumed characters a handler-fed buffer drops its front,
// moving what is left: a page file is read 16 K characters at a time, so
// that each move takes less than an eighth of what the front held.
constexpr size_t kCompactAt = 1 << 17;
constexpr char32_t kBeyondUnicode = 0x110000;

bool IsAsciiLetter(int c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Tag names end at white space, "/" and ">"; everything else belongs to them.
bool EndsName(int c) { return c == kEnd || IsHtmlSpace(c) || c == u'/' || c == u'>'; }

// The ASCII characters among the given ones, as a table.
constexpr std::array<bool, 128> StopTable(std::u16string_view characters) {
  std::array<bool, 128> stops{};
  for (const char16_t c : characters) stops[c] = true;
  return stops;
}

// The ASCII characters a tag name's scan looks at closely: those that end a
// name; an attribute name's also "=".
constexpr std::array<bool, 128> kTagNameStops = StopTable(u" \t\n\r\f/>");
constexpr std::array<bool, 128> kNameStops = StopTable(u" \t\n\r\f/>=");

int FoldAscii(int c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; }

int DigitValue(int c, bool hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (hex && c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (hex && c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

constexpr BlockStops kAmpersand(u"&");
constexpr BlockStops kCROrNul(std::u16string_view(u"\r\0", 2));

// The line ends among text[from, end), from 1 on: each CR, and each LF not
// after a CR (the character before from is read). Eight characters to a
// vector where the processor reads them so; sixteen when the text is known
// to hold no CR, so that every LF counts.
size_t CountLineEnds(const char16_t* text, size_t from, size_t end, bool noCR) {
  size_t breaks = 0;
  size_t i = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi16(u'\r');
  const __m128i lf = _mm_set1_epi16(u'\n');
  // A lane counts at most two a step: a block of steps fits its 16 bits.
  constexpr size_t kBlockSteps = 1 << 14;
  while (noCR && i + 16 <= end) {
    const size_t stop = std::min(end, i + 16 * kBlockSteps);
    __m128i counts = _mm_setzero_si128();
    for (; i + 16 <= stop; i += 16) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 8));
      counts = _mm_sub_epi16(_mm_sub_epi16(counts, _mm_cmpeq_epi16(low, lf)), _mm_cmpeq_epi16(high, lf));
    }
    alignas(16) std::uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), counts);
    for (std::uint16_t lane : lanes) breaks += lane;
  }
  while (i + 8 <= end) {
    const size_t stop = std::min(end, i + 8 * kBlockSteps);
    __m128i counts = _mm_setzero_si128();
    for (; i + 8 <= stop; i += 8) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i - 1));
      const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi16(before, cr), _mm_cmpeq_epi16(block, lf));
      counts = _mm_sub_epi16(counts, _mm_or_si128(_mm_cmpeq_epi16(block, cr), lone));
    }
    alignas(16) std::uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), counts);
    for (std::uint16_t lane : lanes) breaks += lane;
  }
#endif
  for (; i < end; ++i) breaks += (text[i] == u'\r') | ((text[i] == u'\n') & (text[i - 1] != u'\r'));
  return breaks;
}

char32_t Sanitized(char32_t ch) {
  return ch == 0 || ch >= kBeyondUnicode || (ch >= 0xD800 && ch <= 0xDFFF) ? 0xFFFD : ch;
}

}  // namespace

MarkupTokenizer::MarkupTokenizer(IHTMLParserContext* context, int flags)
    : context_(context),
      outerTokenizer_(context->tokenizer_),
      trie_(ServerMarkupDelimiters()),
      serverMarkup_((flags & kFlagServerMarkup) != 0) {
  for (char16_t ch : std::u16string_view(u"#<>\"'&/")) MarkStopCharacter(ch);
  context_->tokenizer_ = this;
  context_->AddTextSourceListener(this);
}

MarkupTokenizer::~MarkupTokenizer() {
  context_->RemoveTextSourceListener(this);
  context_->tokenizer_ = outerTokenizer_;
}

int MarkupTokenizer::Run() {
  try {
    xml_ = (context_->GetOptions() & kParserOptionXml) != 0;
    stopped_ = overflow_ = false;
    DoRestart();
    raw_ = context_->InRawText();
    for (;;) {
      if (stopped_) break;
      if (restart_) {
        DoRestart();
        if (!context_->RestartParse()) stopped_ = true;
        raw_ = context_->InRawText();
        continue;
      }
      switched_ = false;
      retired_.clear();
      // Asked before every token, done once in thousands.
      if (!direct_ && pos_ >= kCompactAt) Compact();
      const int c = Peek(0);
      if (c == kEnd) break;
      ScanAt(c);
    }
    if (!stopped_ && textOpen_) FlushBeforeMarkup();
    if (!stopped_) {
      SetEvent(pos_);
      context_->EndOfInput();
    }
    // The run is over: lines are no longer asked for, so they are not counted.
    Detach(true, false);
    if (stopped_) return kStopped;
    return overflow_ ? kOverflow : kDone;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

// ---- input

void MarkupTokenizer::OnTextSourceChanged(IHTMLParserContext&) {
  // A handler that switches sources while it answers a character has its
  // character kept; the switch follows once it has returned.
  if (inHandler_) {
    switchPending_ = true;
    return;
  }
  Detach(true, true);
  Attach();
  switched_ = true;
}

void MarkupTokenizer::Attach() {
  handler_ = context_->GetTextHandler();
  owner_ = context_->GetTextHandlerOwner();
  eof_ = false;
  direct_ = nullptr;
  chunks_ = handler_ == &MarkupChunkSource::Read ? static_cast<MarkupChunkSource*>(owner_) : nullptr;
  if (handler_ == &MarkupTextSource::Read && buffer_.empty()) {
    auto* source = static_cast<MarkupTextSource*>(owner_);
    const std::u16string_view rest = source->Text().substr(source->Position());
    direct_ = source;
    directStart_ = source->Position();
    data_ = rest.data();
    avail_ = rest.size();
    eof_ = true;
    if (base_ + static_cast<long long>(avail_) > INT_MAX) {
      avail_ = static_cast<size_t>(INT_MAX - base_);
      overflow_ = true;
    }
    NoteRead(0, avail_);
    return;
  }
  data_ = buffer_.data();
  avail_ = buffer_.size();
}

void MarkupTokenizer::Detach(bool giveBack, bool keepLines) {
  if (keepLines) CountLinesTo(pos_);
  std::u16string kept;
  if (direct_) {
    if (giveBack) direct_->SetPosition(directStart_ + pos_);
  } else if (pos_ < avail_) {
    const std::u16string_view ahead = Slice(pos_, avail_);
    if (!giveBack || !context_->PushBack(ahead, static_cast<int>(ahead.size()))) kept.assign(ahead);
  }
  base_ += static_cast<long long>(pos_);
  lineIndex_ = 0;
  retired_.push_back(std::move(buffer_));
  buffer_ = std::move(kept);
  direct_ = nullptr;
  data_ = buffer_.data();
  avail_ = buffer_.size();
  pos_ = 0;
}

void MarkupTokenizer::Compact() {
  CountLinesTo(pos_);
  buffer_.erase(0, pos_);
  base_ += static_cast<long long>(pos_);
  lineIndex_ = lineIndex_ > pos_ ? lineIndex_ - pos_ : 0;
  avail_ -= pos_;
  pos_ = 0;
  data_ = buffer_.data();
}

void MarkupTokenizer::DoRestart() {
  retired_.clear();
  buffer_.clear();
  noCROrNul_ = true;
  base_ = 0;
  pos_ = 0;
  eventOffset_ = 0;
  eventStart_ = 0;
  lineIndex_ = 0;
  line_ = 1;
  afterCR_ = false;
  textOpen_ = false;
  restart_ = false;
  switchPending_ = false;
  rawEndName_.clear();
  Attach();
  RefreshStopTable();
  RefreshServerMarkupState();
}

int MarkupTokenizer::FillTo(size_t index) {
  if (direct_ || eof_) return kEnd;
  while (avail_ <= index) {
    if (base_ + static_cast<long long>(avail_) >= INT_MAX) {
      overflow_ = true;
      eof_ = true;
      return kEnd;
    }
    if (!ReadMore()) {
      eof_ = true;
      return kEnd;
    }
  }
  return data_[index];
}

bool MarkupTokenizer::ReadMore() {
  if (chunks_) {
    if (!chunks_->ReadChunk(buffer_)) return false;
    data_ = buffer_.data();
    // Past INT_MAX characters the rest is not read, as from a text in memory.
    const long long room = INT_MAX - base_;
    const size_t before = avail_;
    avail_ = std::min(buffer_.size(), static_cast<size_t>(room));
    if (avail_ < buffer_.size()) overflow_ = true;
    NoteRead(before, avail_);
    return true;
  }
  inHandler_ = true;
  char16_t ch = 0;
  const bool read = handler_ && handler_(owner_, ch);
  inHandler_ = false;
  if (!read) return false;
  buffer_.push_back(ch);
  data_ = buffer_.data();
  avail_ = buffer_.size();
  if (ch == u'\r' || ch == 0) noCROrNul_ = false;
  if (switchPending_) {
    switchPending_ = false;
    handler_ = context_->GetTextHandler();
    owner_ = context_->GetTextHandlerOwner();
  }
  return true;
}

void MarkupTokenizer::NoteRead(size_t from, size_t to) {
  if (!noCROrNul_) return;
  size_t at = kCROrNul.Skip(data_, from, to);
  while (at < to && data_[at] != u'\r' && data_[at] != 0) ++at;
  noCROrNul_ = at == to;
}

bool MarkupTokenizer::MatchesAt(size_t at, std::u16string_view text) {
  for (size_t k = 0; k < text.size(); ++k) {
    if (CharAt(at + k) != text[k]) return false;
  }
  return true;
}

size_t MarkupTokenizer::Find(size_t from, std::u16string_view pattern, bool foldCase) {
  if (pattern.empty()) return from;
  if (!foldCase) {
    // What has been read is searched at once; only a miss reads on.
    for (size_t start = from;;) {
      const size_t at = Slice(0, avail_).find(pattern, start);
      if (at != std::u16string_view::npos) return at;
      if (avail_ >= pattern.size()) start = std::max(start, avail_ - pattern.size() + 1);
      if (FillTo(avail_) == kEnd) return kNone;
    }
  }
  for (size_t i = from;; ++i) {
    const int c = CharAt(i);
    if (c == kEnd) return kNone;
    if (FoldAscii(c) != FoldAscii(pattern[0])) continue;
    size_t k = 1;
    for (; k < pattern.size(); ++k) {
      const int d = CharAt(i + k);
      if (d == kEnd) return kNone;
      if (FoldAscii(d) != FoldAscii(pattern[k])) break;
    }
    if (k == pattern.size()) return i;
  }
}

// Every CR and every LF ends a line, except the LF of a CR LF pair; written
// without branches, one pass with narrow counts a block at a time, so that
// long texts are counted a vector at a time.
void MarkupTokenizer::CountLinesTo(size_t index) const {
  const size_t end = std::min(index, avail_);
  if (lineIndex_ >= end) return;
  const char16_t* text = data_;
  const size_t first = text[lineIndex_] == u'\r' || (text[lineIndex_] == u'\n' && !afterCR_);
  line_ += static_cast<int>(first + CountLineEnds(text, lineIndex_ + 1, end, noCROrNul_));
  afterCR_ = text[end - 1] == u'\r';
  lineIndex_ = end;
}

int MarkupTokenizer::GetLine() const {
  const long long index = eventOffset_ - base_;
  if (index > 0) CountLinesTo(static_cast<size_t>(index));
  return line_;
}

void MarkupTokenizer::RefreshStopTable() {
  trieGeneration_ = trie_.Generation();
  for (int c = 0; c < 128; ++c) {
    serverStart_[c] = serverMarkup_ && trie_.IsStartChar(static_cast<char16_t>(c));
    textStop_[c] = c == u'<' || c == u'&' || serverStart_[c];
  }
  char16_t stops[kMaxListedStops + 1];
  int stopCount;
  ListMarked(textStop_, stops, stopCount);
  // After places for the quote and "&".
  char16_t valueStops[kMaxListedStops + 3] = {u'"', u'&'};
  int serverStartCount;
  ListMarked(serverStart_, valueStops + 2, serverStartCount);
  for (int hash = 0; hash < 2; ++hash) {
    textStops_[hash] = stopCount < 0 ? BlockStops() : BlockStops(std::u16string_view(stops, stopCount + hash));
    for (int quote = 0; quote < 2; ++quote) {
      valueStops[0] = quote ? u'\'' : u'"';
      valueStops_[quote][hash] = serverStartCount < 0
                                     ? BlockStops()
                                     : BlockStops(std::u16string_view(valueStops, 2 + serverStartCount + hash));
    }
  }
}

// Lists at most kMaxListedStops characters, then "#".
void MarkupTokenizer::ListMarked(const bool (&marks)[128], char16_t* list, int& count) {
  count = 0;
  for (int c = 0; c < 128 && count >= 0; ++c) {
    if (!marks[c]) continue;
    if (count == kMaxListedStops) {
      count = -1;
    } else {
      list[count++] = static_cast<char16_t>(c);
    }
  }
  if (count >= 0) list[count] = u'#';
}

size_t MarkupTokenizer::QuotedValueRunEnd(size_t from, char16_t quote) {
  size_t at = valueStops_[quote == u'\''][hashActive_].Skip(data_, from, avail_);
  while (at < avail_ && data_[at] != quote && data_[at] != u'&' && !StartsValueSpan(data_[at])) ++at;
  return at;
}

size_t MarkupTokenizer::NextStop(size_t from) const {
  size_t at = textStops_[hashActive_].Skip(data_, from, avail_);
  while (at < avail_ && !IsStop(data_[at])) ++at;
  return at;
}

void MarkupTokenizer::RefreshServerMarkupState() { hashActive_ = serverMarkup_ && context_->InServerMarkup(); }

// ---- events

bool MarkupTokenizer::Emit(bool ok) {
  if (!ok) stopped_ = true;
  return ok && !restart_ && !switched_;
}

bool MarkupTokenizer::FlushBeforeMarkup() {
  if (!textOpen_) return true;
  textOpen_ = false;
  SetEvent(pos_);
  return Emit(context_->FlushText());
}

bool MarkupTokenizer::EmitChar(char16_t ch, size_t end) {
  if (!textOpen_) {
    SetEvent(end - 1);
    if (!Emit(context_->BeginText())) return false;
    textOpen_ = true;
  }
  pos_ = end;
  SetEvent(end);
  return Emit(context_->Character(ch) != kStopParse);
}

bool MarkupTokenizer::EmitTextTo(size_t end) {
  if (!textOpen_) {
    SetEvent(pos_);
    if (!Emit(context_->BeginText())) return false;
    textOpen_ = true;
  }
  const size_t from = pos_;
  pos_ = end;
  SetEvent(end);
  return Emit(context_->Text(Slice(from, end)));
}

bool MarkupTokenizer::EmitCharsTo(size_t end) {
  if (pos_ < end && context_->TakesTextStretches()) return EmitTextTo(end);
  while (pos_ < end) {
    if (!EmitChar(data_[pos_], pos_ + 1)) return false;
  }
  return true;
}

// ---- text

// Reads the next token; c is the character at pos_.
void MarkupTokenizer::ScanAt(int c) {
  if (raw_) return ScanRawText();
  if (c == u'<' && ScanLessThan()) return;
  if (c == u'&' && ScanReferenceInText()) return;
  if (c == u'#' && hashActive_ && ScanHashInText()) return;
  if (IsServerStart(c) && ScanServerBlockInText()) return;
  if (IsStop(c)) {
    EmitChar(static_cast<char16_t>(c), pos_ + 1);
    return;
  }
  ScanPlainText();
}

void MarkupTokenizer::ScanPlainText() {
  if (context_->TakesTextStretches()) {
    // Each stretch of ordinary characters already read goes over at once.
    for (int c = Peek(0); c != kEnd && !IsStop(c); c = Peek(0)) {
      if (!EmitTextTo(NextStop(pos_ + 1))) return;
    }
    return;
  }
  for (int c = Peek(0); c != kEnd && !IsStop(c); c = Peek(0)) {
    if (!EmitChar(static_cast<char16_t>(c), pos_ + 1)) return;
    // The run of ordinary characters already read, without the per-character
    // checks of Peek and EmitChar.
    while (pos_ < avail_) {
      const char16_t ch = data_[pos_];
      if (IsStop(ch)) return;
      ++pos_;
      SetEvent(pos_);
      if (context_->Character(ch) == kStopParse) stopped_ = true;
      if (stopped_ || restart_ || switched_) return;
    }
  }
}

void MarkupTokenizer::ScanRawText() {
  const size_t nameLength = rawEndName_.size();
  for (size_t i = pos_;;) {
    const int c = CharAt(i);
    if (c == kEnd) {
      EmitCharsTo(i);
      return;
    }
    if (c == u'<' && nameLength && CharAt(i + 1) == u'/') {
      size_t k = 0;
      while (k < nameLength && FoldAscii(CharAt(i + 2 + k)) == FoldAscii(rawEndName_[k])) ++k;
      if (k == nameLength && EndsName(CharAt(i + 2 + k))) {
        if (EmitCharsTo(i)) ScanEndTag();
        return;
      }
    }
    if (IsServerStart(c)) {
      bool unclosed;
      if (size_t end = ServerBlockEnd(i, unclosed); end != kNone) {
        i = end;
        continue;
      }
    }
    ++i;
    // Hand characters over as they pass, so long raw texts need no buffering.
    if (i - pos_ >= 64 && !EmitCharsTo(i)) return;
  }
}

bool MarkupTokenizer::ScanReferenceInText() {
  if (context_->IsLiteralText()) return false;
  Reference ref;
  if (!ParseReference(pos_, false, kNone, ref)) return false;
  const size_t at = pos_;
  if (!textOpen_) {
    SetEvent(at);
    if (!Emit(context_->BeginText())) return true;
    textOpen_ = true;
  }
  pos_ = ref.end;
  SetEvent(ref.end);
  const std::u16string_view written = Slice(at, ref.end);
  Emit(context_->EntityReference(std::u16string_view(ref.text, ref.units), written, static_cast<int>(written.size())));
  return true;
}

bool MarkupTokenizer::ScanHashInText() {
  const size_t end = HashExpressionEnd(pos_);
  if (end == kNone) return false;
  EmitCharsTo(end);
  return true;
}

bool MarkupTokenizer::ScanServerBlockInText() {
  bool unclosed;
  size_t startEnd;
  const ServerMarkupDelimiter* entry = MatchDelimiter(pos_, startEnd);
  if (!entry) return false;
  const size_t end = BlockEnd(*entry, startEnd, unclosed);
  if (!FlushBeforeMarkup()) return true;
  const size_t at = pos_;
  pos_ = end;
  SetEvent(end);
  const std::u16string_view text = Slice(at, end);
  Emit(context_->Directive(entry->directiveType, text, static_cast<int>(text.size()), unclosed));
  return true;
}

// ---- markup

// Letters and "@" (custom tags) open tags; XML names may also open with "_",
// ":" or a character beyond ASCII.
bool MarkupTokenizer::StartsTagName(int c) const {
  return IsAsciiLetter(c) || c == u'@' || (xml_ && (c == u'_' || c == u':' || c >= 128));
}

bool MarkupTokenizer::ScanLessThan() {
  const int next = Peek(1);
  // Most "<" open no server block, which the trie's first pairs tell at a glance.
  if (IsServerStart(u'<')) {
    if (trieGeneration_ != trie_.Generation()) RefreshStopTable();
    if (trie_.MayStartWith(u'<', next) && ScanServerBlockInText()) return true;
  }
  if (StartsTagName(next)) return ScanStartTag();
  if (next == u'/') {
    if (!StartsTagName(Peek(2))) return false;
    ScanEndTag();
    return true;
  }
  if (next == u'!') return ScanBang();
  if (next == u'?') {
    ScanProcessingInstruction();
    return true;
  }
  return false;
}

bool MarkupTokenizer::ScanStartTag() {
  spans_.clear();
  tagStart_ = pos_;
  const size_t nameStart = pos_ + 1;
  const size_t nameEnd = TagNameEnd(nameStart);
  if (!FlushBeforeMarkup()) return true;
  // The character after the name counts as read.
  pos_ = CharAt(nameEnd) == kEnd ? nameEnd : nameEnd + 1;
  SetEvent(pos_);
  if (!Emit(context_->StartTag(Slice(nameStart, nameEnd)))) return true;
  RefreshServerMarkupState();
  if (ScanAttributes(nameEnd)) {
    raw_ = context_->InRawText();
    // Attributes that went on without a restart or a switch left the name where it was read.
    if (raw_) rawEndName_.assign(Slice(nameStart, nameEnd));
    RefreshServerMarkupState();
  }
  return true;
}

// Inline: every start and end tag's scan asks it, a call each cost 1 %.
[[gnu::always_inline]] inline size_t MarkupTokenizer::TagNameEnd(size_t from) {
  size_t i = from;
  for (int c = CharAt(i = PlainRunEnd<kTagNameStops>(i)); !EndsName(c); c = CharAt(i = PlainRunEnd<kTagNameStops>(i)))
    i = IsServerStart(c) ? SplicedSpanEnd(i, false) : i + 1;
  return i;
}

// Reads attributes and the end of a start tag; true once EndStartTag was
// answered with "go on".
bool MarkupTokenizer::ScanAttributes(size_t from) {
  bool quoteUnclosed = false;
  for (size_t i = from;;) {
    const size_t lead = i;
    int c = CharAt(i);
    // A "/" not closing the tag is kept with the white space before the next name.
    while (IsHtmlSpace(c) || (c == u'/' && CharAt(i + 1) != u'>')) c = CharAt(++i);
    if (c == kEnd || c == u'>' || c == u'/') {
      const size_t trailerEnd = c == u'/' ? i + 1 : i;
      const size_t end = c == kEnd ? i : trailerEnd + 1;
      const int flags = (c == kEnd ? kTagEndMissing : 0) | (quoteUnclosed ? kTagEndQuoteUnclosed : 0);
      pos_ = end;
      SetEvent(end);
      return Emit(context_->EndStartTag(Slice(lead, trailerEnd), flags));
    }

    spans_.clear();
    const size_t nameStart = i;
    // The first character may be anything, even "=".
    i = IsServerStart(CharAt(i)) ? SplicedSpanEnd(i, false) : i + 1;
    for (c = CharAt(i = PlainRunEnd<kNameStops>(i)); !EndsName(c) && c != u'=';
         c = CharAt(i = PlainRunEnd<kNameStops>(i)))
      i = IsServerStart(c) ? SplicedSpanEnd(i, false) : i + 1;
    const size_t nameEnd = i;

    size_t k = nameEnd;
    while (IsHtmlSpace(CharAt(k))) ++k;
    bool hasValue = CharAt(k) == u'=';
    size_t valueStart = nameEnd, valueEnd = nameEnd, next = nameEnd;
    // Whether the value may hold a reference: a quoted value's run stops at "&".
    bool references = true;
    if (hasValue) {
      ++k;
      while (IsHtmlSpace(CharAt(k))) ++k;
      c = CharAt(k);
      if (c == u'"' || c == u'\'') {
        valueStart = k + 1;
        const auto quote = static_cast<char16_t>(c);
        references = false;
        size_t m = QuotedValueRunEnd(valueStart, quote);
        for (int d = CharAt(m); d != kEnd && d != c; d = CharAt(m)) {
          references = references || d == u'&';
          m = QuotedValueRunEnd(StartsValueSpan(d) ? SplicedSpanEnd(m, true) : m + 1, quote);
        }
        valueEnd = m;
        quoteUnclosed = CharAt(m) == kEnd;
        next = quoteUnclosed ? m : m + 1;
      } else {
        valueStart = k;
        size_t m = k;
        for (int d = CharAt(m); d != kEnd && !IsHtmlSpace(d) && d != u'>'; d = CharAt(m)) {
          m = StartsValueSpan(d) ? SplicedSpanEnd(m, true) : m + 1;
        }
        valueEnd = next = m;
      }
    }
    const std::u16string_view value = DecodeValue(valueStart, valueEnd, references);
    pos_ = next;
    SetEvent(next);
    if (!Emit(context_->SetAttribute(Slice(nameStart, nameEnd), value, Slice(lead, valueStart),
                                     Slice(valueStart, valueEnd), hasValue))) {
      return false;
    }
    i = next;
  }
}

void MarkupTokenizer::ScanEndTag() {
  spans_.clear();
  const size_t nameStart = pos_ + 2;
  const size_t nameEnd = TagNameEnd(nameStart);
  if (!FlushBeforeMarkup()) return;
  pos_ = CharAt(nameEnd) == kEnd ? nameEnd : nameEnd + 1;
  SetEvent(pos_);
  if (!Emit(context_->EndTag(Slice(nameStart, nameEnd)))) return;
  // Most end tags close right after their name.
  const size_t close = CharAt(nameEnd) == u'>' ? nameEnd : Find(nameEnd, u">", false);
  const size_t trailerEnd = close == kNone ? avail_ : close;
  pos_ = close == kNone ? trailerEnd : close + 1;
  SetEvent(pos_);
  const bool wasRaw = raw_;
  if (!Emit(context_->EndEndTag(Slice(nameEnd, trailerEnd), close == kNone ? kTagEndMissing : 0))) return;
  if (wasRaw) raw_ = !context_->OutsideRawText();
  RefreshServerMarkupState();
}

// A DOCTYPE's internal subset, in brackets, holds declarations with a '>' of
// their own (and quoted values may hold either): the declaration closes at
// the first '>' after the subset. A subset that never closes leaves the
// first '>' the end, as for any other declaration.
size_t MarkupTokenizer::DocTypeSubsetEnd(size_t from, size_t firstClose) {
  static constexpr std::u16string_view kDocType = u"doctype";
  for (size_t k = 0; k < kDocType.size(); ++k) {
    if (FoldAscii(CharAt(from + k)) != kDocType[k]) return firstClose;
  }
  size_t i = from + kDocType.size();
  int quote = 0;
  while (i < firstClose) {
    const int c = CharAt(i);
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'[') {
      break;
    }
    ++i;
  }
  if (i >= firstClose) return firstClose;
  int depth = 0;
  quote = 0;
  for (int c = CharAt(i); c != kEnd; c = CharAt(++i)) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'[') {
      ++depth;
    } else if (c == u']') {
      if (depth > 0) --depth;
    } else if (c == u'>' && depth == 0) {
      return i;
    }
  }
  return firstClose;
}

bool MarkupTokenizer::ScanBang() {
  const size_t at = pos_;
  size_t textEnd, end;
  bool unclosed = false;
  if (Peek(2) == u'-' && Peek(3) == u'-') {
    // "<!-->" and "<!--->" close at once.
    if (Peek(4) == u'>') {
      textEnd = at + 4;
    } else if (Peek(4) == u'-' && Peek(5) == u'>') {
      textEnd = at + 5;
    } else {
      const size_t close = Find(at + 4, u"-->", false);
      unclosed = close == kNone;
      textEnd = unclosed ? avail_ : close + 2;
    }
  } else if (MatchesAt(at, u"<![CDATA[")) {
    ScanCData();
    return true;
  } else {
    size_t close = Find(at + 2, u">", false);
    if (close != kNone) close = DocTypeSubsetEnd(at + 2, close);
    unclosed = close == kNone;
    textEnd = unclosed ? avail_ : close;
  }
  end = unclosed ? textEnd : textEnd + 1;
  if (!FlushBeforeMarkup()) return true;
  pos_ = end;
  SetEvent(end);
  const std::u16string_view text = Slice(at + 2, textEnd);
  Emit(context_->Directive(kDirectiveDeclaration, text, static_cast<int>(text.size()), unclosed));
  return true;
}

void MarkupTokenizer::ScanCData() {
  if (!FlushBeforeMarkup()) return;
  pos_ += 9;
  SetEvent(pos_);
  if (!Emit(context_->CDataStart())) return;
  const size_t close = Find(pos_, u"]]>", false);
  const bool unclosed = close == kNone;
  if (!EmitCharsTo(unclosed ? avail_ : close)) return;
  if (!FlushBeforeMarkup()) return;
  pos_ = unclosed ? avail_ : close + 3;
  SetEvent(pos_);
  Emit(context_->CDataEnd(unclosed));
}

void MarkupTokenizer::ScanProcessingInstruction() {
  const size_t at = pos_;
  const std::u16string_view closer = xml_ ? u"?>" : u">";
  const size_t close = Find(at + 2, closer, false);
  const bool unclosed = close == kNone;
  const size_t end = unclosed ? avail_ : close + closer.size();
  if (!FlushBeforeMarkup()) return;
  pos_ = end;
  SetEvent(end);
  const std::u16string_view text = Slice(at, end);
  Emit(context_->ProcessingInstruction(text, static_cast<int>(text.size()), unclosed));
}

// ---- spans that markup never looks into

const ServerMarkupDelimiter* MarkupTokenizer::MatchDelimiter(size_t at, size_t& startEnd) {
  if (trieGeneration_ != trie_.Generation()) RefreshStopTable();
  if (!trie_.MayStartWith(CharAt(at), CharAt(at + 1))) return nullptr;
  const ServerMarkupDelimiter* found = nullptr;
  int node = ServerMarkupDelimiterTrie::kRoot;
  for (size_t i = at;;) {
    const int c = CharAt(i);
    if (c == kEnd || c >= 128) break;
    node = trie_.Child(node, static_cast<char16_t>(c));
    if (node < 0) break;
    ++i;
    const ServerMarkupDelimiter* entry = trie_.EntryOf(node);
    if (entry && entry->kind == 1) {
      found = entry;
      startEnd = i;
    }
  }
  return found;
}

size_t MarkupTokenizer::ServerBlockEnd(size_t at, bool& unclosed) {
  size_t startEnd = at;
  const ServerMarkupDelimiter* entry = MatchDelimiter(at, startEnd);
  return entry ? BlockEnd(*entry, startEnd, unclosed) : kNone;
}

size_t MarkupTokenizer::BlockEnd(const ServerMarkupDelimiter& entry, size_t startEnd, bool& unclosed) {
  const size_t close = Find(startEnd, entry.end.View(), true);
  unclosed = close == kNone;  // Find has then read to the end
  return unclosed ? avail_ : close + static_cast<size_t>(entry.end.GetLength());
}

size_t MarkupTokenizer::HashExpressionEnd(size_t at) {
  return ::HashExpressionEnd([this](size_t i) { return CharAt(i); }, at);
}

// The index after the character or server span at i. Names end at white space,
// so only values take "#expr#" spans, which may hold blanks.
size_t MarkupTokenizer::SplicedSpanEnd(size_t i, bool inValue) {
  const int c = CharAt(i);
  if (IsServerStart(c)) {
    bool unclosed;
    if (size_t end = ServerBlockEnd(i, unclosed); end != kNone) {
      spans_.emplace_back(i, end);
      return end;
    }
  }
  if (c == u'#' && inValue && hashActive_) {
    if (size_t end = HashExpressionEnd(i); end != kNone) {
      spans_.emplace_back(i, end);
      return end;
    }
  }
  return i + 1;
}

// ---- references

bool MarkupTokenizer::ParseReference(size_t at, bool inAttribute, size_t limit, Reference& ref) {
  auto charAt = [&](size_t i) { return i < limit ? CharAt(i) : kEnd; };
  size_t k = at + 1;
  char32_t code;
  if (charAt(k) == u'#') {
    ++k;
    const bool hex = charAt(k) == u'x' || charAt(k) == u'X';
    if (hex) ++k;
    const size_t first = k;
    char32_t value = 0;
    // Long digit runs saturate instead of overflowing.
    for (int d; (d = DigitValue(charAt(k), hex)) >= 0; ++k) {
      value = std::min<char32_t>(value * (hex ? 16 : 10) + d, kBeyondUnicode);
    }
    if (k == first) return false;
    const bool semicolon = charAt(k) == u';';
    if (xml_ && !semicolon) return false;
    code = context_->LookupEntityByCode(value);
    if (code == 0) return false;
    ref.end = k + semicolon;
  } else {
    const int c = charAt(k);
    if (c == kEnd || !context_->IsNameChar(static_cast<char16_t>(c))) return false;
    const size_t first = k;
    for (int d = c; d != kEnd && context_->IsNameChar(static_cast<char16_t>(d)); d = charAt(k)) {
      if (++k - first > kLongestEntityName) return false;
    }
    const int after = charAt(k);
    const bool semicolon = after == u';';
    // Without ";" a name before "=" in a value is a query parameter, not a reference.
    if (!semicolon && (xml_ || (inAttribute && after == u'='))) return false;
    EntityMatch match;
    if (!context_->LookupEntityByName(Slice(first, k), match)) return false;
    code = match.ch;
    ref.end = k + semicolon;
  }
  code = Sanitized(code);
  if (code >= 0x10000) {
    ref.text[0] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    ref.text[1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    ref.units = 2;
  } else {
    ref.text[0] = static_cast<char16_t>(code);
    ref.units = 1;
  }
  return true;
}

// The value with its references decoded; server spans stay as written.
std::u16string_view MarkupTokenizer::DecodeValue(size_t from, size_t to, bool references) {
  const std::u16string_view raw = Slice(from, to);
  std::u16string_view result = raw;
  size_t amp = references ? kAmpersand.Skip(data_, from, to) : to;
  while (amp < to && data_[amp] != u'&') ++amp;
  if (amp < to) {
    value_.clear();
    size_t span = 0;
    while (span < spans_.size() && spans_[span].second <= from) ++span;
    for (size_t i = from; i < to;) {
      if (span < spans_.size() && spans_[span].first == i) {
        value_.append(Slice(i, spans_[span].second));
        i = spans_[span++].second;
        continue;
      }
      Reference ref;
      if (data_[i] == u'&' && ParseReference(i, true, to, ref)) {
        value_.append(ref.text, ref.units);
        i = ref.end;
      } else {
        value_.push_back(data_[i++]);
      }
    }
    result = value_;
  }
  spans_.clear();
  return result;
}
