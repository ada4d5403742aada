// The callback interface the markup tokenizer drives: the questions it asks
// while reading and the events it reports. Every default accepts, so a
// context overrides only what it reads.
#pragma once

#include <string_view>
#include <vector>

#include "foundation/markup_lexing/entity_encoder.h"

class IHTMLParserContext;
class MarkupChunkSource;
class MarkupTextSource;
class MarkupTokenizer;

// Told when a context's character source changes.
class ITextSourceListener {
 public:
  virtual void OnTextSourceChanged(IHTMLParserContext& context) = 0;

 protected:
  ~ITextSourceListener() = default;
};

// Directive types of IHTMLParserContext::Directive. Server blocks carry the
// type registered with their delimiters (a tag id, 4096 and up).
constexpr int kDirectiveDeclaration = 0;            // "<!...>": text without "<!" and ">"
constexpr int kDirectiveDeclarationAlt = 1;         // written like 0; the tokenizer never reports it
constexpr int kDirectiveProcessingInstruction = 2;  // "<?...>": text with both brackets

// Flags of EndStartTag and EndEndTag.
constexpr int kTagEndQuoteUnclosed = 1;  // the last attribute value's quote was never closed
constexpr int kTagEndMissing = 2;        // the input ended before ">"

// Option word bits.
constexpr int kParserOptionXml = 2;  // references need ";", "<?...?>" ends at "?>"

// Answer of Character that stops the tokenizer.
constexpr int kStopParse = -1;

struct EntityMatch {
  char32_t ch = 0;
  std::u16string_view name;  // canonical, without "&" and ";"
};

class IHTMLParserContext {
 public:
  // Puts the next character in ch, or answers false once the input is
  // over: the end is never a character, so every code unit, U+FFFF too, is
  // text.
  using TextHandler = bool (*)(void* owner, char16_t& ch);
  using ReleaseCallback = void (*)(void* user);

  explicit IHTMLParserContext(EntityEncoder* encoder);
  virtual ~IHTMLParserContext();
  IHTMLParserContext(const IHTMLParserContext&) = delete;
  IHTMLParserContext& operator=(const IHTMLParserContext&) = delete;

  // Questions. Raw text: after a start tag while InRawText answers true,
  // everything up to "</" and that tag's name is characters; after that end
  // tag raw text goes on unless OutsideRawText answers true.
  virtual bool InRawText();
  virtual bool OutsideRawText();
  // Whether "#expr#" spans count as server markup here.
  virtual bool InServerMarkup();
  // Whether "&" in text is a plain character (no references decoded).
  virtual bool IsLiteralText();
  virtual int GetCodePage();
  virtual bool IsNameChar(char16_t ch);
  virtual bool HasEntity(char32_t ch);
  virtual bool LookupEntityByName(std::u16string_view name, EntityMatch& match);
  // The character a numeric reference decodes to; 0 leaves it undecoded.
  virtual char32_t LookupEntityByCode(char32_t code);
  virtual const EntityEntry* LookupEntityAt(std::u16string_view text, int pos);
  virtual EntityEncoder* GetEntityEncoder();

  // Events; false stops the tokenizer, which then answers -2. Texts are valid
  // during the call only.
  virtual bool StartTag(std::u16string_view name);
  // sourceText runs from the white space before the name through the opening
  // quote; rawValue is the value as written, value its decoded form.
  virtual bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                            std::u16string_view rawValue, bool hasValue);
  // trailer: the text between the last attribute and ">", e.g. " /".
  virtual bool EndStartTag(std::u16string_view trailer, int flags);
  virtual bool EndTag(std::u16string_view name);
  // trailer: the text between the name and ">".
  virtual bool EndEndTag(std::u16string_view trailer, int flags);
  virtual bool BeginText();
  // Answers the character kept, or kStopParse.
  virtual int Character(char16_t ch);
  virtual bool Text(std::u16string_view text);
  // Whether stretches of plain text may come as one Text each instead of a
  // Character per character: true where Text keeps what Character would.
  virtual bool TakesTextStretches();
  // A reference in text; asWritten includes "&" and any ";". Goes to Text by
  // default.
  virtual bool EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int length);
  // Pending characters end before every markup event and at the end.
  virtual bool FlushText();
  virtual bool Directive(int type, std::u16string_view text, int length, bool unclosed);
  // Goes to Directive with type 2 by default.
  virtual bool ProcessingInstruction(std::u16string_view text, int length, bool unclosed);
  virtual bool CDataStart();
  virtual bool CDataEnd(bool unclosed);
  // The input is over; the answer cannot stop anything any more.
  virtual bool EndOfInput();
  // Characters read ahead from the source that the tokenizer hands back when
  // the source changes; false when the context cannot take them (the
  // tokenizer then reads them first).
  virtual bool PushBack(std::u16string_view text, int count);
  // The tokenizer starts again from the beginning of a rewound source.
  virtual bool RestartParse();
  // A problem found while parsing; the answer is ignored (0 by default).
  virtual int ReportError(std::u16string_view message);

  // The character source: a text handler and its owner.
  void SetTextHandler(TextHandler handler, void* owner);
  void SetTextSource(MarkupTextSource* source);
  void SetTextSource(MarkupChunkSource* source);
  TextHandler GetTextHandler() const { return handler_; }
  void* GetTextHandlerOwner() const { return handlerOwner_; }
  // False at the end of the input, or without a source.
  bool ReadChar(char16_t& ch) { return handler_ && handler_(handlerOwner_, ch); }
  void AddTextSourceListener(ITextSourceListener* listener);
  void RemoveTextSourceListener(ITextSourceListener* listener);

  void SetReleaseCallback(ReleaseCallback callback, void* user);
  int GetOptions() const { return options_; }
  void SetOptions(int options) { options_ = options; }
  // The tokenizer running over this context, for event positions.
  MarkupTokenizer* GetTokenizer() const { return tokenizer_; }

 protected:
  EntityEncoder* encoder_;

 private:
  friend class MarkupTokenizer;

  TextHandler handler_ = nullptr;
  void* handlerOwner_ = nullptr;
  std::vector<ITextSourceListener*> listeners_;
  ReleaseCallback release_ = nullptr;
  void* releaseUser_ = nullptr;
  int options_ = 0;
  MarkupTokenizer* tokenizer_ = nullptr;
};
