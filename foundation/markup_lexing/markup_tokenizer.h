// Reads markup from a parser context's character source and reports it to
// the context as events. Real pages never make it fail: unclosed tags,
// comments and quotes run to the end of the input, stray "<" and "&" are
// text, and server blocks are kept whole wherever they stand.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/markup_lexing/block_stops.h"
#include "foundation/markup_lexing/parser_context.h"

class MarkupChunkSource;
class ServerMarkupDelimiterTrie;
struct ServerMarkupDelimiter;

class MarkupTokenizer final : private ITextSourceListener {
 public:
  // Results of Run. Content never fails a run: -1, -5 and -6 belong to the
  // parse entries that prepare a source before a run or finish after it.
  static constexpr int kDone = 0;
  static constexpr int kUnexpectedEnd = -1;
  static constexpr int kStopped = -2;   // an event answered false
  static constexpr int kOverflow = -3;  // more than 2^31-1 characters
  static constexpr int kOutOfMemory = -4;
  static constexpr int kPreprocessFailed = -5;
  static constexpr int kPostprocessFailed = -6;

  // Flag bits: recognise the registered server-markup delimiters, and "#expr#"
  // where the context says server markup applies.
  static constexpr int kFlagServerMarkup = 1;

  MarkupTokenizer(IHTMLParserContext* context, int flags);
  ~MarkupTokenizer();
  MarkupTokenizer(const MarkupTokenizer&) = delete;
  MarkupTokenizer& operator=(const MarkupTokenizer&) = delete;

  // Reads until the input ends or an event answers false.
  int Run();

  // During an event: the number of characters read up to the end of the
  // event's text. At a start tag that is just past the character after the
  // name, so the "<" is at GetPosition() - name length - 2.
  int GetPosition() const { return static_cast<int>(eventOffset_); }
  // During an event: where its text begins, which is where the event before
  // it ended (the "<" of a tag, the character of a one-character event).
  int GetEventStart() const { return static_cast<int>(eventStart_); }
  // Characters taken from the source but not yet consumed, as a correction
  // (0 or less) for contexts that count what their text handler delivered.
  int GetReadAheadCorrection() const {
    return static_cast<int>(eventOffset_ - (base_ + static_cast<long long>(avail_)));
  }
  // During an event: the line of GetPosition(), from 1; CR LF counts as one
  // line end.
  int GetLine() const;

  // During a start tag's events: its text from "<" to where the event's
  // text ends.
  std::u16string_view StartTagText() const { return Slice(tagStart_, static_cast<size_t>(eventOffset_ - base_)); }

  // Whether no CR and no NUL was among the characters read so far: the
  // texts of events then hold neither.
  bool ReadNoCROrNul() const { return noCROrNul_; }

  // Called from an event by a context that has rewound its source: the
  // tokenizer drops what it read and starts again (telling RestartParse).
  void Restart() { restart_ = true; }

 private:
  struct Reference {
    char16_t text[2];
    int units;
    size_t end;
  };

  void OnTextSourceChanged(IHTMLParserContext& context) override;
  void Attach();
  void Detach(bool giveBack, bool keepLines);
  // Drops the consumed front of a handler-fed buffer.
  void Compact();
  void DoRestart();
  void RefreshStopTable();
  void CountLinesTo(size_t index) const;

  int Peek(size_t k) { return CharAt(pos_ + k); }
  int CharAt(size_t index) { return index < avail_ ? data_[index] : FillTo(index); }
  int FillTo(size_t index);
  // Reads at least one more character into buffer_; false at the end.
  bool ReadMore();
  std::u16string_view Slice(size_t from, size_t to) const { return std::u16string_view(data_ + from, to - from); }
  bool MatchesAt(size_t at, std::u16string_view text);
  size_t Find(size_t from, std::u16string_view pattern, bool foldCase);

  bool Emit(bool ok);
  void SetEvent(size_t index) {
    eventStart_ = eventOffset_;
    eventOffset_ = base_ + static_cast<long long>(index);
  }
  bool FlushBeforeMarkup();
  bool EmitChar(char16_t ch, size_t end);
  // Hands data_[pos_, end) over as one Text; EmitCharsTo does so where the
  // context takes stretches, else a Character each.
  bool EmitTextTo(size_t end);
  bool EmitCharsTo(size_t end);

  void ScanAt(int c);
  void ScanPlainText();
  void ScanRawText();
  bool StartsTagName(int c) const;
  bool ScanLessThan();
  bool ScanStartTag();
  bool ScanAttributes(size_t from);
  void ScanEndTag();
  bool ScanBang();
  // Where a declaration that first seems to close at firstClose really
  // closes.
  size_t DocTypeSubsetEnd(size_t from, size_t firstClose);
  void ScanCData();
  void ScanProcessingInstruction();
  bool ScanServerBlockInText();
  bool ScanReferenceInText();
  bool ScanHashInText();

  const ServerMarkupDelimiter* MatchDelimiter(size_t at, size_t& startEnd);
  size_t ServerBlockEnd(size_t at, bool& unclosed);
  size_t BlockEnd(const ServerMarkupDelimiter& entry, size_t startEnd, bool& unclosed);
  size_t HashExpressionEnd(size_t at);
  size_t SplicedSpanEnd(size_t at, bool inValue);
  bool ParseReference(size_t at, bool inAttribute, size_t limit, Reference& ref);
  // references: the value may hold one (else it is not looked through).
  std::u16string_view DecodeValue(size_t from, size_t to, bool references);

  bool IsStop(int c) const { return c >= 0 && c < 128 && (textStop_[c] || (c == u'#' && hashActive_)); }
  // The first stop at or after from among the characters read, or avail_.
  size_t NextStop(size_t from) const;
  // Past the characters from from on that are neither the quote nor "&"
  // nor open a span, among the characters read.
  size_t QuotedValueRunEnd(size_t from, char16_t quote);
  bool IsServerStart(int c) const { return serverMarkup_ && c >= 0 && c < 128 && serverStart_[c]; }
  // Past the characters from from on, among those read, that a name simply
  // takes in: none of the ASCII stops nor a server markup start.
  template <const std::array<bool, 128>& kStops>
  size_t PlainRunEnd(size_t from) const {
    size_t i = from;
    while (i < avail_ && (data_[i] >= 128 || !(kStops[data_[i]] || IsServerStart(data_[i])))) ++i;
    return i;
  }
  // Where the tag name from from on ends, past server markup spliced in.
  size_t TagNameEnd(size_t from);
  bool StartsValueSpan(int c) const { return IsServerStart(c) || (c == u'#' && hashActive_); }
  void RefreshServerMarkupState();

  IHTMLParserContext* context_;
  MarkupTokenizer* outerTokenizer_;
  const ServerMarkupDelimiterTrie& trie_;
  const bool serverMarkup_;
  bool xml_ = false;
  unsigned trieGeneration_ = 0;
  bool textStop_[128] = {};
  bool serverStart_[128] = {};
  // The characters textStop_ marks, when few enough to be looked for a
  // block at a time (else none), by whether "#" is active too.
  static constexpr int kMaxListedStops = 6;
  BlockStops textStops_[2];
  // The same for serverStart_, "&" and the quote of the value being read
  // (" and '), by quote and whether "#" is active.
  BlockStops valueStops_[2][2];
  static void ListMarked(const bool (&marks)[128], char16_t* list, int& count);

  // Input: data_[0, avail_) is what has been read, pos_ the next character.
  IHTMLParserContext::TextHandler handler_ = nullptr;
  void* owner_ = nullptr;
  MarkupTextSource* direct_ = nullptr;
  size_t directStart_ = 0;
  MarkupChunkSource* chunks_ = nullptr;  // read a piece, not a character, at a time
  std::u16string buffer_;
  std::vector<std::u16string> retired_;  // buffers events may still be reading
  const char16_t* data_ = nullptr;
  size_t avail_ = 0;
  size_t pos_ = 0;
  long long base_ = 0;  // input offset of data_[0]
  long long eventOffset_ = 0;
  long long eventStart_ = 0;
  bool eof_ = false;
  bool noCROrNul_ = true;
  size_t tagStart_ = 0;  // the "<" of the start tag being read
  void NoteRead(size_t from, size_t to);
  bool inHandler_ = false;
  bool switchPending_ = false;

  mutable size_t lineIndex_ = 0;
  mutable int line_ = 1;
  mutable bool afterCR_ = false;

  bool raw_ = false;
  std::u16string rawEndName_;
  bool textOpen_ = false;
  bool hashActive_ = false;
  bool stopped_ = false;
  bool restart_ = false;
  bool switched_ = false;
  bool overflow_ = false;
  std::u16string value_;
  std::vector<std::pair<size_t, size_t>> spans_;
};
