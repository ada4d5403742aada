/*
 * Turns a tokenizer run into lines of text that can be compared as strings. Run chooses how the
 * input is fed and drives a MarkupTokenizer over this context; the events come back through the
 * overrides, and most pass through Record, which adds the position and decides whether to go on.
 * Characters and texts may instead be gathered into one pending line, which the next recorded
 * event or the end of Run closes. The tag events also keep currentTag_ and serverDepth_, from
 * which the raw text and server markup questions are answered.
 */
#include "foundation/markup_lexing/recording_parser_context.h"

#include <algorithm>
#include <cstdio>

#include "foundation/markup_lexing/markup_chunk_source.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/base/strings/utf.h"

namespace {

// The same characters as MarkupTextSource::Read, but through a function the
// tokenizer does not read around.
bool ReadOneByOne(void* source, char16_t& ch) { return MarkupTextSource::Read(source, ch); }

// Pieces of three characters cut every token somewhere.
class PieceSource final : public MarkupChunkSource {
 public:
  // Only a view is kept, so the text must outlive the source.
  explicit PieceSource(std::u16string_view text) : text_(text) {}

 protected:
  bool ReadNext(std::u16string& out) override {
    if (at_ == text_.size()) return false;
    // The last piece may be shorter: seven characters come as 3, 3 and 1. The check above
    // guarantees at least one, so a true answer always brings text.
    const size_t count = std::min<size_t>(3, text_.size() - at_);
    out.append(text_.substr(at_, count));
    at_ += count;
    return true;
  }

 private:
  std::u16string_view text_;
  size_t at_ = 0;
};

bool IsServerOutputTag(std::u16string_view name) {
  return EqualsAsciiNoCase(name, u"bqoutput") || EqualsAsciiNoCase(name, u"bqmail");
}

std::string Bool(bool b) { return b ? "1" : "0"; }

}  // namespace

std::string QuoteForRecord(std::u16string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    switch (ch) {
      // Inside the switch, continue goes on with the for loop, so an escaped character skips the
      // code below and is not written twice.
      case u'"': out += "\\\""; continue;
      case u'\\': out += "\\\\"; continue;
      case u'\n': out += "\\n"; continue;
      case u'\r': out += "\\r"; continue;
      case u'\t': out += "\\t"; continue;
      default: break;
    }
    // The bound is tested before text[i + 1] is read, so a high surrogate at the very end counts
    // as unpaired.
    const bool pair = pl::IsHighSurrogate(ch) && i + 1 < text.size() && pl::IsLowSurrogate(text[i + 1]);
    if (pair) {
      // The i++ here and the one in the loop together step over both halves of the pair.
      out += pl::ToUtf8(text.substr(i++, 2));
    } else if (ch < 0x20 || ch == 0x7F || (ch >= 0xD800 && ch <= 0xDFFF) || ch == 0xFFFD || ch == 0xFFFF) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "\\u{%X}", static_cast<unsigned>(ch));
      out += hex;
    } else {
      out += pl::ToUtf8(text.substr(i, 1));
    }
  }
  return out + "\"";
}

RecordingParserContext::RecordingParserContext(EntityEncoder* encoder)
    : IHTMLParserContext(encoder), rawTags_{u"script", u"style", u"xmp", u"textarea", u"plaintext"} {}

int RecordingParserContext::Run(std::u16string_view text, int tokenizerFlags, Feed feed) {
  MarkupTextSource source(text);
  PieceSource pieces(text);
  // Set before the tokenizer is built, together with the source, since both depend on the feed.
  stretches_ = feed == Feed::kStretches || feed == Feed::kChunks;
  if (feed == Feed::kChunks) {
    SetTextSource(&pieces);
  } else if (feed != Feed::kHandler) {
    SetTextSource(&source);
  } else {
    SetTextHandler(&ReadOneByOne, &source);
  }
  // Tag state and the stop count start afresh for each run, but lines_ is not cleared, so the
  // lines of a second run follow those of the first.
  currentTag_.clear();
  serverDepth_ = 0;
  seen_ = 0;
  int result;
  {
    MarkupTokenizer tokenizer(this, tokenizerFlags);
    result = tokenizer.Run();
    // A run stopped by Character or Text has no later event to close the pending line, so it is
    // closed here or its characters would be missing from the record.
    EndCharacters();
  }
  // source and pieces are locals of this call; clearing the handler keeps the context from holding
  // a pointer to them after the return.
  SetTextHandler(nullptr, nullptr);
  return result;
}

std::string RecordingParserContext::Joined() const {
  std::string all;
  for (const std::string& line : lines_) all += line + "\n";
  return all;
}

void RecordingParserContext::StopAt(std::string event, int occurrence) {
  stopEvent_ = std::move(event);
  // Occurrences count from 1 within one run: StopAt("StartTag", 2) stops at the second start tag,
  // which is still recorded.
  stopOccurrence_ = occurrence;
}

std::string RecordingParserContext::Suffix(int position, int line) const {
  std::string suffix = " @" + std::to_string(position);
  if (recordLines_) suffix += " L" + std::to_string(line);
  return suffix;
}

std::string RecordingParserContext::Suffix() const {
  const MarkupTokenizer* tokenizer = GetTokenizer();
  // Outside a run there is no tokenizer and the suffix is empty. The line is asked for only when
  // lines are recorded.
  return tokenizer ? Suffix(tokenizer->GetPosition(), recordLines_ ? tokenizer->GetLine() : 0) : "";
}

void RecordingParserContext::EndCharacters() {
  if (!inCharacters_) return;
  inCharacters_ = false;
  // Uses the position saved with the last character, because the tokenizer may have moved on by
  // the time another event closes the line.
  lines_.push_back("Characters " + QuoteForRecord(characters_) + Suffix(charactersEnd_, charactersLine_));
  characters_.clear();
}

bool RecordingParserContext::Record(std::string_view event, std::string arguments) {
  // Pending characters go first, so the lines keep the order in which things were reported.
  EndCharacters();
  std::string line(event);
  if (!arguments.empty()) line += " " + arguments;
  lines_.push_back(line + Suffix());
  // The count grows only when the names match, because && skips the right side otherwise. The line
  // is already stored, so the stopping event is part of the record.
  return !(event == stopEvent_ && ++seen_ == stopOccurrence_);
}

bool RecordingParserContext::InRawText() {
  for (const std::u16string& name : rawTags_) {
    if (EqualsAsciiNoCase(name, currentTag_)) return true;
  }
  return false;
}

bool RecordingParserContext::OutsideRawText() { return !InRawText(); }

bool RecordingParserContext::InServerMarkup() {
  // The length is tested before the two characters are read, and it also means that "bq" alone
  // does not count.
  const bool appServerTag =
      currentTag_.size() >= 3 && FoldAscii(currentTag_[0]) == u'b' && FoldAscii(currentTag_[1]) == u'q';
  // The depth covers tags nested in an output block: after "<bqoutput><p>" the current tag is "p",
  // but the depth is 1 and the answer is still true.
  return appServerTag || serverDepth_ > 0;
}

bool RecordingParserContext::StartTag(std::u16string_view name) {
  currentTag_ = name;
  if (IsServerOutputTag(name)) ++serverDepth_;
  return Record("StartTag", QuoteForRecord(name));
}

bool RecordingParserContext::SetAttribute(std::u16string_view name, std::u16string_view value,
                                          std::u16string_view sourceText, std::u16string_view rawValue, bool hasValue) {
  // A missing value is written as none without quotes, which keeps it apart from an empty value,
  // written as "".
  return Record("SetAttribute", QuoteForRecord(name) + " " + (hasValue ? QuoteForRecord(value) : "none") + " " +
                                    QuoteForRecord(sourceText) + " " + QuoteForRecord(rawValue));
}

bool RecordingParserContext::EndStartTag(std::u16string_view trailer, int flags) {
  return Record("EndStartTag", QuoteForRecord(trailer) + " " + std::to_string(flags));
}

bool RecordingParserContext::EndTag(std::u16string_view name) {
  currentTag_ = name;
  // The test for a positive depth keeps a stray end tag from driving the count below zero, which
  // would hide the next real block.
  if (IsServerOutputTag(name) && serverDepth_ > 0) --serverDepth_;
  return Record("EndTag", QuoteForRecord(name));
}

bool RecordingParserContext::EndEndTag(std::u16string_view trailer, int flags) {
  const bool go = Record("EndEndTag", QuoteForRecord(trailer) + " " + std::to_string(flags));
  // Between EndTag and this point currentTag_ holds the end tag's name, so a listed name such as
  // "script" still answers as raw text. Clearing it ends that. No stack is kept: the enclosing
  // tag's name does not come back.
  currentTag_.clear();
  return go;
}

bool RecordingParserContext::BeginText() { return Record("BeginText", ""); }

int RecordingParserContext::Character(char16_t ch) {
  // Character and Text do their own counting instead of calling Record, which would close the
  // pending line at every character.
  const bool go = !("Character" == stopEvent_ && ++seen_ == stopOccurrence_);
  if (mergeCharacters_) {
    inCharacters_ = true;
    characters_ += ch;
    // Overwritten with each character, so the merged line carries the position of its last one.
    charactersEnd_ = GetTokenizer()->GetPosition();
    if (recordLines_) charactersLine_ = GetTokenizer()->GetLine();
  } else {
    lines_.push_back("Character " + QuoteForRecord(std::u16string_view(&ch, 1)) + Suffix());
  }
  return go ? ch : kStopParse;
}

bool RecordingParserContext::Text(std::u16string_view text) {
  const bool go = !("Text" == stopEvent_ && ++seen_ == stopOccurrence_);
  if (mergeCharacters_) {
    inCharacters_ = true;
    // Texts join the same pending line as single characters: "ab" as a Text and then "c" as a
    // Character give one line with "abc". The stop count still sees them as separate events, one
    // per call.
    characters_ += text;
    charactersEnd_ = GetTokenizer()->GetPosition();
    if (recordLines_) charactersLine_ = GetTokenizer()->GetLine();
  } else {
    lines_.push_back("Text " + QuoteForRecord(text) + Suffix());
  }
  return go;
}

// Recorded under its own name and not forwarded to Text, so a reference closes the pending
// characters instead of joining them.
bool RecordingParserContext::EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int length) {
  return Record("EntityReference",
                QuoteForRecord(decoded) + " " + QuoteForRecord(asWritten) + " " + std::to_string(length));
}

bool RecordingParserContext::FlushText() { return Record("FlushText", ""); }

bool RecordingParserContext::Directive(int type, std::u16string_view text, int length, bool unclosed) {
  return Record("Directive", std::to_string(type) + " " + QuoteForRecord(text) + " " + std::to_string(length) + " " +
                                 Bool(unclosed));
}

// Does not call Directive, so an instruction gives one line and is counted for StopAt under this
// name only.
bool RecordingParserContext::ProcessingInstruction(std::u16string_view text, int length, bool unclosed) {
  return Record("ProcessingInstruction", QuoteForRecord(text) + " " + std::to_string(length) + " " + Bool(unclosed));
}

bool RecordingParserContext::CDataStart() { return Record("CDataStart", ""); }

bool RecordingParserContext::CDataEnd(bool unclosed) { return Record("CDataEnd", Bool(unclosed)); }

bool RecordingParserContext::EndOfInput() { return Record("EndOfInput", ""); }

// Records the characters and keeps the default answer: the tokenizer reads
// them before the new source.
bool RecordingParserContext::PushBack(std::u16string_view text, int count) {
  // Record's answer is dropped, because here false means that the characters were not taken, not
  // that the run should stop.
  Record("PushBack", QuoteForRecord(text) + " " + std::to_string(count));
  return IHTMLParserContext::PushBack(text, count);
}

bool RecordingParserContext::RestartParse() { return Record("RestartParse", ""); }
