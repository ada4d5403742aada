// MarkupWriter: turns runs back into markup text. Every markup writer of the
// program (HTMLOutput, HTMLGenerator, the size measure) writes through it, so
// their texts agree character for character. Runs keep the forms they were
// read in (names, attribute forms, raw values, trailers, entity names), and
// the writer gives them back unchanged; only what an edit left without a kept
// form is written fresh, encoded and in the profile's case. The walk follows
// the source tree by its links, without recursion.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "foundation/markup_lexing/entity_tables.h"
#include "platform/base/strings/cstring.h"

class EntityEncoder;
class HTMLTagRules;
class IHTMLFormatProfile;

// Options of a write (the writer options of the document's callers).
constexpr int kWriteAsciiOnly = 0x1;        // characters from 127 on become references
constexpr int kWriteBalanced = 0x2;         // tags of elements the range cuts are written too
constexpr int kWriteNoLayoutMarkers = 0x8;  // no "<!--TLLayoutEmptyCell-->" in empty layout cells
constexpr int kWriteSourceOnly = 0x20;      // plain text or style sheet: text is written raw
constexpr int kWriteCollectClasses = 0x40;  // remember the CLASS values written
constexpr int kWriteUntranslated = 0x80;    // translator output as the markup it stands for

// The comment the writer puts into an empty layout cell.
extern const char16_t kLayoutEmptyCellComment[];

struct MarkupWriteSettings {
  const EntityEncoder* encoder = nullptr;  // null: the document default encoder
  const HTMLTagRules* tagRules = nullptr;  // null: the writing rules
  // Characters written as these names before the encoder is asked; -1 ended.
  const EntityEntry* entityMap = nullptr;
  int lineBreakMode = 10;  // 10 LF, 13 CR, anything else CR LF
  // The code page the text is meant for: characters it cannot hold become
  // references. 0: the encoder's code page.
  int codePage = 0;
  bool tagsUpperCase = false;
  bool forceTagCase = false;
  bool attrsUpperCase = false;
  bool forceAttrCase = false;
  bool encodeAttributeEntities = true;
  // Kept names, attribute forms and raw values are ignored: everything is
  // written in the profile's forms (comment-form elements keep theirs).
  bool normalize = false;
  // The text a reader sees instead of markup: characters as they read, white
  // space collapsed outside preformatted elements, line breaks for BR and
  // block elements, tabs between table cells; nothing of the head, scripts,
  // styles or directives.
  bool textRendition = false;
  int options = 0;
};

// Whether an element marked as implied (start and end tag omitted) is still
// written with its tags: the frames' fallback the structure step adds, once
// it holds content, which cannot stand without its tags as a body's can.
bool WritesImpliedTags(const Run* run);

// The case and line-break settings of a profile; lineBreakMode 0 takes the
// profile's line-break mode.
void ApplyFormatProfile(IHTMLFormatProfile* profile, int lineBreakMode, MarkupWriteSettings& settings);

// The preference "Encode Entities in Attribute Values" ("HTML Preferences",
// default true) as last read by the reformatter's settings.
bool AttributeEntityEncodingPreference();
void SetAttributeEntityEncodingPreference(bool encode);

// Told the output length at each place the walk passes: the places of
// RunPos (a container's 0, 1, 0x7fffffff and -1; a leaf's 0 and -1; a text
// run's character offset where the range starts or ends in it). False stops
// the writing.
class IMarkupWriteProbe {
 public:
  virtual bool AtPlace(const Run* run, int offset, size_t position) = 0;

 protected:
  ~IMarkupWriteProbe() = default;
};

// Takes the written text in pieces, each followed by a zero in memory and
// holding none (the writer writes a zero character as U+FFFD); false stops
// the writing.
class IMarkupWriteSink {
 public:
  virtual bool Take(std::u16string_view text) = 0;

 protected:
  ~IMarkupWriteSink() = default;
};

// Text in which at most five characters below 128 can need work (NUL, CR,
// in text "&" and "<", LF unless line breaks are LF) and none from 128 on is
// scanned eight characters at a time.
struct MarkupQuickScan {
  bool usable = false;
  char16_t marks[5] = {};
};

class MarkupWriter {
 public:
  explicit MarkupWriter(const MarkupWriteSettings& settings);
  MarkupWriter(const MarkupWriter&) = delete;
  MarkupWriter& operator=(const MarkupWriter&) = delete;

  void SetProbe(IMarkupWriteProbe* probe) { probe_ = probe; }
  // With a sink, text is handed on whenever a chunk has gathered and at
  // Finish; without one it stays in Text().
  void SetSink(IMarkupWriteSink* sink) { sink_ = sink; }

  // The runs of a range in document order. False when the end cannot be
  // reached from the start, or the probe or the sink stopped the writing.
  bool WriteRange(const RunRange& range);
  // A run whole, from before it to after it.
  bool WriteRun(Run* run);
  // Parts of an element; none for an implied tag.
  void WriteStartTag(const Run* run);
  void WriteEndTag(const Run* run);
  // Hands the rest to the sink; false when it refused any text.
  bool Finish();

  std::u16string& Text() { return out_; }
  // Characters written so far, handed on or not.
  size_t Position() const { return handedOn_ + out_.size(); }
  bool Stopped() const { return stopped_; }

  // The written length of characters [from, to) of a text run, or of a
  // directive's or verbatim run's markup, as the writer writes them there.
  size_t WrittenLength(const Run* run, int from, int to);
  // Characters written before a directive's or verbatim run's markup ("<!" or
  // "<?", or none).
  static int MarkupPrefixLength(const Run* run);

  // The CLASS values written (with kWriteCollectClasses), each once.
  const std::vector<CString>& ClassNames() const { return classNames_; }

 private:
  enum Phase { kBefore, kInsideStart, kInsideEnd, kAfter };
  struct Cursor {
    Run* run = nullptr;
    Phase phase = kBefore;
    int offset = 0;  // the character a text or directive starts at
  };
  // The internal attributes the writer reads, gathered in one pass.
  struct TagForms;

  static Cursor CursorAt(const RunPos& pos);
  bool Walk(Cursor cursor, const RunPos& end);
  bool Arrive(const Run* run, int offset);
  bool WriteLeaf(Run* run, int from, const RunPos& end, bool& reachedEnd);
  // With kWriteUntranslated, the markup translator output starting at the
  // run stands for, unless the end lies within; the run it ends with.
  Run* WriteUntranslated(Run* run, const RunPos& end);
  void WriteBalancingStartTags(const RunPos& start, const RunPos& end, std::vector<Run*>& closing);

  void GatherForms(const Run* run, TagForms& forms, bool attributeForms);
  void PutTagName(const Run* run, const TagForms& forms, bool endTag);
  void PutAttributes(const Run* run, bool keepNameCase);
  void PutAttribute(int attrId, int valueId, int extraId, bool keepNameCase);
  void PutAttributeValue(std::u16string_view value, char16_t quote);
  void PutText(const Run* run, int from, int to);
  bool EntityNameStandsFor(int nameId, std::u16string_view text);
  // Takes the general entities the internal subset of a DOCTYPE declares.
  void NoteDeclaredEntities(std::u16string_view doctype);
  void PutEncoded(std::u16string_view text, bool raw);
  void PutReference(char32_t ch);
  void PutLines(std::u16string_view text);
  void PutLineBreak() { out_.append(lineBreak_); }
  void PutMarkup(const Run* run, int from, int to);
  bool IsEmptyLayoutCell(const Run* run) const;
  // The text rendition.
  void RenditionTag(const Run* run, bool endTag);
  void RenditionText(const Run* run, std::u16string_view chars);
  void RenditionBreak(bool forced);
  bool IsRawTextParent(const Run* parent);
  bool NeedsReference(char32_t ch);
  bool InEntityMap(char32_t ch) const;
  bool CodePageHolds(char32_t ch) const;
  void CollectClass(int valueId);
  bool HandOn();
  // Hands on what has gathered once a chunk is full, so that a long text
  // never makes the output grow far beyond one.
  void HandOnFullChunk() {
    if (sink_ && out_.size() >= kChunk && !HandOn()) stopped_ = true;
  }

  // Text is handed to a sink in pieces of about this many characters.
  static constexpr size_t kChunk = 1 << 15;

  MarkupWriteSettings settings_;
  const EntityEncoder* encoder_;
  const HTMLTagRules* rules_;
  std::u16string lineBreak_;
  IMarkupWriteProbe* probe_ = nullptr;
  IMarkupWriteSink* sink_ = nullptr;
  std::u16string out_;
  size_t handedOn_ = 0;
  bool stopped_ = false;
  // How characters below 256 are written, in text and where written raw.
  enum : unsigned char { kClassPlain, kClassLineEnd, kClassReference, kClassZero };
  unsigned char charClass_[256];
  unsigned char rawClass_[256];
  // Whether characters from 256 on can need a reference at all.
  bool wideChecks_ = false;
  MarkupQuickScan textQuickScan_;
  MarkupQuickScan rawQuickScan_;
  std::unordered_map<char32_t, bool> referenceCache_;
  // Kept entity names (internal value ids) and the character each stands
  // for as a reference.
  std::unordered_map<int, char32_t> entityNames_;
  // The entities the written DOCTYPE declares ("&name;") and their values.
  std::unordered_map<std::u16string, std::u16string> declaredEntities_;
  // Per built-in tag whether text in it is raw: -1 not yet asked.
  signed char rawByTag_[kBuiltInTagCount];
  // The white space to write after the run whose tag was written last.
  const Run* spaceAfterRun_ = nullptr;
  const char16_t* spaceAfter_ = nullptr;
  std::vector<CString> classNames_;
  std::vector<std::pair<int, int>> forms_;  // attribute id, written-form value id
  // Text rendition state: a space or a line break waits for the next text.
  bool renditionSpace_ = false;
  bool renditionBreak_ = false;
  CString scratch_;
};
