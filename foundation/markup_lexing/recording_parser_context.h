// A parser context that writes every event, with its arguments and position,
// as a line of text: for tests of the tokenizer and of code built on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/markup_lexing/parser_context.h"

class RecordingParserContext : public IHTMLParserContext {
 public:
  // Characters read one by one through a text handler, or straight from the
  // text (the tokenizer's fast path for texts in memory); kStretches reads
  // straight from the text and takes plain text as Text stretches, merged
  // with the characters around them; kChunks takes stretches too, but reads
  // the text in pieces of a few characters, as a page decoded while it is
  // parsed comes.
  enum class Feed { kDirect, kHandler, kStretches, kChunks };

  explicit RecordingParserContext(EntityEncoder* encoder);

  // Tokenizes text; answers the tokenizer's result.
  int Run(std::u16string_view text, int tokenizerFlags, Feed feed = Feed::kDirect);

  const std::vector<std::string>& Lines() const { return lines_; }
  std::string Joined() const;
  void Clear() { lines_.clear(); }

  // Elements whose content is raw text (default SCRIPT, STYLE, XMP, TEXTAREA,
  // PLAINTEXT), compared without case.
  void SetRawTextTags(std::vector<std::u16string> names) { rawTags_ = std::move(names); }
  // The occurrence-th event of that name answers false.
  void StopAt(std::string event, int occurrence);
  // Appends " L<line>" to each line.
  void RecordLines(bool on) { recordLines_ = on; }
  // One line per character instead of one per run of characters.
  void MergeCharacters(bool on) { mergeCharacters_ = on; }

  bool InRawText() override;
  bool OutsideRawText() override;
  // Inside application-server tags (names beginning "bq") and their output
  // and mail elements.
  bool InServerMarkup() override;

  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  bool BeginText() override;
  int Character(char16_t ch) override;
  bool Text(std::u16string_view text) override;
  // Text cannot keep what Character would when a character may stop the
  // run: the stop would fall inside the stretch.
  bool TakesTextStretches() override { return stretches_ && stopEvent_ != "Character"; }
  bool EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int length) override;
  bool FlushText() override;
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;
  bool ProcessingInstruction(std::u16string_view text, int length, bool unclosed) override;
  bool CDataStart() override;
  bool CDataEnd(bool unclosed) override;
  bool EndOfInput() override;
  bool PushBack(std::u16string_view text, int count) override;
  bool RestartParse() override;

 private:
  bool Record(std::string_view event, std::string arguments);
  void EndCharacters();
  std::string Suffix() const;
  std::string Suffix(int position, int line) const;

  std::vector<std::string> lines_;
  std::vector<std::u16string> rawTags_;
  std::u16string currentTag_;
  int serverDepth_ = 0;
  std::string stopEvent_;
  int stopOccurrence_ = 0;
  int seen_ = 0;
  bool recordLines_ = false;
  bool mergeCharacters_ = true;
  bool stretches_ = false;
  bool inCharacters_ = false;
  std::u16string characters_;
  int charactersEnd_ = 0;
  int charactersLine_ = 0;
};

// A text as the line arguments show it: in double quotes, with \" \\ \n \r
// \t and \u{hex} for other control characters, surrogates, U+FFFD and U+FFFF.
std::string QuoteForRecord(std::u16string_view text);
