/*
 * Turns the text of a styles file into HStyle values and back. ParseHStyles loads the text into a
 * temporary document, CollectStyles walks its runs, and AttributesOf and StyleOf turn each named
 * element into a style. FormatHStyles writes the same attributes by hand, without a document. Both
 * directions use the tables of the header, so a tag bit or a format index means the same thing
 * when read and when written.
 */
#include "styles-ui/htmlstyles/html_style.h"

#include <iterator>
#include <map>
#include <string>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_name_lookup.h"
#include "engine/model/runs/run.h"

namespace {

constexpr const char16_t* kStyleTag = u"qv:style";

// The element's attributes by lower-case name; one given without a value
// maps to an empty text.
std::map<std::u16string, CString> AttributesOf(const Run* element) {
  std::map<std::u16string, CString> attributes;
  const AttrEntry* cursor = element->attrs.entries;
  int id = 0;
  int valueId = 0;
  while (cursor && AttrList::NextEntry(cursor, &id, &valueId)) {
    const char16_t* name = GetAttrName(id);
    // An entry whose id has no name cannot be looked up later and is skipped.
    if (!name) continue;
    CString lower(name);
    lower.MakeLower();
    const char16_t* value = AttrList::GetStringValue(&element->attrs, id, nullptr);
    // emplace keeps the first entry when two names differ only in case.
    attributes.emplace(std::u16string(lower.View()), CString(value ? value : u""));
  }
  return attributes;
}

// The index of the text among the names, case ignored; 0 (none) when it is
// not one of them.
template <size_t N>
int IndexOfName(const CString& text, const char16_t* const (&names)[N]) {
  // Starts at 1 because slot 0 is the empty text that stands for none. "H2" among the formats
  // gives 3; a missing attribute arrives as empty text and gives 0.
  for (size_t i = 1; i < N; ++i) {
    if (text.CompareNoCase(names[i]) == 0) return static_cast<int>(i);
  }
  return 0;
}

HStyle StyleOf(const std::map<std::u16string, CString>& attributes) {
  HStyle style;
  const auto value = [&attributes](const char16_t* name) {
    const auto found = attributes.find(name);
    return found == attributes.end() ? CString() : found->second;
  };
  style.name = value(u"name");
  // Just one word counts for each switch: a type other than "char" makes a paragraph style, and an
  // apply other than "add" replaces. Missing attributes therefore give a paragraph style that
  // replaces.
  style.selectionStyle = value(u"type").CompareNoCase(u"char") == 0;
  style.replace = value(u"apply").CompareNoCase(u"add") != 0;
  style.font = value(u"font");
  style.size = value(u"size");
  style.color = value(u"color");
  for (size_t bit = 0; bit < std::size(kHStyleInlineTags); ++bit) {
    // Presence decides, not the value. An element with bold and strong gets bits 0 and 6, so tags
    // is 1 + 64 = 65.
    if (attributes.count(kHStyleInlineTags[bit].attribute)) style.tags |= static_cast<uint16_t>(1u << bit);
  }
  // A selection style keeps 0 for both, even if its element names a format or an alignment.
  if (!style.selectionStyle) {
    style.format = IndexOfName(value(u"format"), kHStyleFormats);
    style.align = IndexOfName(value(u"align"), kHStyleAlignments);
  }
  return style;
}

// Visits an element before its children, which gives the styles in file order.
void CollectStyles(const Run* run, std::vector<HStyle>& styles) {
  for (const Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsTagged()) {
      const char16_t* tag = LookupTagName(child->tag);
      if (tag && CString(tag).CompareNoCase(kStyleTag) == 0) {
        const std::map<std::u16string, CString> attributes = AttributesOf(child);
        // The name only has to be present; an empty one still makes a style.
        if (attributes.count(u"name")) styles.push_back(StyleOf(attributes));
      }
    }
    // Also goes into style elements themselves, so one nested in another is found, right after the
    // outer one.
    if (child->IsContainer()) CollectStyles(child, styles);
  }
}

// Only the characters that would end the value or start markup become
// entities: a file of plain values is written as it always was.
void AppendAttribute(CString& line, const char16_t* name, const CString& value) {
  line += name;
  line += u"=\"";
  for (const char16_t c : value.View()) {
    // The ampersand has to be escaped as well, or a value that already contains the text of an
    // entity would read back as the character it stands for.
    if (c == u'&') {
      line += u"&amp;";
    } else if (c == u'<') {
      line += u"&lt;";
    } else if (c == u'"') {
      line += u"&quot;";
    } else {
      line += c;
    }
  }
  line += u"\" ";
}

}  // namespace

std::vector<HStyle> ParseHStyles(const CString& text) {
  std::vector<HStyle> styles;
  CZCorvelDoc document;
  // A negative result is a failed parse and leaves the list empty, which callers cannot tell from
  // a text without styles.
  if (document.ParseHTMLText(text.GetString(), text.GetLength(), kParseMarkup | kParseConfiguration) >= 0) {
    if (const Run* root = document.GetRootRun()) CollectStyles(root, styles);
  }
  // Reached after a failed parse too. The styles hold their own strings, so they outlive the
  // document.
  document.OnCloseDocument();
  return styles;
}

CString FormatHStyles(const std::vector<HStyle>& styles) {
  CString text;
  for (const HStyle& style : styles) {
    CString line(u"<qv:style ");
    AppendAttribute(line, u"name", style.name);
    if (style.selectionStyle) {
      AppendAttribute(line, u"type", u"char");
    } else {
      // Index 0 is not written, and the upper bound keeps an index past the table from reading
      // beyond it: with nine formats, 1 to 8 are written.
      if (style.format > 0 && style.format < static_cast<int>(std::size(kHStyleFormats)))
        AppendAttribute(line, u"format", kHStyleFormats[style.format]);
      if (style.align > 0 && style.align < static_cast<int>(std::size(kHStyleAlignments)))
        AppendAttribute(line, u"align", kHStyleAlignments[style.align]);
    }
    AppendAttribute(line, u"apply", style.replace ? u"replace" : u"add");
    if (!style.font.IsEmpty()) AppendAttribute(line, u"font", style.font);
    if (!style.size.IsEmpty()) AppendAttribute(line, u"size", style.size);
    if (!style.color.IsEmpty()) AppendAttribute(line, u"color", style.color);
    for (size_t bit = 0; bit < std::size(kHStyleInlineTags); ++bit) {
      // Written as a bare attribute without a value, which is enough because StyleOf only asks
      // whether it is there.
      if (style.tags & (1u << bit)) {
        line += kHStyleInlineTags[bit].attribute;
        line += u" ";
      }
    }
    line += u"/>\n";
    text += line;
  }
  return text;
}
