// Writing the record into the page's own style sheet (CSS mode): each
// value that differs from the one first read goes to its rule, and the
// BODY attributes it replaces go.
#include <initializer_list>
#include <memory>

#include "dialogs/pageprops/page_props_rules.h"
#include "dialogs/pageprops/page_props_values.h"
#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "foundation/urls/url_escape.h"

namespace {

// The order matters: the underline loop in WriteCSS takes index 2 as the hover state, so a:hover
// has to stay third.
constexpr const char16_t* kPagePropsLinkRules[4] = {u"a:link", u"a:visited", u"a:hover", u"a:active"};

// An empty image still comes out wrapped in url(...), so a caller that wants to clear the property
// must test for empty first, as WriteCSS does before it sets background-image.
CString PagePropsImageValue(const CString& image) {
  CString escaped;
  EscapeURL(image, escaped, false, 65001);
  return CString(u"url(") + escaped + u")";
}

// The rules that a family left to the default takes its font-family from.
void PagePropsClearFamily(PagePropsRules& rules, const PagePropsFontSpec& spec,
                          std::initializer_list<const char16_t*> selectors) {
  // An empty family stands for the default only while familyMixed is false. With the flag set, the
  // rules disagree and nobody has chosen, so their font-family values are left alone.
  if (!spec.family.IsEmpty() || spec.familyMixed) return;
  for (const char16_t* selector : selectors) rules.Remove(u"font-family", selector);
}

}  // namespace

// Compares this record with the original field by field and hands the differences to one
// PagePropsRules object. The attribute list is touched only after the style folder has been
// obtained, so a failure there leaves the BODY attributes as they were.
void PagePropsValues::WriteCSS(const PagePropsValues& original, AttrList& attributes) {
  std::shared_ptr<StyleFolder> root;
  try {
    root = document->GetStyleLookupTable().GetStyleFolder(true);
  } catch (const StyleFolder::Exception&) {
    return;
  }
  if (!root) return;
  PagePropsRules rules(*document, root);
  // A field that was emptied counts as changed too and is passed on as an empty value.
  const auto setIfChanged = [&](const char16_t* property, const CString& now, const CString& before,
                                const CString& selector) {
    if (now != before) rules.Set(property, now, selector);
  };
  const auto writeFontSpec = [&](const PagePropsFontSpec& now, const PagePropsFontSpec& before, const CString& selector,
                                 bool withSizeAndColor, const char16_t* colorSelector) {
    // The flag matters when both names are empty. Going from mixed to the default leaves the two
    // strings equal, yet a choice was made and has to be written.
    if (now.family != before.family || (now.family.IsEmpty() && now.familyMixed != before.familyMixed))
      rules.Set(u"font-family", now.family, selector);
    if (withSizeAndColor) {
      setIfChanged(u"font-size", now.size, before.size, selector);
      // Links need the split: size, weight and style go to the plain a rule, while the colour goes
      // to a:link, beside the visited, hover and active colours written further down.
      setIfChanged(u"color", now.color, before.color, colorSelector ? CString(colorSelector) : selector);
    }
    // Switching bold off passes an empty value, not "normal", so a weight coming from another
    // sheet can still show through. Italic works the same way.
    if (now.bold != before.bold) rules.Set(u"font-weight", now.bold ? u"bold" : u"", selector);
    if (now.italic != before.italic) rules.Set(u"font-style", now.italic ? u"italic" : u"", selector);
  };

  writeFontSpec(bodyFont, original.bodyFont, u"body,td,th", true, nullptr);
  if (bodyFont.color != original.bodyFont.color) attributes.Remove(ATTR_TEXT);
  // The group rule body,td,th was handled above; this call deals with the same elements where they
  // have rules of their own. It runs whether or not the family changed.
  PagePropsClearFamily(rules, bodyFont, {u"body", u"td", u"th"});

  if (backgroundColor != original.backgroundColor) {
    rules.Set(u"background-color", backgroundColor, u"body");
    attributes.Remove(ATTR_BGCOLOR);
  }
  // Both sides are compared in escaped form, so two spellings of a path that escape to the same
  // text are no change.
  if (PagePropsImageValue(backgroundImage) != PagePropsImageValue(original.backgroundImage)) {
    rules.Set(u"background-image", backgroundImage.IsEmpty() ? CString() : PagePropsImageValue(backgroundImage),
              u"body");
    attributes.Remove(ATTR_BACKGROUND);
  }
  struct Margin {
    const CString& now;
    const CString& before;
    const char16_t* property;
    int attr;
    int alsoAttr;
  };
  // Left and right share MARGINWIDTH, top and bottom share MARGINHEIGHT. Changing just the left
  // margin therefore removes LEFTMARGIN and MARGINWIDTH and leaves the other margin attributes.
  for (const Margin& margin : {
           Margin{leftMargin, original.leftMargin, u"margin-left", ATTR_LEFTMARGIN, ATTR_MARGINWIDTH},
           Margin{topMargin, original.topMargin, u"margin-top", ATTR_TOPMARGIN, ATTR_MARGINHEIGHT},
           Margin{rightMargin, original.rightMargin, u"margin-right", ATTR_RIGHTMARGIN, ATTR_MARGINWIDTH},
           Margin{bottomMargin, original.bottomMargin, u"margin-bottom", ATTR_BOTTOMMARGIN, ATTR_MARGINHEIGHT},
       }) {
    if (margin.now == margin.before) continue;
    rules.Set(margin.property, margin.now, u"body");
    attributes.Remove(margin.attr);
    attributes.Remove(margin.alsoAttr);
  }

  writeFontSpec(linkFont, original.linkFont, u"a", true, u"a:link");
  if (linkFont.color != original.linkFont.color) attributes.Remove(ATTR_LINK);
  PagePropsClearFamily(rules, linkFont, {u"a:link", u"a:visited", u"a:hover", u"a:active"});

  if (underlineStyle != original.underlineStyle && underlineStyle != kUnderlineUnchanged) {
    // One linked sheet that sets text-decoration for any of the four states is enough to make the
    // loop below write explicit values for all four.
    bool linkedDecoration = false;
    for (const char16_t* state : {u"link", u"visited", u"hover", u"active"})
      if (PagePropsLinkedSheetDefining(*root, {u"a"}, state, u"text-decoration")) linkedDecoration = true;
    for (int state = 0; state < 4; ++state) {
      const bool hover = state == 2;
      bool underlined = false;
      switch (underlineStyle) {
        case kUnderlineAlways: underlined = true; break;
        case kUnderlineNever: underlined = false; break;
        case kUnderlineOnHover: underlined = hover; break;
        // What remains is the style that hides the underline on hover: link, visited and active
        // get underline, hover gets none. kUnderlineOnHover gives exactly the reverse.
        default: underlined = !hover; break;
      }
      // Underlined is what a link shows without a rule, unless a linked
      // sheet says otherwise.
      if (underlineStyle == kUnderlineAlways && !linkedDecoration)
        rules.Remove(u"text-decoration", kPagePropsLinkRules[state]);
      else
        rules.Set(u"text-decoration", underlined ? u"underline" : u"none", kPagePropsLinkRules[state]);
    }
  }
  if (visitedColor != original.visitedColor) {
    rules.Set(u"color", visitedColor, u"a:visited");
    attributes.Remove(ATTR_VLINK);
  }
  // BODY has no hover colour attribute, so there is nothing to remove here.
  setIfChanged(u"color", hoverColor, original.hoverColor, u"a:hover");
  if (activeColor != original.activeColor) {
    rules.Set(u"color", activeColor, u"a:active");
    attributes.Remove(ATTR_ALINK);
  }

  writeFontSpec(headingFont, original.headingFont, u"h1,h2,h3,h4,h5,h6", false, nullptr);
  PagePropsClearFamily(rules, headingFont, {u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"});
  for (int i = 0; i < 6; ++i) {
    // The first selector recorded for a level names the rule for both its size and its colour.
    const CString selector = headings[i].selectors.empty() ? CString() : headings[i].selectors[0];
    setIfChanged(u"font-size", headings[i].size, original.headings[i].size, selector);
    setIfChanged(u"color", headings[i].color, original.headings[i].color, selector);
  }
  // Comes last, once all the Set and Remove calls above have been made.
  rules.WriteBack();
}
