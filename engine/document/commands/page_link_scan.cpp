#include "engine/document/commands/page_link_scan.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/document/commands/text_digest.h"
#include "engine/document/commands/url_attribute_table.h"
#include "engine/document/files/page_file_text.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/markup/parser/held_text.h"
#include "engine/markup/parser/structure_slot.h"
#include "engine/markup/parser/template_comment.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_format.h"
#include "engine/model/tag_rules/tag_id_lists.h"
#include "foundation/encodings/declared_encoding.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/tag_source_text.h"
#include "foundation/strings/text_utils.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_info.h"
#include "platform/fs/path_within.h"

namespace {

struct FoundReference {
  CString url;
  bool isLink;
  bool isDependent;
};

std::u16string HeldForm(std::u16string_view text) {
  std::u16string held;
  AppendHeldText(text, held);
  return held;
}

// The ids of names read lately, by the name as written: a page uses a few
// tag and attribute names over and over.
class KnownNames {
 public:
  // lookUp answers the id of a name not known yet; an id is remembered
  // only where keep answers true for it.
  template <typename LookUp, typename Keep>
  int IdOf(std::u16string_view name, LookUp lookUp, Keep keep) {
    const size_t mix = name.size() * 31 + name.front() * 7 + name.back() + (name.size() > 1 ? name[1] * 3 : 0);
    Slot& slot = slots_[mix % slots_.size()];
    if (slot.id && slot.name == name) return slot.id;
    const int id = lookUp(name);
    if (keep(id)) {
      slot.name.assign(name);
      slot.id = id;
    }
    return id;
  }

 private:
  struct Slot {
    std::u16string name;
    int id = 0;
  };
  std::array<Slot, 256> slots_;
};

bool ContainsAsciiNoCase(std::u16string_view text, std::u16string_view lower) {
  if (lower.size() > text.size()) return false;
  for (size_t at = 0; at + lower.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < lower.size()) {
      char16_t ch = text[at + i];
      if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + (u'a' - u'A'));
      if (ch != lower[i]) break;
      ++i;
    }
    if (i == lower.size()) return true;
  }
  return false;
}

// Style text that may name a file: a url() value or an @import, also
// written with escapes.
bool StyleMayNameFiles(std::u16string_view text) {
  return text.find(u'\\') != std::u16string_view::npos || ContainsAsciiNoCase(text, u"url") ||
         ContainsAsciiNoCase(text, u"import");
}

// A comment whose words begin with "#" ("<!--#include ...", "<!-- #Begin...").
bool IsDirectiveComment(std::u16string_view text) {
  const size_t start = text.find_first_not_of(u"- \t\r\n");
  return start != std::u16string_view::npos && text[start] == u'#';
}

bool IsPlainTagName(std::u16string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char16_t ch) {
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9');
  });
}

// Follows the tokenizer's events as the parser would read them and keeps
// the references the link finder would find in the runs they build. Any
// markup whose runs depend on more than its own tag makes the scan unsure,
// which stops it.
class LinkScanContext final : public IHTMLParserContext {
 public:
  LinkScanContext(EntityEncoder* encoder, int codePage) : IHTMLParserContext(encoder), codePage_(codePage) {}

  bool Sure() const { return sure_; }
  std::vector<FoundReference> TakeReferences() { return std::move(references_); }

  bool InRawText() override { return rawTag_ != 0; }
  bool OutsideRawText() override { return rawTag_ == 0; }
  bool InServerMarkup() override { return false; }
  bool IsLiteralText() override { return rawTag_ != 0; }
  bool HasEntity(char32_t ch) override { return rawTag_ == 0 && IHTMLParserContext::HasEntity(ch); }
  bool TakesTextStretches() override { return true; }

  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  int Character(char16_t ch) override {
    if (collecting_) text_.push_back(ch);
    return ch;
  }
  bool Text(std::u16string_view text) override {
    if (collecting_) text_.append(text);
    return true;
  }
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;
  bool CDataStart() override { return Unsure(); }
  bool RestartParse() override { return Unsure(); }
  bool EndOfInput() override {
    if (rawTag_) FinishRawElement();
    return true;
  }

 private:
  struct OpenElement {
    int tag;
    bool reported;
  };

  bool Unsure() {
    sure_ = false;
    return false;
  }
  struct Attribute {
    int id;
    bool inTag;  // the value stands in the tag's text as read, else in values_
    size_t at;
    size_t length;
  };

  std::u16string_view ValueOf(const Attribute& attr) const {
    return (attr.inTag ? tagText_ : std::u16string_view(values_)).substr(attr.at, attr.length);
  }
  std::optional<std::u16string_view> Value(int attrId) const {
    for (const Attribute& attr : attrs_) {
      if (attr.id == attrId) return ValueOf(attr);
    }
    return std::nullopt;
  }
  int TagIdOf(std::u16string_view name);
  Attribute Keep(int attrId, std::u16string_view value);
  const std::optional<CString>& NameOf(int attrId);
  void Add(CString url, bool isLink, bool isDependent) { references_.push_back({std::move(url), isLink, isDependent}); }
  bool ProcessElement(bool emptyKind);
  bool ProcessAttributes(bool& handled);
  void ProcessBehaviors(int attrId, std::u16string_view value);
  bool DeclaresOtherCodePage(int attrId, std::u16string_view value) const;
  bool FinishRawElement();

  const int codePage_;
  bool sure_ = true;
  std::vector<FoundReference> references_;
  int tag_ = 0;
  std::vector<Attribute> attrs_;
  std::u16string_view tagText_;                        // the start tag read so far
  std::u16string values_;                              // the tag's values that are not its text, held
  std::vector<std::optional<CString>> attrNameTexts_;  // per built-in attribute, once asked
  std::optional<CString> otherAttrName_;
  std::u16string heldName_;
  KnownNames tagNames_;
  KnownNames attrNames_;
  bool trailer_ = false;
  bool structureSeen_[3] = {};
  std::vector<OpenElement> open_;
  int rawTag_ = 0;
  int pendingTag_ = 0;  // a SCRIPT or STYLE whose text is to be read
  bool collecting_ = false;
  std::u16string text_;
};

// Plain built-in names other than the application server's are
// remembered: the only ones a start tag takes without a further question.
// A remembered name is plain; the others are looked up without one.
int LinkScanContext::TagIdOf(std::u16string_view name) {
  if (name.empty()) return 0;
  return tagNames_.IdOf(
      name,
      [this](std::u16string_view written) {
        if (!IsPlainTagName(written)) return 0;
        heldName_.assign(written);
        const int id = TagNameToId(heldName_.c_str(), false);
        return id > 0 && IsAppServerTagId(id) ? -id : id;
      },
      [](int id) { return id > 0 && id < kBuiltInTagCount; });
}

// Nothing for an id without a name.
const std::optional<CString>& LinkScanContext::NameOf(int attrId) {
  const auto look = [attrId] {
    const char16_t* name = AttrIdToName(attrId);
    return name ? std::optional<CString>(name) : std::nullopt;
  };
  if (attrId < 0 || attrId >= kBuiltInAttrCount) {
    otherAttrName_ = look();
    return otherAttrName_;
  }
  if (attrNameTexts_.empty()) attrNameTexts_.resize(kBuiltInAttrCount);
  std::optional<CString>& known = attrNameTexts_[attrId];
  if (!known) known = look();
  return known;
}

bool LinkScanContext::StartTag(std::u16string_view name) {
  attrs_.clear();
  values_.clear();
  trailer_ = false;
  // An application server's tag comes as its id negated.
  tag_ = TagIdOf(name);
  if (tag_ <= 0) return Unsure();
  // A custom tag may be read as raw text, which only its definition tells.
  bool parsed = true;
  if (tag_ >= kBuiltInTagCount && IsKnownCustomTag(name, parsed)) return Unsure();
  return true;
}

bool LinkScanContext::DeclaresOtherCodePage(int attrId, std::u16string_view value) const {
  int codePage = -1;
  if (attrId == ATTR_CONTENT) {
    CString name;
    if (!SniffCharsetDeclaration(CString(value), name, codePage)) return false;
  } else if (attrId == ATTR_CHARSET) {
    codePage = GetEncodingTable().CodePageForName(CString(value));
  }
  return codePage > 0 && codePage != codePage_;
}

// A value as read is found again in the tag's text at its end, unless the
// parse holds other characters for it; those values are copied, held.
LinkScanContext::Attribute LinkScanContext::Keep(int attrId, std::u16string_view value) {
  const std::less<const char16_t*> before;
  const bool read =
      !before(value.data(), tagText_.data()) && !before(tagText_.data() + tagText_.size(), value.data() + value.size());
  if (read && (GetTokenizer()->ReadNoCROrNul() || (!ContainsUnit(value, u'\r') && !ContainsUnit(value, 0))))
    return {attrId, true, static_cast<size_t>(value.data() - tagText_.data()), value.size()};
  const size_t at = values_.size();
  AppendHeldText(value, values_);
  return {attrId, false, at, values_.size() - at};
}

bool LinkScanContext::SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                                   std::u16string_view rawValue, bool hasValue) {
  if (trailer_) return true;
  // Server code written into a value is the server's to read.
  if (ContainsUnit(rawValue, u'<')) return Unsure();
  const int attrId = name.empty() ? AttrNameToId(u"", false, true)
                                  : attrNames_.IdOf(
                                        name,
                                        [this](std::u16string_view written) {
                                          heldName_.clear();
                                          AppendHeldText(written, heldName_);
                                          return AttrNameToId(heldName_.c_str(), false, true);
                                        },
                                        [](int id) { return id > 0 && id < kBuiltInAttrCount; });
  // A name met again, and a name ending in a quote, begin the tag's
  // trailer: nothing after them is an attribute.
  const bool again = attrId >= 0 && std::any_of(attrs_.begin(), attrs_.end(),
                                                [attrId](const Attribute& attr) { return attr.id == attrId; });
  if (again || (!hasValue && EndsWithQuote(sourceText))) {
    trailer_ = true;
    return true;
  }
  if (attrId < 0) return Unsure();
  tagText_ = GetTokenizer()->StartTagText();
  attrs_.push_back(Keep(attrId, value));
  // A declared encoding other than the one read would change the decoding.
  if (tag_ == TAG_META && DeclaresOtherCodePage(attrId, ValueOf(attrs_.back()))) return Unsure();
  return true;
}

bool LinkScanContext::EndStartTag(std::u16string_view trailer, int flags) {
  // A tag the input ends inside is kept as written, not as an element.
  if (flags & kTagEndMissing) return Unsure();
  tagText_ = GetTokenizer()->StartTagText();
  const DWORD format = ParsingTagRules().GetTagFormat(tag_).flags;
  const bool emptyKind = (format & kTagFormatEmpty) || EndsWithSlash(trailer);
  const int slot = StructureSlot(tag_);
  if (slot >= 0) {
    // A second one gives its attributes to the first; an implied first one
    // may stand before links already found.
    if (structureSeen_[slot]) return attrs_.empty() || Unsure();
    structureSeen_[slot] = true;
  }
  if (tag_ == TAG_SELECT) {
    const auto onChange = Value(ATTR_ONCHANGE);
    if (onChange && onChange->find(u"QV_jumpMenu") != std::u16string_view::npos) return Unsure();
  }
  const size_t before = references_.size();
  pendingTag_ = 0;
  if (!ProcessElement(emptyKind)) return false;
  if (slot >= 0 && before > 0 && references_.size() != before) return Unsure();
  if (emptyKind) return !pendingTag_ || FinishRawElement();
  open_.push_back({tag_, references_.size() != before});
  if (format & kTagFormatRawText) {
    rawTag_ = tag_;
    collecting_ = pendingTag_ != 0;
    text_.clear();
  } else if (pendingTag_) {
    return FinishRawElement();
  }
  return true;
}

bool LinkScanContext::ProcessElement(bool emptyKind) {
  const auto style = Value(ATTR_STYLE);
  bool handled = false;
  if (UrlAttributeTable::Get().TagHasURLAttributes(tag_) || (style && !style->empty())) {
    if (!ProcessAttributes(handled)) return false;
  }
  if (handled) return true;
  switch (tag_) {
    case TAG_META: {
      const auto equiv = Value(ATTR_HTTP_EQUIV);
      if (!emptyKind || !equiv || CString(*equiv).CompareNoCase(u"refresh") != 0) return true;
      const auto content = Value(ATTR_CONTENT);
      const CString text = content ? CString(*content) : CString();
      const int urlAt = FindRefreshURL(text);
      if (urlAt >= 0) Add(text.Mid(urlAt), true, true);
      return true;
    }
    case TAG_PARAM: {
      const auto name = Value(ATTR_NAME);
      const auto value = Value(ATTR_VALUE);
      if (name && value && IsMovieParamName(CString(*name))) Add(CString(*value), false, true);
      return true;
    }
    case TAG_SCRIPT:
      if (GetLinkFinderServices().findBehaviorURLsInScript) pendingTag_ = TAG_SCRIPT;
      return true;
    case TAG_STYLE: pendingTag_ = TAG_STYLE; return true;
    // Jump menus make the scan unsure at their SELECT; the listed
    // attributes belong to tags of the tag library.
    default: return true;
  }
}

bool LinkScanContext::ProcessAttributes(bool& handled) {
  UrlAttributeTable& table = UrlAttributeTable::Get();
  for (const Attribute& attr : attrs_) {
    const int attrId = attr.id;
    const std::u16string_view value = ValueOf(attr);
    bool isLink = false, isDependent = false;
    if (table.GetAttrKind(tag_, attrId, nullptr, isLink, isDependent)) {
      CString url(value);
      url.Trim();
      Add(std::move(url), isLink, isDependent);
      handled = true;
    } else if (attrId == ATTR_STYLE) {
      if (StyleMayNameFiles(value)) return Unsure();
      // With or without its parsed declarations the attribute names
      // nothing, as long as the behaviours find nothing in it either.
      const size_t before = references_.size();
      ProcessBehaviors(attrId, value);
      if (references_.size() != before) return Unsure();
    } else {
      ProcessBehaviors(attrId, value);
    }
  }
  return true;
}

void LinkScanContext::ProcessBehaviors(int attrId, std::u16string_view value) {
  const auto find = GetLinkFinderServices().findBehaviorURLsInAttribute;
  if (!find) return;
  const std::optional<CString>& name = NameOf(attrId);
  if (!name) return;
  CString rewritten;
  find(
      *name, CString(value),
      [this](const CString& url, int kind, CString&) {
        if (kind >= 0 && kind <= 2) Add(url, kind != 1, kind != 0);
        return false;
      },
      rewritten);
}

bool LinkScanContext::FinishRawElement() {
  const int tag = pendingTag_;
  rawTag_ = 0;
  pendingTag_ = 0;
  collecting_ = false;
  if (tag == TAG_STYLE) return !StyleMayNameFiles(text_) || Unsure();
  if (tag != TAG_SCRIPT) return true;
  // The behaviours read script text with CR LF line ends.
  CString text(HeldForm(text_));
  text.Replace(u"\n", u"\r\n");
  CString rewritten;
  GetLinkFinderServices().findBehaviorURLsInScript(
      text,
      [this](const CString& url, int kind, CString&) {
        if (kind >= 0 && kind <= 2) Add(url, kind != 1, kind != 0);
        return false;
      },
      rewritten);
  return true;
}

bool LinkScanContext::EndTag(std::u16string_view name) {
  tag_ = TagIdOf(name);
  return true;
}

bool LinkScanContext::EndEndTag(std::u16string_view, int flags) {
  if (flags & kTagEndMissing) return Unsure();
  if (rawTag_ && tag_ == rawTag_ && !FinishRawElement()) return false;
  // The element it ends: the innermost of its tag, not past one that
  // bounds end tags.
  const HTMLTagRules& rules = ParsingTagRules();
  size_t at = open_.size();
  bool found = false;
  while (at > 0 && !found) {
    --at;
    found = open_[at].tag == tag_;
    if (!found && rules.IsBoundaryTag(open_[at].tag) && !rules.IsEndTagOptional(open_[at].tag)) break;
  }
  if (!found) return true;
  // Character elements that a character end tag closes from outside are
  // opened again after it by the parse: a link of theirs would come twice.
  std::vector<OpenElement> reopened;
  for (size_t i = at + 1; i < open_.size(); ++i) {
    const OpenElement& inside = open_[i];
    if (!IsCharacterTag(tag_) || !IsCharacterTag(inside.tag) || rules.IsEndTagOptional(inside.tag)) continue;
    if (inside.reported) return Unsure();
    reopened.push_back(inside);
  }
  open_.resize(at);
  open_.insert(open_.end(), reopened.begin(), reopened.end());
  return true;
}

bool LinkScanContext::Directive(int type, std::u16string_view text, int, bool unclosed) {
  if (type == kDirectiveDeclaration) {
    // Include, library-item and template comments become runs of their own.
    if (unclosed || IsDirectiveComment(text) || ScanTemplateComment(text).tagId) return Unsure();
    return true;
  }
  // Server code in the text is kept as it stands, or as a locked region
  // whose own markup is searched for template includes only.
  if (type == kDirectiveDeclarationAlt || collecting_ || ContainsAsciiNoCase(text, u"bqinclude")) return Unsure();
  if (type != kDirectiveProcessingInstruction) return true;
  if (text.find(u"encoding=") != std::u16string_view::npos) {
    CString name;
    int codePage = -1;
    if (SniffXmlDeclEncoding(CString(text), name, codePage) && codePage > 0 && codePage != codePage_) return Unsure();
  }
  return true;
}

bool HasMarkupExtension(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  if (dot < 0 || dot < slash) return false;
  const CString extension = path.Mid(dot + 1);
  return extension.CompareNoCase(u"htm") == 0 || extension.CompareNoCase(u"html") == 0;
}

using References = std::shared_ptr<const std::vector<FoundReference>>;

// While scans are shared a page is known by its bytes and by what else
// decides how they read as text: the encoding that detection falls back on.
struct PageKey {
  TextDigest::Value digest;
  int fallbackEncoding = 0;
  bool operator==(const PageKey&) const = default;
};

// The answer of the last scan made while a PageLinkScanSharing lives.
class SharedScan {
 public:
  static SharedScan& Get() {
    static SharedScan shared;
    return shared;
  }

  void Enter() {
    std::lock_guard hold(lock_);
    ++scopes_;
  }
  void Leave() {
    std::lock_guard hold(lock_);
    if (--scopes_ == 0) {
      held_ = false;
      references_ = nullptr;
    }
  }
  bool Active() {
    std::lock_guard hold(lock_);
    return scopes_ > 0;
  }
  // Whether the page's last answer is known; sure and references are then
  // that answer. The behaviours read links too: they must be the same ones.
  bool Answer(const PageKey& key, bool& sure, References& references) {
    std::lock_guard hold(lock_);
    if (!held_ || key_ != key || services_ != CurrentServices()) return false;
    sure = sure_;
    references = references_;
    return true;
  }
  void Keep(const PageKey& key, bool sure, const References& references) {
    std::lock_guard hold(lock_);
    if (scopes_ == 0) return;
    held_ = true;
    key_ = key;
    services_ = CurrentServices();
    sure_ = sure;
    references_ = sure ? references : nullptr;
  }

 private:
  using Services = std::pair<decltype(LinkFinderServices::findBehaviorURLsInAttribute),
                             decltype(LinkFinderServices::findBehaviorURLsInScript)>;
  static Services CurrentServices() {
    const LinkFinderServices& services = GetLinkFinderServices();
    return {services.findBehaviorURLsInAttribute, services.findBehaviorURLsInScript};
  }

  std::mutex lock_;
  int scopes_ = 0;
  bool held_ = false;
  PageKey key_;
  Services services_{};
  bool sure_ = false;
  References references_;
};

// The key of the file's bytes as they are now; false when they cannot be
// read to their end.
bool KeyOfFile(const CString& path, PageKey& key) {
  constexpr UINT kPiece = 1 << 20;
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return false;
  TextDigest digest;
  try {
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    while (const UINT got = file.Read(buffer.get(), kPiece)) digest.Add(std::string_view(buffer.get(), got));
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
  key = {digest.Finish(), GetEncodingTable().GetDefaultEncoding()};
  return true;
}

// The file's size and last write to the file system's finest tick, which a
// change of its bytes moves.
struct ScannedFileStamp {
  ULONGLONG written = 0;
  ULONGLONG size = 0;
  bool operator==(const ScannedFileStamp&) const = default;
};

std::optional<ScannedFileStamp> ScannedStampOf(const CString& path) {
  // A name with wildcards would be a listing's mask, not this file.
  if (path.FindOneOf(u"*?") >= 0) return std::nullopt;
  WIN32_FIND_DATA found;
  const HANDLE find = FindFirstFile(path, &found);
  if (find == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(find);
  return ScannedFileStamp{pl::FileTimeValue(found.ftLastWriteTime),
                          (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow};
}

bool TellReferences(const std::vector<FoundReference>& references, LinkFinderObserver& observer) {
  // Observers place each link in its site; a page's links share a few folders.
  pl::WithinScanCache folders;
  for (const FoundReference& found : references) {
    CString newUrl;
    if (observer.FoundLink(found.url, CString(), found.isLink, found.isDependent, newUrl) & LINK_STOP) break;
  }
  return true;
}

}  // namespace

PageLinkScanSharing::PageLinkScanSharing() { SharedScan::Get().Enter(); }
PageLinkScanSharing::~PageLinkScanSharing() { SharedScan::Get().Leave(); }

bool ScanPageFileLinks(const CString& path, LinkFinderObserver& observer) {
  if (!HasMarkupExtension(path)) return false;
  // Read apart from the text, the bytes tell a copy of the page scanned
  // last without its text being decoded again.
  SharedScan& shared = SharedScan::Get();
  std::optional<PageKey> key;
  const std::optional<ScannedFileStamp> stamp = shared.Active() ? ScannedStampOf(path) : std::nullopt;
  if (PageKey read; stamp && KeyOfFile(path, read)) {
    key = read;
    bool sure = false;
    References references;
    if (shared.Answer(read, sure, references)) return sure && TellReferences(*references, observer);
  }

  TempCorvelDoc reader;
  PageFileText page;
  int codePage = -1;
  if (!reader.ReadPageText(path, page, codePage)) return false;
  const std::u16string_view prolog = page.stream ? page.stream->Prolog() : page.text.View();
  CString doctype;
  if (reader.SniffXMLDoctype(prolog, doctype) && doctype.Find(u"XHTML") < 0) return false;

  EntityEncoder encoder(nullptr, codePage);
  LinkScanContext context(&encoder, codePage);
  MarkupTextSource whole(page.text.View());
  if (page.stream) {
    context.SetTextSource(page.stream.get());
  } else {
    context.SetTextSource(&whole);
  }
  const int result = MarkupTokenizer(&context, MarkupTokenizer::kFlagServerMarkup).Run();
  context.SetTextSource(static_cast<MarkupTextSource*>(nullptr));
  const bool sure = context.Sure() && result == MarkupTokenizer::kDone;
  const bool failed = page.stream && page.stream->Failed();
  const References references = std::make_shared<const std::vector<FoundReference>>(context.TakeReferences());
  // The answer belongs to the bytes read first only while the file stayed
  // as it was.
  if (key && !failed && (sure || !context.Sure()) && ScannedStampOf(path) == stamp) shared.Keep(*key, sure, references);
  if (!sure || failed) return false;
  return TellReferences(*references, observer);
}
