// Reading the record from the page: BODY attributes, or the rules of the
// page's sheets that style the tags alone.
#include "dialogs/pageprops/page_props_values.h"

#include <initializer_list>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/tokens/style_urls.h"
#include "engine/document/commands/page_title.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

// Index i belongs to headings[i] and to the selector the constructor gives it.
constexpr int kPagePropsHeadingTags[6] = {TAG_H1, TAG_H2, TAG_H3, TAG_H4, TAG_H5, TAG_H6};
// ReadCSS uses these positions for its colour targets and underline flags, so the order is fixed.
constexpr const char16_t* kPagePropsLinkStates[4] = {u"link", u"visited", u"hover", u"active"};

CString PagePropsBodyAttribute(const Run& body, int attr) {
  CString value;
  body.GetAttributeInto(attr, u"", value, false);
  return value;
}

// The printed value of the property in the rules of the tag alone with the
// pseudo-class; empty when none sets it.
CString PagePropsTagProperty(StyleLookupTable& lookup, int tag, const CString& pseudoClass, const char16_t* name) {
  CString value;
  SmartPointer<StyleSet> set = lookup.GetStyleForTag(tag, pseudoClass);
  if (set.Get()) set->GetPropertyText(FindCSSPropertyId(name), value);
  return value;
}

// The common value over the tags; mixed (when given) is set on the first
// disagreement, which empties the result.
CString PagePropsCommonProperty(StyleLookupTable& lookup, const std::vector<int>& tags, const char16_t* name,
                                bool* mixed) {
  CString common;
  bool found = false;
  for (int tag : tags) {
    const CString value = PagePropsTagProperty(lookup, tag, CString(), name);
    // A tag without a value does not count as disagreeing: Arial on body and th with nothing on td
    // still gives Arial, while Verdana on td empties the result.
    if (value.IsEmpty()) continue;
    if (!found) {
      common = value;
      found = true;
    } else if (value != common) {
      // The flag is set here but never cleared, so the caller has to start it at false.
      if (mixed) *mixed = true;
      return CString();
    }
  }
  return common;
}

bool PagePropsIsBoldWeight(const CString& weight) {
  if (weight == u"bold" || weight == u"bolder") return true;
  // Words such as normal convert to 0 and so are not bold; 600 is not bold either, 700 is.
  const int number = weight.IsEmpty() ? 0 : _wtoi(weight);
  return number >= 700;
}

// The address inside url(...), as written; the text itself when it holds
// none (a keyword such as none answers empty).
CString PagePropsStyleURL(const CString& value) {
  CString address;
  // The address is filled from inside the callback, so a value without url(...) leaves it empty
  // and the page shows no image. The callback captures nothing and gets its target through the
  // user pointer.
  FindStyleURLs(
      value,
      [](int, int, const CString& url, void* user) {
        *static_cast<CString*>(user) = url;
        return false;
      },
      &address);
  return address;
}

}  // namespace

// These are the selectors whose linked rules are looked up before a value is cleared. They must
// name the same tags that ReadCSS passes to ReadFontSpec. The headings take theirs from
// headingFont, which is therefore filled first.
PagePropsValues::PagePropsValues() {
  bodyFont.selectors = {u"body", u"td", u"th"};
  linkFont.selectors = {u"a"};
  headingFont.selectors = {u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"};
  for (int i = 0; i < 6; ++i) headings[i].selectors = {headingFont.selectors[i]};
}

void PagePropsValues::ReadFromDocument(CorvelDoc* page, int readMode, CWnd* owner) {
  document = page;
  mode = readMode;
  ownerFrame = owner;
  // Without a document the remaining fields keep their values.
  if (!document) return;
  // Read before everything else, because the encoding-only mode stops right after it and
  // ReadAttributes unescapes the background address with it.
  codePage = document->GetEncoding();
  if (mode == kPagePropsEncodingOnly) return;
  title = GetPageTitleText(*document);
  documentPath = document->GetPathName();
  documentBase = document->GetBaseURL();
  Run* body = document->GetBodyRun();
  // The tracing image is kept in BODY attributes in either mode, so it is read before the modes
  // part.
  if (body) {
    tracingSource = PagePropsBodyAttribute(*body, ATTR_TRACINGSRC);
    tracingOpacity = PagePropsBodyAttribute(*body, ATTR_TRACINGOPACITY);
  }
  if (mode == kPagePropsAttributes) {
    if (body) ReadAttributes(*body);
  } else {
    // Reached for every mode other than the two tested above, and it does not need a BODY run.
    ReadCSS(document->GetStyleLookupTable());
  }
}

void PagePropsValues::ReadAttributes(const Run& body) {
  // The address is unescaped with the page's own code page, while ReadCSS uses a fixed one.
  UnescapeURL(PagePropsBodyAttribute(body, ATTR_BACKGROUND), backgroundImage, nullptr, codePage);
  backgroundColor = PagePropsBodyAttribute(body, ATTR_BGCOLOR);
  textColor = PagePropsBodyAttribute(body, ATTR_TEXT);
  linkColor = PagePropsBodyAttribute(body, ATTR_LINK);
  visitedColor = PagePropsBodyAttribute(body, ATTR_VLINK);
  activeColor = PagePropsBodyAttribute(body, ATTR_ALINK);
  leftMargin = PagePropsBodyAttribute(body, ATTR_LEFTMARGIN);
  topMargin = PagePropsBodyAttribute(body, ATTR_TOPMARGIN);
  marginWidth = PagePropsBodyAttribute(body, ATTR_MARGINWIDTH);
  marginHeight = PagePropsBodyAttribute(body, ATTR_MARGINHEIGHT);
}

// Text colour lands in bodyFont.color and link colour in linkFont.color; textColor, linkColor,
// marginWidth and marginHeight are not touched in this mode.
void PagePropsValues::ReadCSS(StyleLookupTable& lookup) {
  ReadFontSpec(lookup, {TAG_BODY, TAG_TD, TAG_TH}, bodyFont);
  ReadFontSpec(lookup, {TAG_A}, linkFont);
  ReadFontSpec(lookup, std::vector<int>(std::begin(kPagePropsHeadingTags), std::end(kPagePropsHeadingTags)),
               headingFont);
  // Must follow ReadFontSpec, which stores the colour of the plain a rules. The a:link value
  // replaces it even when empty.
  linkFont.color = PagePropsTagProperty(lookup, TAG_A, u"link", u"color");
  for (int i = 0; i < 6; ++i) {
    headings[i].size = PagePropsTagProperty(lookup, kPagePropsHeadingTags[i], CString(), u"font-size");
    headings[i].color = PagePropsTagProperty(lookup, kPagePropsHeadingTags[i], CString(), u"color");
  }
  const CString image = PagePropsStyleURL(PagePropsTagProperty(lookup, TAG_BODY, CString(), u"background-image"));
  // Uses code page 65001 whatever the page's encoding.
  UnescapeURL(image, backgroundImage, nullptr, 65001);
  backgroundColor = PagePropsTagProperty(lookup, TAG_BODY, CString(), u"background-color");
  leftMargin = PagePropsTagProperty(lookup, TAG_BODY, CString(), u"margin-left");
  topMargin = PagePropsTagProperty(lookup, TAG_BODY, CString(), u"margin-top");
  rightMargin = PagePropsTagProperty(lookup, TAG_BODY, CString(), u"margin-right");
  bottomMargin = PagePropsTagProperty(lookup, TAG_BODY, CString(), u"margin-bottom");

  bool underlined[4] = {};
  // The first place is null because the a:link colour has already gone to linkFont.color.
  CString* colors[4] = {nullptr, &visitedColor, &hoverColor, &activeColor};
  for (int state = 0; state < 4; ++state) {
    const CString pseudo(kPagePropsLinkStates[state]);
    if (colors[state]) *colors[state] = PagePropsTagProperty(lookup, TAG_A, pseudo, u"color");
    // A state whose rules leave the decoration alone keeps the underline.
    const CString decoration = PagePropsTagProperty(lookup, TAG_A, pseudo, u"text-decoration");
    // Any other value, such as none or overline, counts as not underlined.
    underlined[state] = decoration.IsEmpty() || decoration == u"underline";
  }
  // Four patterns have a name and the rest become kUnderlineUnchanged. With none on link, visited
  // and active and underline on hover the style is kUnderlineOnHover; leave out the active rule
  // and active counts as underlined, which makes it unchanged.
  const bool link = underlined[0], visited = underlined[1], hover = underlined[2], active = underlined[3];
  if (link && visited && hover && active)
    underlineStyle = kUnderlineAlways;
  else if (link && visited && active && !hover)
    underlineStyle = kUnderlineNotOnHover;
  else if (!link && !visited && !hover && !active)
    underlineStyle = kUnderlineNever;
  else if (hover && !link && !visited && !active)
    underlineStyle = kUnderlineOnHover;
  else
    underlineStyle = kUnderlineUnchanged;
}

void PagePropsValues::ReadFontSpec(StyleLookupTable& lookup, const std::vector<int>& tags, PagePropsFontSpec& spec) {
  // PagePropsCommonProperty can just raise the flag, so a second reading has to reset it here.
  spec.familyMixed = false;
  spec.family = PagePropsCommonProperty(lookup, tags, u"font-family", &spec.familyMixed);
  for (int tag : tags) {
    if (tag != TAG_A) continue;
    // A family set on any link state marks the links as mixed, even though the family of the plain
    // a rules stays in spec.family.
    for (const char16_t* state : kPagePropsLinkStates)
      if (!PagePropsTagProperty(lookup, TAG_A, state, u"font-family").IsEmpty()) spec.familyMixed = true;
  }
  spec.size = PagePropsCommonProperty(lookup, tags, u"font-size", nullptr);
  // Tags that disagree give an empty weight, which reads as not bold: bold on body and normal on
  // td leaves the flag false. Italic works the same way.
  spec.bold = PagePropsIsBoldWeight(PagePropsCommonProperty(lookup, tags, u"font-weight", nullptr));
  const CString style = PagePropsCommonProperty(lookup, tags, u"font-style", nullptr);
  spec.italic = style == u"italic" || style == u"oblique";
  spec.color = PagePropsCommonProperty(lookup, tags, u"color", nullptr);
}

// Copies the editable values and the code page. The document, mode, owner window, document path
// and base address stay those of the target. A new editable field has to be added here by hand, or
// it is lost when the record is copied.
void PagePropsValues::CopyFrom(const PagePropsValues& other) {
  title = other.title;
  backgroundImage = other.backgroundImage;
  backgroundColor = other.backgroundColor;
  textColor = other.textColor;
  linkColor = other.linkColor;
  visitedColor = other.visitedColor;
  activeColor = other.activeColor;
  codePage = other.codePage;
  leftMargin = other.leftMargin;
  topMargin = other.topMargin;
  marginWidth = other.marginWidth;
  marginHeight = other.marginHeight;
  rightMargin = other.rightMargin;
  bottomMargin = other.bottomMargin;
  tracingSource = other.tracingSource;
  tracingOpacity = other.tracingOpacity;
  hoverColor = other.hoverColor;
  underlineStyle = other.underlineStyle;
  bodyFont = other.bodyFont;
  linkFont = other.linkFont;
  headingFont = other.headingFont;
  for (int i = 0; i < 6; ++i) headings[i] = other.headings[i];
}
