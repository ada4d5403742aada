#include "engine/document/commands/page_link_scan.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/document/commands/url_attribute_table.h"
#include "engine/document/files/page_file_text.h"
#include "engine/document/files/temp_corvel_doc.h"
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
#include "platform/fs/path_within.h"

namespace {

struct FoundReference {
  CString url;
  bool isLink;
  bool isDependent;
};

// Values are held as the parser holds them: line ends as LF, NUL as U+FFFD.
std::u16string HeldForm(std::u16string_view text) {
  std::u16string held;
  held.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (ch == u'\r') {
      held.push_back(u'\n');
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      held.push_back(ch == 0 ? u'\uFFFD' : ch);
    }
  }
  return held;
}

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
  const std::vector<FoundReference>& References() const { return references_; }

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
  const std::u16string* Value(int attrId) const {
    for (const auto& [id, value] : attrs_) {
      if (id == attrId) return &value;
    }
    return nullptr;
  }
  void Add(const CString& url, bool isLink, bool isDependent) { references_.push_back({url, isLink, isDependent}); }
  bool ProcessElement(bool emptyKind);
  bool ProcessAttributes(bool& handled);
  void ProcessBehaviors(int attrId, const std::u16string& value);
  bool DeclaresOtherCodePage(int attrId, const std::u16string& value) const;
  bool FinishRawElement();

  const int codePage_;
  bool sure_ = true;
  std::vector<FoundReference> references_;
  int tag_ = 0;
  std::vector<std::pair<int, std::u16string>> attrs_;
  bool trailer_ = false;
  bool structureSeen_[3] = {};
  std::vector<OpenElement> open_;
  int rawTag_ = 0;
  int pendingTag_ = 0;  // a SCRIPT or STYLE whose text is to be read
  bool collecting_ = false;
  std::u16string text_;
};

bool LinkScanContext::StartTag(std::u16string_view name) {
  attrs_.clear();
  trailer_ = false;
  tag_ = 0;
  if (!IsPlainTagName(name)) return Unsure();
  const std::u16string key(name);
  tag_ = TagNameToId(key.c_str(), false);
  if (tag_ <= 0 || IsAppServerTagId(tag_)) return Unsure();
  // A custom tag may be read as raw text, which only its definition tells.
  bool parsed = true;
  if (tag_ >= kBuiltInTagCount && IsKnownCustomTag(name, parsed)) return Unsure();
  return true;
}

bool LinkScanContext::DeclaresOtherCodePage(int attrId, const std::u16string& value) const {
  int codePage = -1;
  if (attrId == ATTR_CONTENT) {
    CString name;
    if (!SniffCharsetDeclaration(CString(value), name, codePage)) return false;
  } else if (attrId == ATTR_CHARSET) {
    codePage = GetEncodingTable().CodePageForName(CString(value));
  }
  return codePage > 0 && codePage != codePage_;
}

bool LinkScanContext::SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                                   std::u16string_view rawValue, bool hasValue) {
  if (trailer_) return true;
  // Server code written into a value is the server's to read.
  if (rawValue.find(u'<') != std::u16string_view::npos) return Unsure();
  const std::u16string key = HeldForm(name);
  const int attrId = AttrNameToId(key.c_str(), false, true);
  // A name met again, and a name ending in a quote, begin the tag's
  // trailer: nothing after them is an attribute.
  const bool again = attrId >= 0 && std::any_of(attrs_.begin(), attrs_.end(),
                                                [attrId](const auto& attr) { return attr.first == attrId; });
  if (again || (!hasValue && EndsWithQuote(sourceText))) {
    trailer_ = true;
    return true;
  }
  if (attrId < 0) return Unsure();
  attrs_.emplace_back(attrId, HeldForm(value));
  // A declared encoding other than the one read would change the decoding.
  if (tag_ == TAG_META && DeclaresOtherCodePage(attrId, attrs_.back().second)) return Unsure();
  return true;
}

bool LinkScanContext::EndStartTag(std::u16string_view trailer, int flags) {
  // A tag the input ends inside is kept as written, not as an element.
  if (flags & kTagEndMissing) return Unsure();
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
    const std::u16string* onChange = Value(ATTR_ONCHANGE);
    if (onChange && onChange->find(u"QV_jumpMenu") != std::u16string::npos) return Unsure();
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
  UrlAttributeTable& table = UrlAttributeTable::Get();
  const std::u16string* style = Value(ATTR_STYLE);
  bool handled = false;
  if (table.TagHasURLAttributes(tag_) || (style && !style->empty())) {
    if (!ProcessAttributes(handled)) return false;
  }
  if (handled) return true;
  switch (tag_) {
    case TAG_META: {
      const std::u16string* equiv = Value(ATTR_HTTP_EQUIV);
      if (!emptyKind || !equiv || CString(*equiv).CompareNoCase(u"refresh") != 0) return true;
      const std::u16string* content = Value(ATTR_CONTENT);
      const CString text = content ? CString(*content) : CString();
      const int urlAt = FindRefreshURL(text);
      if (urlAt >= 0) Add(text.Mid(urlAt), true, true);
      return true;
    }
    case TAG_PARAM: {
      const std::u16string* name = Value(ATTR_NAME);
      const std::u16string* value = Value(ATTR_VALUE);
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
  for (const auto& [attrId, value] : attrs_) {
    bool isLink = false, isDependent = false;
    if (table.GetAttrKind(tag_, attrId, nullptr, isLink, isDependent)) {
      CString url(value);
      url.Trim();
      Add(url, isLink, isDependent);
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

void LinkScanContext::ProcessBehaviors(int attrId, const std::u16string& value) {
  const auto find = GetLinkFinderServices().findBehaviorURLsInAttribute;
  const char16_t* name = AttrIdToName(attrId);
  if (!find || !name) return;
  CString rewritten;
  find(
      CString(name), CString(value),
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
  tag_ = 0;
  if (!IsPlainTagName(name)) return true;
  const std::u16string key(name);
  tag_ = TagNameToId(key.c_str(), false);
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

}  // namespace

bool ScanPageFileLinks(const CString& path, LinkFinderObserver& observer) {
  if (!HasMarkupExtension(path)) return false;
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
  if (!context.Sure() || result != MarkupTokenizer::kDone || (page.stream && page.stream->Failed())) return false;

  // Observers place each link in its site; a page's links share a few folders.
  pl::WithinScanCache folders;
  for (const FoundReference& found : context.References()) {
    CString newUrl;
    if (observer.FoundLink(found.url, CString(), found.isLink, found.isDependent, newUrl) & LINK_STOP) break;
  }
  return true;
}
