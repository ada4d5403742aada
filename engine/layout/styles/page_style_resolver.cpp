/*
 * Answers layout's questions about an element's box, float, clear, alignment, role, borders,
 * colours and text from its computed style, with tags and attributes filling in for some of them.
 * Between BeginLayoutPass and EndLayoutPass, styles and many answers are kept per run in
 * PassFacts: the quick Get methods try KnownFactsOf first, and their Find partners make the facts,
 * work out the answer and store it. Outside a pass no facts are made and styles come straight from
 * the table. Text styles come from formatter_, which has this object as its CSS source; ApplyCss
 * notes rootPoints_ on the way, so box code computes the run's style before reading it.
 */
#include "engine/layout/styles/page_style_resolver.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/rules/style_value.h"
#include "engine/css/text_style/style_applier.h"
#include "engine/css/text_style/style_color.h"
#include "engine/layout/styles/box_metrics.h"
#include "engine/layout/styles/css_text_bridge.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/installed_faces.h"
#include "engine/layout/styles/tag_default_margins.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/desktop/html_color.h"
#include "foundation/neighbours/view_cache_entries.h"
#include "platform/gdi/sys_colors.h"

#include <initializer_list>

PageStyleResolver::PageStyleResolver(StyleLookupTable* table, const EncodingFonts& fonts, COLORREF textColor,
                                     COLORREF windowColor, COLORREF linkColor)
    : table_(table), formatter_(MakeBaseTextStyle(fonts, textColor, windowColor), fonts, linkColor) {
  // Until a root element's style has been worked out, root-relative lengths count against the
  // proportional size.
  proportionalSize_ = rootPoints_ = fonts.proportionalSize;
  this->linkColor = linkColor;
  if (table_) formatter_.SetCssSource(this);
  // Style sheets' font lists fall back to the faces this machine has.
  SetFaceInstalledTest(&IsInstalledFace);
}

// Elements of a std::set never move, so the pointer stays good for as long as faces_ lives,
// however many faces are added later. A name seen before gives back the pointer already kept.
// Styles that point here must not be used after the resolver is gone.
const char16_t* PageStyleResolver::KeepFace(const std::u16string& face) { return faces_.insert(face).first->c_str(); }

namespace {

bool IsRootElement(const Run* run) { return run->IsTagged() && run->tag == TAG_HTML; }

}  // namespace

CssTextSettings PageStyleResolver::TextSettingsOf(const Run* run) const {
  return CssTextSettings{96, proportionalSize_, IsRootElement(run) ? proportionalSize_ : rootPoints_};
}

BoxFontSize PageStyleResolver::BoxFontSizeOf(Run* run) {
  // Worked out first: it notes the root's size on the way.
  const double points = formatter_.ComputeStyle(run, kOffsetInsideStart).pointSize;
  return BoxFontSize(points, IsRootElement(run) ? proportionalSize_ : rootPoints_);
}

void PageStyleResolver::ApplyCss(Run* run, double parentPoints, ViewTextStyle& style) {
  // One look-up of the element's style for its size and the rest.
  SmartPointer<StyleSet> set = StyleOf(run);
  double points = 0;
  // The size is settled before ApplyCssText runs, because that copies style.pointSize into its
  // fields as the run's size.
  if (set && CssFontSizeOf(*set, parentPoints, TextSettingsOf(run), &points)) style.pointSize = points;
  // Noted even when CSS gave no size: what the style already held is then the root's size.
  if (IsRootElement(run)) rootPoints_ = style.pointSize;
  if (set) ApplyCssText(*set, run, style);
}

bool PageStyleResolver::CssColor(Run* run, COLORREF* colour) {
  SmartPointer<StyleSet> style = StyleOf(run);
  StyleValueRef value;
  return style && style->GetProperty(STYLE_PROP_COLOR, value) && ParseStyleColor(value, *colour);
}

// Copies the style into CssTextFields, lets the free function of the same name change them, and
// copies them back, so a field it leaves alone returns as it went in. The size goes in but is not
// copied back, since ApplyCss has already settled it.
void PageStyleResolver::ApplyCssText(const StyleSet& set, Run* run, ViewTextStyle& style) {
  if (!GivesCssText(set)) return;
  CssTextFields f;
  f.size = style.pointSize;
  f.face = style.faceName ? style.faceName : u"";
  f.charset = style.charset;
  f.bold = style.bold;
  f.italic = style.italic;
  f.underline = style.underline;
  f.strike = style.strikeOut;
  f.transform = style.textTransform;
  f.smallCaps = style.smallCaps;
  f.color = style.textColor;
  f.background = style.backColor;
  f.opaque = style.opaqueBackground;
  f.lineHeightKind = style.lineHeight.kind;
  f.lineHeightValue = style.lineHeight.value;
  f.lineHeightPercent = style.lineHeight.number;
  f.letterSpacingKind = style.letterSpacing.kind;
  f.letterSpacingValue = style.letterSpacing.value;
  f.letterSpacingPercent = style.letterSpacing.number;
  ::ApplyCssText(set, run->IsBlockElement(true), TextSettingsOf(run), f);
  // f.face dies with f on return, so the style has to point at a kept copy. An unchanged face
  // keeps its old pointer and adds nothing to faces_.
  if (f.face != (style.faceName ? style.faceName : u"")) style.faceName = KeepFace(f.face);
  style.charset = f.charset;
  style.bold = f.bold;
  style.italic = f.italic;
  style.underline = f.underline;
  style.strikeOut = f.strike;
  style.textTransform = f.transform;
  style.smallCaps = f.smallCaps;
  style.textColor = f.color;
  style.backColor = f.background;
  style.opaqueBackground = f.opaque;
  // The braces take value, number and kind in that order, so the kind comes last here although it
  // is read first above.
  style.lineHeight = {static_cast<int>(f.lineHeightValue), static_cast<int>(f.lineHeightPercent), f.lineHeightKind};
  style.letterSpacing = {static_cast<int>(f.letterSpacingValue), static_cast<int>(f.letterSpacingPercent),
                         f.letterSpacingKind};
}

PageStyleResolver::~PageStyleResolver() = default;

// Adds without looking for existing facts, so it is for FactsOf to call once Find has come up
// empty. Without a table the style stays null and cssSilent is true, which lets the quick paths
// answer with their defaults.
PageStyleResolver::PassFacts* PageStyleResolver::AddFactsOf(Run* run) {
  PassFacts facts;
  if (table_) facts.style = table_->GetComputedStyle(run, kStyleLayout);
  facts.cssSilent = !facts.style || facts.style->GivesNothing();
  return &passFacts_.Add(run, std::move(facts));
}

// Inside a pass the first question about a run fetches its style and later ones share it, so a
// style that changes during the pass is not noticed until the facts are cleared.
SmartPointer<StyleSet> PageStyleResolver::StyleOf(Run* run) {
  if (!table_ || !run) return SmartPointer<StyleSet>();
  if (PassFacts* facts = FactsOf(run)) return facts->style;
  return table_->GetComputedStyle(run, kStyleLayout);
}

// When facts are given they must belong to a tagged run, as tags are tested only without them. The
// callers keep to this by passing null facts for text.
SmartPointer<StyleSet> PageStyleResolver::TaggedStyleOf(Run* run, PassFacts* facts) {
  if (facts) return facts->cssSilent ? SmartPointer<StyleSet>() : facts->style;
  return run && run->IsTagged() ? StyleOf(run) : SmartPointer<StyleSet>();
}

// Passes may nest: an inner pass shares the facts of the outer one, and only the outermost end
// clears them. Each begin needs its own end, or old facts would go on answering.
void PageStyleResolver::BeginLayoutPass() {
  formatter_.BeginPass();
  ++passDepth_;
}

void PageStyleResolver::EndLayoutPass() {
  formatter_.EndPass();
  // An end without a begin must not take the depth to -1: KnownFactsOf tests for non-zero and
  // would act as if a pass were running.
  if (passDepth_ > 0 && --passDepth_ == 0) passFacts_.Clear();
}

CssSize PageStyleResolver::GetCssSize(Run* run, bool height) {
  CssSize size;
  if (const PassFacts* known = KnownFactsOf(run); known && known->cssSilent) return size;
  SmartPointer<StyleSet> style = StyleOf(run);
  StyleValueRef value;
  if (!style || !style->GetProperty(height ? STYLE_PROP_HEIGHT : STYLE_PROP_WIDTH, value)) return size;
  // A percentage is handed back unresolved, because the containing size is not known here.
  if (value.GetType() == STYLE_VALUE_PERCENTAGE) {
    size.given = size.percent = true;
    size.value = value.GetNumber();
  } else {
    // With percentages dealt with above, the width to count against can be 0. Whether a size was
    // given follows the flag from GetBoxSide and not the mere presence of the property.
    bool specified = false;
    const int pixels =
        GetBoxSide(style.Get(), height ? STYLE_PROP_HEIGHT : STYLE_PROP_WIDTH, 0, BoxFontSizeOf(run), &specified);
    size.given = specified;
    size.value = pixels;
  }
  return size;
}

// The caller does not own the result. It lives as long as the pass's facts or *held, so held must
// stay in scope for as long as the pointer is used.
const StyleSet* PageStyleResolver::BorrowStyleOf(Run* run, SmartPointer<StyleSet>* held) {
  // Without a table no facts are made just to learn that there is no style.
  if (const PassFacts* facts = table_ ? FactsOf(run) : nullptr) return facts->style.Get();
  *held = StyleOf(run);
  return held->Get();
}

RECT PageStyleResolver::GetMargins(Run* run, int against) {
  SmartPointer<StyleSet> held;
  const StyleSet* style = BorrowStyleOf(run, &held);
  if (!style) return {0, 0, 0, 0};
  BoxMetrics kept;
  if (FindCachedBoxMetrics(run, style, against, 0, &kept)) return kept.margins;
  // Working out a text style is the costly part, so a style that can give no box property goes on
  // with a font size of 0, which then has no length to scale.
  const BoxFontSize fontSize = MayGiveBoxProperties(style) ? BoxFontSizeOf(run) : BoxFontSize(0);
  return ComputeAndKeepBoxMetrics(run, style, against, fontSize, 0).margins;
}

// Tries two look-ups before computing: the first needs only the run, the second also the style.
// Text and null give an empty box.
BoxMetrics PageStyleResolver::GetBoxMetrics(Run* run, int containerWidth, int useDefaults) {
  if (!run || !run->IsTagged()) return {};
  BoxMetrics box;
  if (FindCachedBoxMetrics(run, containerWidth, useDefaults, &box)) {
    // Collapsing changes only the copy handed out, since the box is kept before its borders are
    // collapsed. Every path that returns a box must therefore do this step, or a cell's borders
    // would differ between the first request and later ones.
    CollapseCellBorders(run, &box);
    return box;
  }
  SmartPointer<StyleSet> held;
  const StyleSet* style = BorrowStyleOf(run, &held);
  // Table cells are measured and laid out at several widths.
  if (FindCachedBoxMetrics(run, style, containerWidth, useDefaults, &box)) {
    CollapseCellBorders(run, &box);
    return box;
  }
  // Only lengths of a style and a standards page's gaps depend on the font
  // size.
  const bool standards = formatter_.CompatibilityMode() == 0;
  // With useDefaults 0 only the style counts here; the tag's own gaps and field set insets matter
  // just when defaults are asked for.
  const bool scaled = MayGiveBoxProperties(style) ||
                      (useDefaults && ((standards && TagGapsScaleWithFont(run)) || FieldSetInsetsScaleWithFont(run)));
  const BoxFontSize fontSize = scaled ? BoxFontSizeOf(run) : BoxFontSize(0);
  box = ComputeAndKeepBoxMetrics(run, style, containerWidth, fontSize, useDefaults, standards);
  CollapseCellBorders(run, &box);
  return box;
}

bool PageStyleResolver::IsPositionedLayer(Run* run) { return run && (IsAbsoluteLayer(run) || IsRelativeLayer(run)); }

int PageStyleResolver::GetDisplayClass(Run* run) {
  // A kept -1 means not asked yet, so it falls through to FindDisplayClass even when the facts
  // exist.
  if (const PassFacts* known = KnownFactsOf(run); known && known->displayClass >= 0) return known->displayClass;
  return FindDisplayClass(run);
}

// Null counts as kDisplayNormal. Inside a pass the class is stored in the facts, where RoleFactsOf
// picks it up too; outside one it is worked out on each call.
int PageStyleResolver::FindDisplayClass(Run* run) {
  if (!run) return kDisplayNormal;
  PassFacts* facts = FactsOf(run);
  if (!facts) return ::GetDisplayClass(run, StyleOf(run).Get());
  if (facts->displayClass < 0) facts->displayClass = ::GetDisplayClass(run, facts->style.Get());
  return facts->displayClass;
}

namespace {

// Which of an element's kept roles answers this way of asking.
int RoleWay(const Run* run, int entering, const Run* listStart, int atItemStart) {
  // The result indexes roles[8] and is compared bit by bit with inputsRead, so each constant must
  // be a bit of its own and their sum at most 7.
  return (entering ? kRoleReadEntering : 0) | (run == listStart ? kRoleReadListStart : 0) |
         (atItemStart ? kRoleReadItemStart : 0);
}

}  // namespace

int PageStyleResolver::GetLayoutRole(Run* run, int entering, Run* listStart, int atItemStart) {
  // displayFlags can differ from the flags the roles were found under. A mismatch skips them all
  // here, and FindLayoutRole then resets them.
  if (const PassFacts* known = KnownFactsOf(run); known && known->roleFlags == displayFlags) {
    const int way = RoleWay(run, entering, listStart, atItemStart);
    if (known->roles[way] >= 0) return known->roles[way];
  }
  return FindLayoutRole(run, entering, listStart, atItemStart);
}

ElementRoleFacts PageStyleResolver::RoleFactsOf(Run* run, PassFacts& facts) {
  ElementRoleFacts role;
  if (facts.displayClass < 0) facts.displayClass = ::GetDisplayClass(run, facts.style.Get());
  role.displayClass = facts.displayClass;
  role.absolute = IsAbsoluteLayer(run);
  role.relative = IsRelativeLayer(run);
  // Text has no float of its own, so its floatSide and alignFloat keep their defaults.
  if (run->IsTagged()) {
    int cssExplicit = 0;
    role.floatSide = GetFloat(run, &cssExplicit);
    // Without a CSS float the float is the ALIGN one.
    if (!cssExplicit) role.alignFloat = role.floatSide;
  }
  return role;
}

// Outside a pass the base class answers and nothing is kept. Inside one, the role is worked out
// once and stored for each way of asking that must give the same answer.
int PageStyleResolver::FindLayoutRole(Run* run, int entering, Run* listStart, int atItemStart) {
  PassFacts* facts = FactsOf(run);
  if (!facts) return ViewStyleResolver::GetLayoutRole(run, entering, listStart, atItemStart);
  // Roles found under other flags are all dropped at once, as one roleFlags value speaks for the
  // whole array.
  if (facts->roleFlags != displayFlags) {
    std::fill(std::begin(facts->roles), std::end(facts->roles), -1);
    facts->roleFlags = displayFlags;
  }
  const int way = RoleWay(run, entering, listStart, atItemStart);
  if (facts->roles[way] < 0) {
    // LayoutRoleOf reports in inputsRead which bits of the way it looked at. For way 5 and
    // inputsRead 1, ways 1, 3, 5 and 7 agree with 5 in that bit and all take the role; for
    // inputsRead 0 all eight do. The way asked for always matches itself, so the return below
    // finds a role.
    int inputsRead = 0;
    const auto role = static_cast<signed char>(LayoutRoleOf(run, RoleFactsOf(run, *facts), entering, listStart,
                                                            atItemStart, displayFlags, HasDocument(), &inputsRead));
    // The answer holds for the other ways of asking that differ only in
    // what it did not look at.
    for (int other = 0; other < 8; ++other)
      if (((other ^ way) & inputsRead) == 0) facts->roles[other] = role;
  }
  return facts->roles[way];
}

namespace {

// Keyword ids of a list, looked up by name once: layout asks for them for
// every element.
class KeywordIds {
 public:
  // Takes at most eight words, the size of ids_, and nothing checks it; the border style list uses
  // all eight. The lists are function-local statics, so the names are looked up on first use.
  KeywordIds(std::initializer_list<const char16_t*> words) {
    for (const char16_t* word : words) ids_[count_++] = FindStyleValueKeyword(word);
  }
  // The first keyword of the list that the property holds: its index + 1,
  // or 0.
  int IndexIn(const StyleSet* style, int property) const {
    // One lookup of the property, not one for each keyword.
    StyleValueIterator values;
    if (style->GivesNothing() || !style->GetPropertyValues(property, values)) return 0;
    int first = 0;
    for (StyleValueRef value = values.Current(); value; value = values.Next()) {
      const int keyword = value.GetKeyword();
      // After a match only keywords earlier in the list are still tried, so the list's order
      // decides and not the order of the values. With left, right, none and the values right then
      // left, first becomes 2 and then 1.
      for (int i = 0; i < (first ? first - 1 : count_); ++i) {
        if (ids_[i] == keyword) {
          first = i + 1;
          break;
        }
      }
    }
    return first;
  }

 private:
  int ids_[8] = {};
  int count_ = 0;
};

}  // namespace

int PageStyleResolver::GetFloat(Run* run, int* cssExplicit) {
  if (const PassFacts* known = KnownFactsOf(run); known && known->floatSide >= 0) {
    if (cssExplicit) *cssExplicit = known->floatExplicit;
    return known->floatSide;
  }
  return FindFloat(run, cssExplicit);
}

// CSS is asked first and the ALIGN float only when CSS holds none of the three words. Both the
// side and whether CSS gave it are stored, so a later GetFloat can fill in cssExplicit without a
// look-up.
int PageStyleResolver::FindFloat(Run* run, int* cssExplicit) {
  PassFacts* facts = run && run->IsTagged() ? FactsOf(run) : nullptr;
  int given = 0;
  int side = -1;
  SmartPointer<StyleSet> style = TaggedStyleOf(run, facts);
  if (style) {
    static const KeywordIds kFloats{u"left", u"right", u"none"};
    if (const int k = kFloats.IndexIn(style.Get(), STYLE_PROP_FLOAT)) {
      given = 1;
      // The index gives 1 for left and 2 for right, while none is third and becomes 0. As 0 is not
      // negative, float: none still keeps the ALIGN float out.
      side = k == 3 ? 0 : k;
    }
  }
  if (side < 0) side = AlignFloatOf(run);
  if (facts) {
    facts->floatSide = side;
    facts->floatExplicit = given;
  }
  if (cssExplicit) *cssExplicit = given;
  return side;
}

// Returns a mask: 1 when the left margin is auto, 2 when the right one is, 3 for both, and 0
// without a style.
int PageStyleResolver::GetAutoMargins(Run* run) {
  SmartPointer<StyleSet> style = run && run->IsTagged() ? StyleOf(run) : SmartPointer<StyleSet>();
  if (!style) return 0;
  static const KeywordIds kAuto{u"auto"};
  return (kAuto.IndexIn(style.Get(), STYLE_PROP_MARGIN_LEFT) ? 1 : 0) |
         (kAuto.IndexIn(style.Get(), STYLE_PROP_MARGIN_RIGHT) ? 2 : 0);
}

int PageStyleResolver::GetClear(Run* run) {
  if (const PassFacts* known = KnownFactsOf(run); known && known->clear >= 0) return known->clear;
  return FindClear(run);
}

int PageStyleResolver::FindClear(Run* run) {
  PassFacts* facts = run && run->IsTagged() ? FactsOf(run) : nullptr;
  int clear = -1;
  SmartPointer<StyleSet> style = TaggedStyleOf(run, facts);
  if (style) {
    static const KeywordIds kClears{u"left", u"right", u"both", u"none"};
    // none is fourth and becomes 0 rather than staying -1, so it stops BrClearOf from being asked
    // below.
    if (const int k = kClears.IndexIn(style.Get(), STYLE_PROP_CLEAR)) clear = k == 4 ? 0 : k;
  }
  if (clear < 0) clear = BrClearOf(run);
  if (facts) facts->clear = clear;
  return clear;
}

int PageStyleResolver::GetTextAlign(Run* run) {
  if (const PassFacts* known = KnownFactsOf(run); known && known->textAlign >= 0) return known->textAlign;
  return FindTextAlign(run);
}

// Only CSS is read here, with no fallback to an attribute; 0 means that it gives none of the four
// words.
int PageStyleResolver::FindTextAlign(Run* run) {
  PassFacts* facts = run && run->IsTagged() ? FactsOf(run) : nullptr;
  SmartPointer<StyleSet> style = TaggedStyleOf(run, facts);
  int align = 0;
  if (style) {
    // Matched to the keywords by position: left is 1, right 2, center 3 and justify 4. A change to
    // one list needs the same change in the other.
    static const int kAlign[] = {1, 2, 3, 4};
    static const KeywordIds kAligns{u"left", u"right", u"center", u"justify"};
    const int k = kAligns.IndexIn(style.Get(), STYLE_PROP_TEXT_ALIGN);
    align = k ? kAlign[k - 1] : 0;
  }
  if (facts) facts->textAlign = align;
  return align;
}

// Hands out the slot itself, one for centred lines and one for the rest, for the caller to read
// and fill. It starts at 0, is null outside a pass, and must not be kept beyond the pass that owns
// the facts.
signed char* PageStyleResolver::KeptAlignmentFrom(Run* run, bool centred) {
  PassFacts* facts = FactsOf(run);
  return facts ? &facts->alignmentFrom[centred ? 1 : 0] : nullptr;
}

// True when at least one side has a style other than kBorderNone. The early returns leave *out
// untouched; past them all four sides are written, in the order top, right, bottom, left.
bool PageStyleResolver::GetBorderStyles(Run* run, BorderLook* out) {
  if (!out || !run || !run->IsTagged()) return false;
  SmartPointer<StyleSet> style = StyleOf(run);
  // A field set's sides without a style of their own are grooves in the
  // colour of a button's face, as a browser draws them.
  const bool fieldSet = MapThirdPartyTag(run->tag) == TAG_FIELDSET;
  if (!style && !fieldSet) return false;
  static const int kStyleProps[4] = {STYLE_PROP_BORDER_TOP_STYLE, STYLE_PROP_BORDER_RIGHT_STYLE,
                                     STYLE_PROP_BORDER_BOTTOM_STYLE, STYLE_PROP_BORDER_LEFT_STYLE};
  static const int kColorProps[4] = {STYLE_PROP_BORDER_TOP_COLOR, STYLE_PROP_BORDER_RIGHT_COLOR,
                                     STYLE_PROP_BORDER_BOTTOM_COLOR, STYLE_PROP_BORDER_LEFT_COLOR};
  // The text colour is the default for each side that CSS gives no usable colour.
  const COLORREF text = formatter_.ComputeStyle(run, kOffsetInsideStart).textColor;
  bool any = false;
  for (int side = 0; side < 4; ++side) {
    StyleValueRef value;
    // Tests that the property is there, not that it is valid: a field set side with an unknown
    // style of its own gets no border, not the groove.
    const bool ownStyle = style && style->GetProperty(kStyleProps[side], value);
    // hidden and invalid styles count as none.
    static const KeywordIds kBorderStyles{u"dashed", u"dotted", u"double", u"groove",
                                          u"inset",  u"outset", u"ridge",  u"solid"};
    // The index goes straight in as the border constant, so the word list must keep the order of
    // those constants, with a miss, 0, as kBorderNone.
    out->styles[side] = ownStyle   ? kBorderStyles.IndexIn(style.Get(), kStyleProps[side])
                        : fieldSet ? kBorderGroove
                                   : kBorderNone;
    out->colors[side] = fieldSet && !ownStyle ? ::GetSysColor(COLOR_BTNFACE) : text;
    if (out->styles[side] == kBorderNone) continue;
    any = true;
    COLORREF colour = 0;
    // Also asked for a field set's default groove, so a border colour alone recolours it.
    if (style && style->GetProperty(kColorProps[side], value) && ParseStyleColor(value, colour))
      out->colors[side] = colour;
  }
  return any;
}

bool PageStyleResolver::GetBackgroundColor(Run* run, COLORREF* out) {
  if (!out || !run || !run->IsTagged()) return false;
  SmartPointer<StyleSet> style = StyleOf(run);
  StyleValueRef value;
  COLORREF colour = 0;
  // A background-color that does not parse falls through to the attribute, just as a missing one
  // does.
  if (style && style->GetProperty(STYLE_PROP_BACKGROUND_COLOR, value) && ParseStyleColor(value, colour)) {
    *out = colour;
    return true;
  }
  // The attribute speaks where CSS is silent; its colour is kept
  // palette-relative as markup colours are.
  const char16_t* attribute = run->GetAttribute(ATTR_BGCOLOR, nullptr, false);
  if (!attribute) return false;
  CString text(attribute);
  HTMLColor parsed;
  if (!ParseHTMLColor(text, parsed)) return false;
  *out = kPaletteRelativeColor | RGB(parsed.red, parsed.green, parsed.blue);
  return true;
}

int PageStyleResolver::GetTextIndent(Run* run, int availWidth) {
  // A text run takes the indent of its parent element.
  Run* element = run && !run->IsTagged() ? run->GetParent() : run;
  if (const PassFacts* known = KnownFactsOf(element); known && known->cssSilent) return 0;
  SmartPointer<StyleSet> style = element ? StyleOf(element) : SmartPointer<StyleSet>();
  // Most pages indent nothing: the font size is found only for an indent.
  StyleValueRef value;
  if (!style || !style->GetProperty(STYLE_PROP_TEXT_INDENT, value)) return 0;
  bool specified = false;
  return GetBoxSide(style.Get(), STYLE_PROP_TEXT_INDENT, availWidth, BoxFontSizeOf(element), &specified);
}
