/*
 * Plain text searches and splices on UTF-16 text, with no markup parser behind them. Where case
 * must not matter, the search runs on a lowered copy of equal length, and the offsets found there
 * are used on the original. ReplacePrologue first locates both declarations as spans and then
 * joins the pieces around them; StripDocumentTitle cuts pieces one after another and keeps the
 * lowered copy in step with the content.
 */
#include "templates/parse/template_text_ops.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t kTemplateTextNone = std::u16string_view::npos;
constexpr std::u16string_view kWhiteSpace = u" \t\r\n\f\v";

// Lowers only the letters A to Z, one unit for one unit, so a position in the copy is the same
// position in the original. A full Unicode lowering could change the length and break that.
std::u16string LoweredPrologueCopy(std::u16string_view text) {
  std::u16string lowered(text);
  for (char16_t& ch : lowered)
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
  return lowered;
}

// The end of a declaration at end (exclusive), taking the white space after
// it with skipWhiteSpace; the text's last character always stays.
size_t PastTrailingSpace(std::u16string_view text, size_t end, bool skipWhiteSpace) {
  // With two newlines ending the text after a seven-character declaration, end moves from 7 to 8
  // and stops, because 8 + 1 is no longer below the length 9.
  if (!skipWhiteSpace) return end;
  while (end + 1 < text.size() && text[end] <= u' ') ++end;
  return end;
}

// A half-open range. Found looks at start alone, so the finders set start only after they have the
// closing text too.
struct PrologueSpan {
  size_t start = kTemplateTextNone;
  size_t end = kTemplateTextNone;
  bool Found() const { return start != kTemplateTextNone; }
};

PrologueSpan FindXmlDeclaration(std::u16string_view text, bool skipWhiteSpace) {
  PrologueSpan span;
  // The echoed form is tried first because the plain opening also occurs inside it, twelve
  // characters in; starting there would cut the PHP statement in two.
  size_t start = text.find(u"<?php echo \"<?xml");
  if (start == kTemplateTextNone) start = text.find(u"<?xml");
  if (start == kTemplateTextNone) return span;
  const size_t close = text.find(u"?>", start);
  if (close == kTemplateTextNone) return span;
  span.start = start;
  span.end = PastTrailingSpace(text, close + 2, skipWhiteSpace);
  return span;
}

PrologueSpan FindDoctype(std::u16string_view text, const PrologueSpan& xml, bool skipWhiteSpace) {
  PrologueSpan span;
  const size_t start = LoweredPrologueCopy(text).find(u"<!doctype");
  // A doctype ahead of the XML declaration counts as not found, so when both spans are found they
  // start in the order in which ReplacePrologue writes them.
  if (start == kTemplateTextNone || (xml.Found() && start < xml.start)) return span;
  const size_t close = text.find(u'>', start);
  if (close == kTemplateTextNone) return span;
  span.start = start;
  span.end = PastTrailingSpace(text, close + 1, skipWhiteSpace);
  return span;
}

// Removes from start through the first closing text after it, in both texts.
bool RemoveThrough(std::u16string& lowered, CString& content, std::u16string_view start, std::u16string_view close) {
  const size_t from = lowered.find(start);
  if (from == kTemplateTextNone) return false;
  // The search starts behind the opening text, so the two cannot overlap. If either is missing,
  // both texts stay untouched.
  const size_t to = lowered.find(close, from + start.size());
  if (to == kTemplateTextNone) return false;
  // The closing text is included: an opening at 4 and an eight-character closing at 10 give 10 + 8
  // - 4 = 14.
  const size_t count = to + close.size() - from;
  // The same range must leave both texts, or offsets found by the next removal would point at the
  // wrong place in the content.
  lowered.erase(from, count);
  std::u16string text(content.View());
  text.erase(from, count);
  content = CString(text);
  return true;
}

}  // namespace

bool IsBlank(std::u16string_view text) { return text.find_first_not_of(kWhiteSpace) == kTemplateTextNone; }

// Any white space counts: an attribute may stand on an indented line of its
// own, and a tab around its "=" is as wrong as a space.
bool HasInnerSpace(std::u16string_view text) {
  // Leading white space is passed over, but trailing white space counts: " v" gives false and "v "
  // gives true.
  const size_t first = text.find_first_not_of(kWhiteSpace);
  return first != kTemplateTextNone && text.find_first_of(kWhiteSpace, first) != kTemplateTextNone;
}

bool HasQuote(std::u16string_view text) { return text.find_first_of(u"\"'") != kTemplateTextNone; }

int TemplateParamTypeCode(std::u16string_view typeName) {
  // The position in this array is the returned code, so the order is fixed and a new name also
  // needs the loop's bound raised. Case matters: "url" gives -1.
  static constexpr std::u16string_view kTypeNames[] = {u"boolean", u"number", u"text", u"color", u"choices", u"URL"};
  for (int code = 0; code < 6; ++code)
    if (typeName == kTypeNames[code]) return code;
  return -1;
}

CString EscapeMarkupText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // One pass over the input, so the ampersands written by the replacements are not escaped again.
  // Apostrophes pass unchanged.
  for (char16_t ch : text) {
    switch (ch) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out += ch;
    }
  }
  return CString(out);
}

CString ReplacePrologue(std::u16string_view text, std::u16string_view doctype, std::u16string_view xmlDeclaration,
                        bool skipWhiteSpace) {
  const PrologueSpan xml = FindXmlDeclaration(text, skipWhiteSpace);
  const PrologueSpan type = FindDoctype(text, xml, skipWhiteSpace);
  std::u16string out;
  if (xml.Found() && type.Found()) {
    out.append(text.substr(0, xml.start)).append(xmlDeclaration);
    // The doctype may start inside the XML span; with starts and ends such as 12 and 30 the
    // unsigned difference would wrap to a huge count, so nothing is copied between them.
    out.append(text.substr(xml.end, type.start > xml.end ? type.start - xml.end : 0)).append(doctype);
    // Taking the later end keeps the tail from repeating part of the XML span when the doctype
    // ends inside it.
    out.append(text.substr(std::max(type.end, xml.end)));
  } else if (xml.Found()) {
    out.append(text.substr(0, xml.start)).append(xmlDeclaration).append(doctype).append(text.substr(xml.end));
  } else if (type.Found()) {
    out.append(text.substr(0, type.start)).append(xmlDeclaration).append(doctype).append(text.substr(type.end));
  } else {
    out.append(text).append(xmlDeclaration).append(doctype);
  }
  return CString(out);
}

void StripDocumentTitle(CString& content) {
  std::u16string lowered = LoweredPrologueCopy(content.View());
  RemoveThrough(lowered, content, u"<title", u"</title>");
  RemoveThrough(lowered, content, u"<meta http-equiv=\"content-type\"", u">");
  // Each row holds the begin marker's opening, its closing and the end marker. They are compared
  // with the lowered copy, so they must be written in lower case.
  static constexpr std::u16string_view kTitleMarkers[][3] = {
      {u"<!-- #begineditable \"doctitle\"", u">", u"<!-- #endeditable -->"},
      {u"<qvtemplate:editable name=\"doctitle\"", u">", u"</qvtemplate:editable>"},
      {u"<!-- templatebegineditable name=\"doctitle\"", u">", u"<!-- templateendeditable -->"},
  };
  for (const auto& marker : kTitleMarkers) {
    // The end marker is looked for only after its begin marker was removed, so other regions' end
    // markers stay when there is no title region.
    if (RemoveThrough(lowered, content, marker[0], marker[1])) RemoveThrough(lowered, content, marker[2], u"");
  }
}
