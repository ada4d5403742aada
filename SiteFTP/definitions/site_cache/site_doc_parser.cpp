/*
 * Drives the markup tokenizer over one page and turns its callbacks into calls on an Examiner.
 * ParseFile and ParseText settle the encoding and hand the text to Run, which clears the state of
 * the page before and starts the tokenizer. StartTag sets up the state of a tag, SetAttribute
 * reports what can be judged at once, and EndStartTag handles values that depend on a sibling
 * attribute. Title, style and script contents gather until EndTag. Links go out through Report,
 * which asks Locate for their place, so the text passed in must stay alive and unchanged during
 * the run.
 */
#include "SiteFTP/definitions/site_cache/site_doc_parser.h"

#include <cwctype>

#include "SiteFTP/definitions/files/xml_copies.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/document/commands/url_attribute_table.h"
#include "engine/markup/parser/doc_encoding_parse_context.h"
#include "engine/markup/parser/template_comment.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "foundation/files/tl_file.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "platform/base/strings/chartype.h"

namespace {

// These elements nest, so StartTag and EndTag count them in serverDepth_, and InServerMarkup holds
// until the outermost one is closed.
bool IsServerOutputTag(std::u16string_view name) {
  return pl::CompareNoCase(name, u"bqoutput") == 0 || pl::CompareNoCase(name, u"bqmail") == 0;
}

// The first quoted value after white space: 'x' or "x"; empty without its
// closing quote.
CString FirstQuotedValue(std::u16string_view rest) {
  size_t at = 0;
  while (at < rest.size() && std::iswspace(rest[at])) ++at;
  TemplateCommentAttribute value{};
  if (!ReadQuotedValue(rest, &at, &value)) return CString();
  // The two ends are offsets into rest and leave out the quotes, so a rest of '
  // "/Library/nav.lbi"' gives /Library/nav.lbi.
  return CString(rest.substr(value.valueStart, value.valueEnd - value.valueStart));
}

}  // namespace

// The parser keeps a reference to the encoder and its base a pointer, so the encoder must outlive
// the parser. Parsing also changes the code page set in it.
SiteDocParser::SiteDocParser(EntityEncoder& encoder) : IHTMLParserContext(&encoder), encoder_(encoder) {
  SetOptions(1);
}

SiteDocParser::~SiteDocParser() = default;

// A file that cannot be read returns before the encoder or the examiner is touched, so the caller
// gets no SetEncoding call for it. The encoding is set ahead of Run because GetCodePage answers
// from the encoder during the parse.
bool SiteDocParser::ParseFile(const CString& path, int mode, Examiner* examiner) {
  CString text;
  int codePage = -1;
  bool hasBOM = false;
  if (!ReadTextFileEx(path, text, codePage, hasBOM)) return false;
  encoder_.SetCodePage(codePage);
  if (examiner) examiner->SetEncoding(codePage);
  Run(text, mode, examiner);
  return true;
}

void SiteDocParser::ParseText(const CString& text, int mode, Examiner* examiner) {
  bool declared = false;
  int encoding = DocEncodingParseContext(&encoder_).DetectTextEncoding(text.View(), declared);
  // A result of zero or less leaves the encoder's code page as it was, while the examiner still
  // receives the number.
  if (encoding > 0) encoder_.SetCodePage(encoding);
  if (examiner) examiner->SetEncoding(encoding);
  Run(text, mode, examiner);
}

// One parser reads many pages, so whatever an unclosed element or menu left behind is cleared
// first. Text gathered from one page would otherwise turn up in the reports of the next.
void SiteDocParser::Run(const CString& text, int mode, Examiner* examiner) {
  examiner_ = examiner;
  mode_ = mode;
  rawDepth_ = serverDepth_ = currentTag_ = 0;
  collectingTitle_ = collectingStyle_ = collectingScript_ = false;
  tagHasLinks_ = tagHasColors_ = tagInfoValid_ = paramIsMovie_ = paramIsColor_ = isRefresh_ = inJumpMenu_ = false;
  title_.Empty();
  styleText_.Empty();
  scriptText_.Empty();
  paramType_.Empty();
  paramValue_.Empty();
  refreshUrl_.Empty();
  source_ = text.View();
  // Locate knows a text by its address, and a new page may lie where the last one did. Without
  // this reset it could start its search in the middle of the new text.
  searched_ = nullptr;
  searchedTo_ = 0;
  contentsStart_ = -1;
  MarkupTextSource source(text.View());
  SetTextSource(&source);
  MarkupTokenizer(this, MarkupTokenizer::kFlagServerMarkup).Run();
  // The text source is a local object and source_ only views the caller's text, so both are let go
  // before they can dangle.
  SetTextSource(static_cast<MarkupTextSource*>(nullptr));
  source_ = {};
}

// The attribute name and the span are members so that the examiner can ask for them from inside
// FoundLink. They are emptied right after the call and mean nothing outside it.
void SiteDocParser::Report(const CString& url, bool isLink, const CString& attributeName, std::u16string_view written) {
  if (!examiner_) return;
  attributeName_ = attributeName;
  linkSpan_ = Locate(url, written);
  examiner_->FoundLink(url, isLink, 0);
  attributeName_.Empty();
  linkSpan_ = SiteLinkSpan();
}

SiteLinkSpan SiteDocParser::Locate(const CString& url, std::u16string_view written) {
  SiteLinkSpan span;
  const char16_t* begin = source_.data();
  // The offset comes from subtracting pointers, which needs written to be a piece of source_. A
  // text from anywhere else, or an empty one, gives the default span with start -1.
  if (url.IsEmpty() || written.empty() || written.data() < begin ||
      written.data() + written.size() > begin + source_.size()) {
    return span;
  }
  // The search goes on behind the last link found in the same text, so a repeated address gets its
  // own place. In "url(a.gif) url(a.gif)" the first is found at 4 and ends at 9, and the second,
  // searched from 9, is found at 15.
  const size_t from = written.data() == searched_ ? searchedTo_ : 0;
  size_t at = written.find(url.View(), from);
  CString escaped;
  // Addresses may reach here already unescaped. For "a.asp?x=1&y=2" written as "a.asp?x=1&amp;y=2"
  // the plain search fails, the second one matches, and the span gets the written length of 17
  // instead of 13.
  if (at == std::u16string_view::npos && url.Find(u'&') >= 0) {
    escaped = url;
    escaped.Replace(u"&", u"&amp;");
    at = written.find(escaped.View(), from);
    span.escapedAmps = at != std::u16string_view::npos;
  }
  // A miss leaves searched_ and searchedTo_ alone, so the next link of this text is still looked
  // for from the last hit.
  if (at == std::u16string_view::npos) return span;
  span.start = static_cast<int>(written.data() - begin + at);
  span.length = span.escapedAmps ? escaped.GetLength() : url.GetLength();
  searched_ = written.data();
  searchedTo_ = at + static_cast<size_t>(span.length);
  return span;
}

// The contents were gathered one character at a time, so they are compared with the stretch of
// source of the same length. If they differ, offsets in one would be wrong in the other; the empty
// view then makes Locate report start -1.
std::u16string_view SiteDocParser::ContentsAsWritten(const CString& collected) const {
  const size_t length = static_cast<size_t>(collected.GetLength());
  if (contentsStart_ < 0 || static_cast<size_t>(contentsStart_) + length > source_.size()) return {};
  const std::u16string_view written = source_.substr(static_cast<size_t>(contentsStart_), length);
  return written == collected.View() ? written : std::u16string_view();
}

bool SiteDocParser::InServerMarkup() { return IsAppServerTagId(currentTag_) || serverDepth_ > 0; }

int SiteDocParser::GetCodePage() { return encoder_.GetCodePage(); }

// The three entity lookups below pass to the base class only while the title is the current tag.
// Elsewhere they answer that there is no such entity.
bool SiteDocParser::TitleEntities() const { return currentTag_ == TAG_TITLE; }

bool SiteDocParser::HasEntity(char32_t ch) { return TitleEntities() && IHTMLParserContext::HasEntity(ch); }

bool SiteDocParser::LookupEntityByName(std::u16string_view name, EntityMatch& match) {
  return TitleEntities() && IHTMLParserContext::LookupEntityByName(name, match);
}

char32_t SiteDocParser::LookupEntityByCode(char32_t code) {
  return TitleEntities() ? IHTMLParserContext::LookupEntityByCode(code) : 0;
}

// Works out the tag's id first, since the entity lookups, SetAttribute and EndStartTag all depend
// on currentTag_. Collecting starts only for the kinds of report the mode asks for, but the raw
// and server depths are counted in each mode because the tokenizer asks for them.
bool SiteDocParser::StartTag(std::u16string_view name) {
  currentTag_ = TagNameToId(CString(name), false);
  if (currentTag_ == TAG_SCRIPT || currentTag_ == TAG_STYLE) {
    ++rawDepth_;
  } else if (IsServerOutputTag(name)) {
    ++serverDepth_;
  } else if (currentTag_ == TAG_TITLE && (mode_ & kSiteParseTitle)) {
    title_.Empty();
    collectingTitle_ = true;
  }
  if (currentTag_ == TAG_STYLE && (mode_ & kSiteParseLinks)) {
    styleText_.Empty();
    collectingStyle_ = true;
  }
  if (currentTag_ == TAG_SCRIPT && (mode_ & kSiteParseLinks)) {
    scriptText_.Empty();
    collectingScript_ = true;
  }
  // State of a single tag starts afresh here. inJumpMenu_ is left out on purpose of this list: it
  // is set by a SELECT and must still hold for the OPTION tags that follow.
  tagHasLinks_ = tagHasColors_ = tagInfoValid_ = paramIsMovie_ = paramIsColor_ = isRefresh_ = false;
  paramType_.Empty();
  paramValue_.Empty();
  refreshUrl_.Empty();
  paramValueWritten_ = refreshWritten_ = {};
  return true;
}

bool SiteDocParser::SetAttribute(std::u16string_view nameView, std::u16string_view valueView, std::u16string_view,
                                 std::u16string_view written, bool) {
  if (nameView.empty() || valueView.empty() || !(mode_ & kSiteParseLinks)) return true;
  const CString name(nameView);
  const CString value(valueView);
  UrlAttributeTable& table = UrlAttributeTable::Get();
  // The table lookups depend on the tag alone, so the first attribute with a value makes them and
  // the rest of the tag reuses the answers.
  if (!tagInfoValid_) {
    tagHasLinks_ = table.TagHasURLAttributes(currentTag_);
    tagHasColors_ = ColorAttributeMap::HasTag(currentTag_);
    tagInfoValid_ = true;
  }
  const int attrId = AttrNameToId(name, false, false);
  // A template parameter's value waits for its type, read at the tag's end.
  const bool templateParam = currentTag_ == TAG_QVTEMPLATE_PARAM || currentTag_ == TAG_QVTINSTANCE_PARAM;
  bool isLink = false, isDependent = false;
  // Tags without link or colour attributes of their own can still carry a reference under special
  // conditions. A style attribute is let past because it may stand on any tag.
  if (!tagHasLinks_ && !tagHasColors_ && attrId != ATTR_STYLE) {
    if (currentTag_ == TAG_PARAM) {
      // Name and value may come in either order, so both are only noted here and EndStartTag puts
      // them together. The META branch does the same with http-equiv and content.
      if (attrId == ATTR_NAME && IsMovieParamName(value)) paramIsMovie_ = true;
      if (attrId == ATTR_NAME && ColorAttributeMap::IsBgColorName(value)) paramIsColor_ = true;
      if (attrId == ATTR_VALUE) {
        paramValue_ = value;
        paramValueWritten_ = written;
      }
    } else if (currentTag_ == TAG_META) {
      if (attrId == ATTR_HTTP_EQUIV && value.CompareNoCase(u"REFRESH") == 0) isRefresh_ = true;
      if (attrId == ATTR_CONTENT) {
        // For "0;URL=next.html" the address starts at 6, which leaves "next.html".
        const int at = FindRefreshURL(value);
        refreshUrl_ = at < 0 ? CString() : value.Mid(at);
        refreshWritten_ = written;
      }
    } else if (currentTag_ == TAG_SELECT) {
      if (attrId == ATTR_ONCHANGE && value.Find(u"QV_jumpMenu") >= 0) inJumpMenu_ = true;
    } else if (currentTag_ == TAG_OPTION && inJumpMenu_ && attrId == ATTR_VALUE) {
      Report(value, true, name, written);
    }
  } else if (!(templateParam && attrId == ATTR_VALUE) &&
             table.GetAttrKind(currentTag_, attrId, nullptr, isLink, isDependent)) {
    // The first test that fits wins: link, colour, style, then event attributes whose name begins
    // with "on" and has at least one more letter.
    Report(value, isLink, name, written);
  } else if (ColorAttributeMap::HasAttribute(currentTag_, attrId)) {
    if (examiner_) examiner_->FoundColor(value);
  } else if (attrId == ATTR_STYLE) {
    ReportStyleText(value, true, written);
  } else if (name.GetLength() > 2 && name.Left(2).CompareNoCase(u"on") == 0) {
    ReportBehaviors(name, value, false, written);
  }
  // These names, and the type "URL" in EndStartTag, are compared with case, so a parameter of type
  // "url" is not reported as a link.
  if (templateParam) {
    if (name == u"value") {
      paramValue_ = value;
      paramValueWritten_ = written;
    }
    if (name == u"type") paramType_ = value;
  }
  // Stands apart from the chain above so that an anchor with both name and href reports both, in
  // the order they are written.
  if ((currentTag_ == TAG_A || currentTag_ == TAG_MAP) && attrId == ATTR_NAME && examiner_) {
    examiner_->FoundName(value);
  }
  return true;
}

// The contents of a STYLE or SCRIPT begin where the tokenizer stands now, and ContentsAsWritten
// needs that offset at the end tag. All attributes of the tag have been seen, so the values held
// back can be judged.
bool SiteDocParser::EndStartTag(std::u16string_view, int) {
  if ((currentTag_ == TAG_STYLE || currentTag_ == TAG_SCRIPT) && GetTokenizer()) {
    contentsStart_ = GetTokenizer()->GetPosition();
  }
  if (!examiner_) return true;
  if (paramIsMovie_) Report(paramValue_, false, u"value", paramValueWritten_);
  if (paramIsColor_) examiner_->FoundColor(paramValue_);
  if ((currentTag_ == TAG_QVTEMPLATE_PARAM || currentTag_ == TAG_QVTINSTANCE_PARAM) && !paramValue_.IsEmpty() &&
      paramType_ == u"URL") {
    Report(paramValue_, true, u"value", paramValueWritten_);
  }
  if (isRefresh_) Report(refreshUrl_, true, u"content", refreshWritten_);
  return true;
}

// Clearing currentTag_ at the matching end tag also switches entity lookup off again after a
// title. Gathered contents are reported here, so an element that is never closed reports none.
bool SiteDocParser::EndTag(std::u16string_view name) {
  const int tag = TagNameToId(CString(name), false);
  if (tag == currentTag_) currentTag_ = 0;
  if (examiner_) {
    if (tag == TAG_TITLE && collectingTitle_) {
      examiner_->FoundTitle(title_, title_.GetLength());
      title_.Empty();
      collectingTitle_ = false;
    } else if (tag == TAG_STYLE && collectingStyle_) {
      ReportStyleText(styleText_, false, ContentsAsWritten(styleText_));
      collectingStyle_ = false;
    } else if (tag == TAG_SCRIPT && collectingScript_) {
      ReportBehaviors(CString(), scriptText_, true, ContentsAsWritten(scriptText_));
      collectingScript_ = false;
    }
  }
  if (tag == TAG_SCRIPT || tag == TAG_STYLE) {
    // A stray end tag must not take the depth below zero, or the next real element would count as
    // outside raw text.
    if (rawDepth_ > 0) --rawDepth_;
  } else if (tag == TAG_SELECT) {
    inJumpMenu_ = false;
  } else if (IsServerOutputTag(name) && serverDepth_ > 0) {
    --serverDepth_;
  }
  return true;
}

int SiteDocParser::Character(char16_t ch) {
  if (collectingTitle_) {
    title_ += ch;
  } else if (collectingStyle_) {
    styleText_ += ch;
  } else if (collectingScript_) {
    scriptText_ += ch;
  }
  return ch;
}

// Runs of text add to the title only; style and script contents are gathered in Character.
bool SiteDocParser::Text(std::u16string_view text) {
  if (collectingTitle_) title_ += text;
  return true;
}

// The collectors call back through FoundLink and OnColor, which are not told the source text, so
// it is kept in styleWritten_ first. Links are collected before colours and come out in that
// order. Text that does not parse reports nothing.
void SiteDocParser::ReportStyleText(const CString& text, bool declarations, std::u16string_view written) {
  styleWritten_ = written;
  StyleParser::UnderConstructionStack stack(text);
  bool changed = false;
  if (declarations) {
    std::unique_ptr<DeclarationList> list;
    if (!StyleParser::ParseDeclarationList(stack, list) || !list) return;
    CollectDeclarationURLLinks(list.get(), this, nullptr, changed);
    colorFinder_.ScanDeclarations(list.get(), this);
    return;
  }
  std::unique_ptr<StyleSheet> sheet;
  if (!StyleParser::ParseStyleSheet(stack, sheet) || !sheet) return;
  CollectCSSURLLinks(sheet.get(), this, nullptr, changed);
  colorFinder_.ScanStyleSheet(sheet.get(), this);
}

void SiteDocParser::ReportBehaviors(const CString& name, const CString& value, bool inScript,
                                    std::u16string_view written) {
  const LinkFinderServices& services = GetLinkFinderServices();
  const BehaviorURLCallback report = [this, &name, written](const CString& url, int kind, CString&) {
    // Kinds 0 and 2 count as navigational, 1 does not, and other kinds are passed over.
    if (kind >= 0 && kind <= 2) Report(url, kind != 1, name, written);
    return false;
  };
  CString unused;
  if (inScript && services.findBehaviorURLsInScript) services.findBehaviorURLsInScript(value, report, unused);
  if (!inScript && services.findBehaviorURLsInAttribute) {
    services.findBehaviorURLsInAttribute(name, value, report, unused);
  }
}

// An include is tried first and counts as navigational, with the whole directive as the text to
// search. Only a declaration is then examined for template and library comments.
bool SiteDocParser::Directive(int type, std::u16string_view text, int, bool) {
  const CString comment(text);
  CString target;
  bool isVirtual = false;
  if (ParseSSIIncludeComment(type == kDirectiveDeclaration ? u"!" : u"%", comment) &&
      GetSSIIncludeTarget(comment, target, isVirtual)) {
    Report(target, true, CString(), text);
    return true;
  }
  if (type == kDirectiveDeclaration) ReportCommentReference(text);
  return true;
}

// Skips the leading hyphens and white space, then takes an optional # and the letters and digits
// after it as the keyword. In '-- #BeginTemplate "x"' the keyword runs from 3 to 17, and the
// quoted value is read from there.
void SiteDocParser::ReportCommentReference(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == u'-' || std::iswspace(text[at]))) ++at;
  const size_t keywordStart = at;
  if (at < text.size() && text[at] == u'#') ++at;
  while (at < text.size() && std::iswalnum(text[at])) ++at;
  const std::u16string_view keyword = text.substr(keywordStart, at - keywordStart);
  CString reference;
  if (pl::CompareNoCase(keyword, u"#BeginLibraryItem") == 0 || pl::CompareNoCase(keyword, u"#BeginTemplate") == 0) {
    reference = FirstQuotedValue(text.substr(at));
  } else if ((keyword.starts_with(u"#") ? keyword.substr(1) : keyword).starts_with(u"InstanceBegin")) {
    const TemplateCommentScan scan = ScanTemplateComment(text);
    for (const TemplateCommentAttribute& attribute : scan.attributes) {
      if (text.substr(attribute.nameStart, attribute.nameEnd - attribute.nameStart) != u"template") continue;
      // The value is unescaped, so "/Templates/t&amp;u.dwt" is reported as "/Templates/t&u.dwt",
      // and Locate finds it again by its escaped form. If the attribute occurs twice, the last one
      // counts.
      reference =
          XMLUnescapedCopy(CString(text.substr(attribute.valueStart, attribute.valueEnd - attribute.valueStart)));
    }
  }
  if (!reference.IsEmpty()) Report(reference, false, CString(), text);
}

// Style sheets and style attributes both arrive here, so a link from a STYLE element also carries
// the attribute name "style".
int SiteDocParser::FoundLink(const CString& url, const CString&, bool isLink, bool, CString&) {
  Report(url, isLink, u"style", styleWritten_);
  return 0;
}

bool SiteDocParser::OnColor(const CString& color) {
  if (examiner_) examiner_->FoundColor(color);
  return false;
}
