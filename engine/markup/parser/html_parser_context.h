// HTMLParserContext: the parser context that builds a document's run tree
// from markup. The tokenizer reports tokens; this context turns them into
// runs that keep the source as written (attribute forms and raw values, tag
// names in their case, trailers, entity references, implied tags marked as
// omitted), places them by the parsing rules of the tag rules, rejects what
// cannot stand as verbatim runs, and lists the problems it meets. The base
// services that the XML reconciliation and configuration contexts build on
// are its protected part.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/markup/parser/parse_error_list.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/value_intern_cache.h"
#include "foundation/markup_lexing/parser_context.h"

class CSiteInfo;
class HTMLTagRules;
class ICorvelRunFactory;
class ICorvelRunManager;
class IHTMLFormatProfile;
class MarkupChunkSource;
class MarkupTextSource;
class ParserSource;
class StyleLookupTable;
class TLFileWrapper;
class DocTypeInfo;
struct Run;
struct RunPos;

// What a parse tells the document it builds into. The document object
// implements it over its style lookup table, its run manager and its own
// state.
class IHTMLParseTarget {
 public:
  // Before the first event: the style table's root folder is cleared.
  virtual void ParseStarting() = 0;
  // An element is complete (its end tag read or implied): styles of the run
  // are invalidated, the run handler of its tag prepares it.
  virtual void ElementClosed(Run* element) = 0;
  // A DOCTYPE was read; strict when its text names XHTML and strict.
  virtual void DoctypeRead(bool xhtmlStrict) = 0;
  // After the last event; restyle when the parse read style sources (STYLE
  // or LINK elements) or the caller asked for it.
  virtual void ParseEnded(bool restyle) = 0;

 protected:
  ~IHTMLParseTarget() = default;
};

// Wraps the parser context in the localising filter for parses with
// kParseLocalize; the filter forwards to the context. Installed by the
// localisation layer; without it such parses run unfiltered.
using LocalizingContextFactory = std::unique_ptr<IHTMLParserContext> (*)(IHTMLParserContext* inner);
void SetLocalizingContextFactory(LocalizingContextFactory factory);

// Codes of verbatim runs (InsertInvalidMarkupRun) and of listed problems.
enum InvalidMarkupCode : int {
  kInvalidStrayEndTag = 0,
  kInvalidMisnestedEndTag = 1,  // an end tag closed elements opened after its own
  kInvalidLateEndTag = 2,       // the end tag of an element closed earlier by a misnested end tag
  kInvalidNotAllowedHere = 3,
  kInvalidUnterminatedTag = 4,  // the input ended inside a tag
  kInvalidAttributeSyntax = 5,
  kInvalidTagName = 6,
  kInvalidUnclosedElement = 7,     // an element whose end tag is required was closed without one
  kInvalidDuplicateStructure = 8,  // a second HTML, HEAD or BODY start tag
  kInvalidContentInHead = 9,
  kInvalidOther = 10,
};

class HTMLParserContext : public IHTMLParserContext {
 public:
  // Fix-up switches: what the parser may rewrite. Every rewrite sets the
  // rewrote flag; with kWarnWhenRewriting each is listed as well.
  static constexpr DWORD kFixInvalidNesting = 0x1;      // "Fix Invalid Nesting"
  static constexpr DWORD kThrowAwayExtraEndTags = 0x2;  // "Throw Away Extra End Tags"
  static constexpr DWORD kWarnWhenRewriting = 0x4;      // "Warn When Rewriting Invalid HTML"
  // Elements whose end tag is required but missing get it written.
  static constexpr DWORD kFixUnclosedElements = 0x8;
  // A second HTML, HEAD or BODY start tag gives its new attributes to the
  // first and is dropped.
  static constexpr DWORD kFixDuplicateStructure = 0x10;
  static constexpr DWORD kAllFixUps = 0x1F;

  // Results of the parse entries besides the tokenizer's.
  static constexpr int kSourceUnusable = -5;

  // Most collaborators may be null: without tag rules the parsing rules
  // apply, without a run factory nothing is built, without a target the
  // document is told nothing. Profile, run manager, style table, site and
  // DOCTYPE record are kept for contexts built on this one.
  HTMLParserContext(IHTMLFormatProfile* profile, const HTMLTagRules* tagRules, EntityEncoder* encoder,
                    ICorvelRunFactory* runFactory, ICorvelRunManager* runManager = nullptr,
                    StyleLookupTable* styles = nullptr, CSiteInfo* site = nullptr, DocTypeInfo* docType = nullptr,
                    IHTMLParseTarget* target = nullptr);
  ~HTMLParserContext() override;

  // ---- switches ----
  void SetFixUps(DWORD fixUps) { fixUps_ = fixUps; }
  DWORD GetFixUps() const { return fixUps_; }
  void SetFixInvalidNesting(bool on) { SetFixUp(kFixInvalidNesting, on); }
  void SetThrowAwayExtraEndTags(bool on) { SetFixUp(kThrowAwayExtraEndTags, on); }
  void SetWarnWhenRewriting(bool on) { SetFixUp(kWarnWhenRewriting, on); }
  void SetFixUnclosedElements(bool on) { SetFixUp(kFixUnclosedElements, on); }
  void SetFixDuplicateStructure(bool on) { SetFixUp(kFixDuplicateStructure, on); }
  // The code page the document reads its text in; fixed keeps a charset
  // declaration in the text from changing it.
  void SetDocumentCodePage(int codePage, bool fixed);

  // ---- parse entries ----
  // Each parses into the end of a container run: 0, kSourceUnusable when the
  // text or source cannot be read or the place is no container, else the
  // tokenizer's failure. marker is the caller's parse-source marker, kept
  // for the parse; reportErrors lists problems (InsertInvalidMarkupRun and
  // the others) in the error list.
  int ParseString(const char16_t* text, int length, Run* root, DWORD flags, int marker, int reportErrors);
  int ParseSource(TLFileWrapper* file, Run* root, DWORD flags, int marker, int reportErrors);
  int ParseSource(ParserSource* source, Run* root, DWORD flags, int marker, int reportErrors);
  // A text read a piece at a time as the parse goes.
  int ParseChunks(MarkupChunkSource* source, Run* root, DWORD flags, int marker, int reportErrors);
  // A fragment in the context of a tag (BODY, SELECT, {SGML-HTML} for a whole
  // document...): with inElement the container stands for an element of
  // that tag, so that placement follows its rules; restyle asks the target
  // for a style rebuild at the end.
  int ParseBuffer(const char16_t* text, int length, Run* container, int contextTag, DWORD flags, int marker,
                  bool inElement, bool restyle, int reportErrors);

  // ---- results of the last parse ----
  const ParseErrorList& GetErrors() const { return errors_; }
  int GetErrorCount() const { return errors_.GetCount(); }
  // A fix-up changed the markup.
  bool RewroteInvalidMarkup() const { return rewrote_; }
  // The code page the text was read in at the end.
  int GetEncoding() const { return codePage_; }
  // A charset declaration (META or XML declaration) was read.
  bool SawCharsetDeclaration() const { return sawCharset_; }
  // The parse built STYLE or LINK elements: computed styles need a rebuild.
  bool ParsedStyleSources() const { return parsedStyleSources_; }
  // The line ends the text used first: 10 LF, 13 CR, 3338 CR LF; 0 none.
  // Text, values and markup hold them as LF.
  int GetLineBreakMode() const { return lineBreakMode_; }
  int GetParseMarker() const { return marker_; }
  DWORD GetParseFlags() const { return flags_; }

  // ---- the context's objects ----
  IHTMLFormatProfile* GetFormatProfile() const { return profile_; }
  const HTMLTagRules& GetTagRules() const { return *rules_; }
  ICorvelRunFactory* GetRunFactory() const { return factory_; }
  ICorvelRunManager* GetRunManager() const { return runManager_; }
  StyleLookupTable* GetStyleLookupTable() const { return styles_; }
  CSiteInfo* GetSite() const { return site_; }
  DocTypeInfo* GetDocTypeInfo() const { return docType_; }

  // Makes a verbatim run of rejected markup (errorCode, its display text,
  // type in its tag, OUTLINE and OUTLINEID of srcRun), inserts it at pos or
  // appends it to the current container, and lists it when errors are
  // reported. Null when nothing can be built.
  Run* InsertInvalidMarkupRun(std::u16string_view markup, int errorCode, int type, Run* srcRun = nullptr,
                              RunPos* pos = nullptr);

  // ---- tokenizer questions and events ----
  bool InRawText() override;
  bool OutsideRawText() override;
  bool InServerMarkup() override;
  bool IsLiteralText() override;
  // Literal text encodes nothing.
  bool HasEntity(char32_t ch) override;
  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  int Character(char16_t ch) override;
  bool Text(std::u16string_view text) override;
  bool TakesTextStretches() override;
  bool EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int length) override;
  bool FlushText() override;
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;
  bool ProcessingInstruction(std::u16string_view text, int length, bool unclosed) override;
  bool CDataStart() override;
  bool CDataEnd(bool unclosed) override;
  bool EndOfInput() override;
  bool PushBack(std::u16string_view text, int count) override;
  bool RestartParse() override;
  int ReportError(std::u16string_view message) override;

 protected:
  // ---- base services ----
  // A fresh parse into root with the flags: state, buffers, code page.
  void BeginParse(Run* root, DWORD flags, int marker, bool reportErrors);
  // Prepares the character source; false when it cannot be read.
  bool PrepareSource(ParserSource* source);
  bool PrepareText(const char16_t* text, int length);
  // Runs the tokenizer over the prepared source (through the localising
  // filter for kParseLocalize), then carries out the pending insertions.
  int RunTokenizer();

  // The pending text run is handed over here before every markup event.
  // The default places it; a context that matches an existing tree takes it
  // instead. The handler owns the run.
  virtual bool HandleTextRun(Run* textRun);
  // Whether text is literal: inside raw-text elements, CDATA sections, and
  // for plain text and style sheets.
  bool IsLiteralMode() const;

  // Insertion points: InsertRun queues a run for the innermost one; the
  // queue is carried out by FlushPendingInsertions (and at the end).
  void PushInsertionPoint(Run* container);
  void PopInsertionPoint();
  bool HasInsertionPoint() const { return !insertionPoints_.empty(); }
  bool InsertRun(Run* run);
  void FlushPendingInsertions();

  int GetDocumentCodePage() const { return codePage_; }
  bool IsCodePageFixed() const { return codePageFixed_; }
  // Switches the document code page (and the encoder's tables).
  void ChangeDocumentCodePage(int codePage);

  // Lists a problem found by an operation (when errors are reported).
  void ReportProblem(const char16_t* operation, int messageId, std::vector<CString> arguments = {}, int errorCode = -1);
  void ReportProblem(const char16_t* operation, const char16_t* messageKey, std::vector<CString> arguments = {});

  // The run factory's operations for the context's code page.
  Run* NewTextRun();
  Run* NewTextRun(int charSet);
  Run* NewDirectiveRun(int type, std::u16string_view markup);
  void FreeRun(Run* run);
  int CharSetOfCodePage() const { return charSet_; }

  // The tokenizer running this parse (also when a filter drives it).
  MarkupTokenizer* ActiveTokenizer() const { return activeTokenizer_; }
  int CurrentLine() const;
  Run* CurrentContainer() const { return open_.empty() ? nullptr : open_.back().run; }
  Run* ParseRoot() const { return root_; }

 private:
  struct OpenElement {
    Run* run;  // null when nothing is built
    int tag;
    bool excludes;           // the tag's rule keeps tags out of everything inside
    bool literal;            // its content is raw text
    bool decodesReferences;  // raw text whose references still count
    bool commentForm;        // written as template comments
    bool barrier;            // end tags of elements further out do not reach past it
    size_t previousSame;     // the depth of the next open element of its kind, or 0
    bool serverOutput;       // its content is a server's output
    // Text, and the last tag, placed in it while it was the innermost
    // element without ending it (kNoAcceptedTag: none yet): while it is
    // innermost the elements below it, and so the answer, stay the same.
    bool holdsText;
    int acceptedTag;
    // Its run's internal table word when the table was known to be as small
    // as it can be (read from its start tag), else 0: a table unchanged
    // since needs no fitting when the element ends.
    std::uintptr_t fittedTable;
  };
  static constexpr int kNoAcceptedTag = -0x7FFFFFFF;
  // How many open elements of an excluding tag there are.
  struct ExcluderCount {
    int tag;
    int count;
  };
  struct PendingInsertion {
    Run* container;
    Run* run;
  };

  static int CDataTagId();
  static bool IsLayoutEmptyCellComment(const Run* run);
  void SetFixUp(DWORD bit, bool on) { fixUps_ = on ? fixUps_ | bit : fixUps_ & ~bit; }
  bool Fix(DWORD bit) const { return (fixUps_ & bit) != 0; }
  void NoteRewrite(int errorCode, const CString& markup);
  void ResetTreeState();
  void FreeBuiltRuns();
  static bool ReadFromSource(void* owner, char16_t& ch);

  // text
  std::u16string_view Normalized(std::u16string_view text, std::u16string& buffer);
  std::u16string_view NormalizedRead(std::u16string_view text, std::u16string& buffer);
  bool AppendCharacter(char16_t ch);
  bool FlushPendingText();
  bool AddEntityRun(std::u16string_view decoded, std::u16string_view asWritten);
  bool AddDecodedRawText(std::u16string_view text);
  Run* MakeTextRun(std::u16string_view text, bool literal);

  // start tags
  struct KnownName;
  // known, when given, is set to the slot that holds the name afterwards
  // (a name so held needs no normalising), or null.
  int TagIdOf(std::u16string_view name, KnownName** known = nullptr);
  int LookUpTagId(std::u16string_view name);
  int AttrIdOf(std::u16string_view name);
  void SetInternal(Run* run, int attrId, std::u16string_view value);
  // The internal attributes of the start tag being read gather here and
  // become its table in one piece when the tag ends: one allocation of the
  // exact size instead of a table regrown as its attributes come.
  bool NoteTagInternal(int attrId, std::u16string_view value);
  bool AttachTagInternal();
  void DropTagInternal();
  bool FinishStartTag(std::u16string_view trailer, int flags);
  std::u16string_view StartTagSource(int flags) const;
  bool PlaceStartTag(Run* run);
  bool MergeDuplicateStructure(Run* run);
  Run* ToEmptyTag(Run* element);
  void NoteCharset(int codePage);
  void ReadCharsetAttribute(int attrId, std::u16string_view value);

  // the open elements
  bool IsClosable(const OpenElement& element) const;
  bool IsUnknownTag(int tag) const;
  bool Accepts(int parentTag, int tag, const std::vector<ExcluderCount>& excluders);
  void CloseForPlacement(int tag);
  // CloseForPlacement where the innermost element does not take the tag.
  void CloseToPlace(int tag);
  // The tag rules' answers for built-in tags, asked for every run placed:
  // by parent (or excluding) tag, a row by child tag of 1 yes, 0 no, -1 not
  // yet asked. Rows are made when first needed and dropped when a parse
  // begins.
  using TagPairRows = std::vector<std::unique_ptr<signed char[]>>;
  static signed char& TagPairSlot(TagPairRows& rows, int tag, int child);
  // The answer kept for the pair, or -1.
  static signed char KnownPair(const TagPairRows& rows, int tag, int child);
  bool AllowsInside(int parentTag, int tag) const;
  bool Allowed(int parentTag, int tag);
  bool Excluded(int excluderTag, int tag);
  void Append(Run* run);
  bool IsRawCustomTag(int tag);
  void Push(Run* run, int tag, bool commentForm);
  void Pop();
  void CloseImplicitly();
  std::vector<Run*> CloseAbove(size_t depth, int endTag);
  // endFormId: the end name's internal value when known (compared with the
  // start name's as an id), else none.
  void CloseMatched(std::u16string_view endName, int endFormId, std::u16string_view trailer);
  // fitted: the run's internal table is known to be as small as it can be.
  void FinishElement(Run* run, bool fitted = false);
  void UnwrapUnclosed();
  size_t FindOpen(int tag) const;
  // The depth of the innermost open element of the tag (of its comment form),
  // 0 when none is open.
  size_t& InnermostSlot(int tag, bool commentForm);
  size_t Innermost(int tag, bool commentForm) const;
  void CloseByEndTag(int tag, std::u16string_view written, int writtenFormId, std::u16string_view trailer);
  void Reopen(const std::vector<Run*>& elements);
  void HandleStrayEndTag(int tag, std::u16string_view markup);

  // directives
  bool AddDirective(int type, std::u16string_view text, bool unclosed);
  bool ReadTemplateComment(std::u16string_view text);
  void ReadLayoutComment(std::u16string_view text);
  void ReadDoctype(std::u16string_view text);
  void ReadXmlDeclaration(std::u16string_view text);
  void ApplyLayoutCellRule(Run* cell);

  IHTMLFormatProfile* profile_;
  const HTMLTagRules* rules_;
  ICorvelRunFactory* factory_;
  ICorvelRunManager* runManager_;
  StyleLookupTable* styles_;
  CSiteInfo* site_;
  DocTypeInfo* docType_;
  IHTMLParseTarget* target_;

  DWORD fixUps_ = 0;
  DWORD flags_ = 0;
  int marker_ = 0;
  bool reportErrors_ = true;
  bool impliedStructure_ = true;  // the parsing rules place and close elements
  bool caseSensitive_ = false;
  bool xml_ = false;
  int contextTag_ = INVALID_TAG_ID;
  bool restyle_ = false;

  // source
  std::unique_ptr<MarkupTextSource> ownTextSource_;
  ParserSource* source_ = nullptr;
  TLFileWrapper* file_ = nullptr;
  bool restarted_ = false;
  MarkupTokenizer* activeTokenizer_ = nullptr;
  bool readsDirectly_ = false;  // the tokenizer's events come straight here, through no filter

  // tree
  Run* root_ = nullptr;
  Run* rootLastBefore_ = nullptr;  // the root's last child before the parse
  std::vector<OpenElement> open_;
  std::vector<ExcluderCount> excluders_;
  std::vector<size_t> barriers_;
  std::vector<size_t> innermostBuiltIn_;              // by tag, then by comment-form tag
  std::unordered_map<int, size_t> innermostRunTime_;  // comment forms under the negated tag
  std::vector<ExcluderCount> searchExcluders_;
  TagPairRows allowedRows_;
  TagPairRows excludedRows_;
  std::vector<Run*> unwrapLater_;  // unclosed elements to turn into empty tags
  std::vector<Run*> insertionPoints_;
  std::vector<PendingInsertion> pendingInsertions_;
  std::vector<int> lateEndTags_;  // tags closed early by misnested end tags
  Run* structure_[3] = {};        // the first HTML, HEAD and BODY
  // What a parse asks of a tag at every element, from the tag rules and the
  // custom tags: by built-in tag, worked out when first asked. Asked afresh
  // each parse, as tags may be registered between parses.
  struct TagFacts {
    bool known;     // worked out
    bool empty;     // its elements hold nothing (HTML only)
    bool excludes;  // see OpenElement
    bool literal;
    bool decodesReferences;
    bool barrier;  // when not written as a comment
    bool serverOutput;
    bool appServer;  // an application server tag
  };
  std::vector<TagFacts> tagFacts_;
  TagFacts FactsOf(int tag);
  TagFacts WorkOutFacts(int tag);
  int serverOutputDepth_ = 0;

  // text
  std::u16string text_;
  bool afterCR_ = false;
  bool inCData_ = false;
  int lineBreakMode_ = 0;

  // the tag being read
  bool inStartTag_ = false;
  Run* tag_ = nullptr;
  int tagId_ = INVALID_TAG_ID;
  bool tagIsAppServer_ = false;  // its facts' appServer, asked at every attribute
  std::u16string tagSource_;     // put together only when a filter drives the parse
  std::u16string trailer_;
  bool collectingTrailer_ = false;
  std::vector<std::pair<int, int>> tagInternal_;  // {attribute id, internal value id}
  // Its markup attributes the same way, in the order written.
  std::vector<AttrEntry> tagAttrs_;
  bool AttachTagAttrs();
  // The built-in tags and attributes of names read lately, by the name as
  // written: a page uses a few names over and over. Emptied when a parse
  // begins, as the case rule and the server markup delimiters may change
  // between parses.
  struct KnownName {
    std::u16string name;
    int id = 0;
    // Tag names: the name's internal value, a reference the slot holds, or
    // none before a tag first asks.
    int formId = kNoValue;
  };
  // Pages use some eighty spellings of tag names (case kept) and fewer of
  // attributes: room for them all, spread by the whole name.
  using KnownNames = std::array<KnownName, 256>;
  static KnownName& KnownNameSlot(KnownNames& names, std::u16string_view name);
  static void Remember(KnownName& known, std::u16string_view name, int id);
  // Empties the slots, giving their internal values back.
  void ForgetKnownNames();
  // The slot's internal value of its name, made on first use; none when
  // memory runs out.
  static int FormIdOf(KnownName& known);
  KnownNames knownTagNames_;
  KnownNames knownAttrNames_;
  // The values a parse interns, kept for the parse.
  ValueInternCache markupValues_{MarkupValuePool()};
  ValueInternCache secondValues_{SecondValuePool()};
  ValueInternCache internalValues_{InternalValuePool()};
  std::u16string endName_;
  std::u16string_view endWritten_;  // the end tag's name: in endName_ or a remembered name's slot
  int endTagId_ = INVALID_TAG_ID;
  int endFormId_ = kNoValue;  // the end tag's name as an internal value, or none
  std::u16string scratch_;
  std::u16string nameBuffer_;
  std::u16string valueBuffer_;
  std::u16string rawBuffer_;
  std::u16string formBuffer_;

  // results and code page
  ParseErrorList errors_;
  bool rewrote_ = false;
  int codePage_ = 1252;
  int charSet_ = 1;
  bool codePageFixed_ = false;
  bool codePageGiven_ = false;
  bool sawCharset_ = false;
  bool parsedStyleSources_ = false;
};
