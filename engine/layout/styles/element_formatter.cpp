/*
 * Works out the text style of a run by applying its ancestors' formatting from the outermost
 * inward: first what the tag and its attributes say, then CSS. ComputeStyle has two ways to avoid
 * repeated work. During a pass, passStyles_ remembers a style for each element formatted, and
 * elements that change nothing share their parent's. Outside a pass, stack_ keeps the last chain
 * of ancestors, and only the part that differs is formatted again.
 */
#include "engine/layout/styles/element_formatter.h"

#include <cmath>
#include <utility>

#include "engine/css/text_style/style_font_names.h"
#include "engine/layout/styles/html_font_size.h"
#include "engine/layout/styles/installed_faces.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/desktop/html_color.h"

namespace {

// A colour attribute of the BODY around run (TEXT, LINK), as a palette
// colour; false when there is none or it does not parse.
bool BodyColor(const Run* run, int attrId, COLORREF* out) {
  // The search begins at run itself, so a BODY finds its own attributes.
  const Run* body = run;
  while (body && !(body->IsTagged() && body->tag == TAG_BODY)) body = body->GetParent();
  const char16_t* text = body ? body->GetAttribute(attrId, nullptr, false) : nullptr;
  if (!text) return false;
  CString value(text);
  HTMLColor color;
  // On failure out keeps its value. Callers rely on that: a table stays with the base colour and a
  // link falls back to linkColor_.
  if (!ParseHTMLColor(value, color)) return false;
  *out = 0x02000000 | RGB(color.red, color.green, color.blue);
  return true;
}

bool IsFaceBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// The starting point for the outermost element: the encoding's proportional font, the caller's two
// colours, and neutral values for the rest.
ViewTextStyle MakeBaseTextStyle(const EncodingFonts& fonts, COLORREF textColor, COLORREF windowColor) {
  ViewTextStyle style;
  style.baselineOffset = 0;
  style.lineHeight = LengthSpec{0, 100, 1};
  style.verticalShift = style.letterSpacing = LengthSpec{0, 0, 0};
  style.layoutValue = style.verticalAlign = 0;
  style.faceName = fonts.proportionalFace;
  style.charset = fonts.proportionalCharset;
  style.pointSize = fonts.proportionalSize;
  style.scriptShift = style.bold = style.italic = style.overhang = style.spaceWidth = 0;
  style.underline = style.textTransform = style.smallCaps = style.strikeOut = 0;
  style.textColor = textColor;
  style.backColor = windowColor;
  style.opaqueBackground = style.layoutValue2 = style.highlightDepth = 0;
  style.highlightable = style.highlightExempt = style.hasBackground = 0;
  return style;
}

ElementFormatter::ElementFormatter(const ViewTextStyle& base, const EncodingFonts& fonts, COLORREF linkColor)
    : base_(base), working_(base), fonts_(fonts), linkColor_(linkColor) {}

const ViewTextStyle& ElementFormatter::FormatInPass(Run* holder) {
  if (!holder) return base_;
  // Mostly the holder's parent was formatted before it: the holder alone is new.
  Run* parent = holder->GetParent();
  if (!parent) return FormatElement(holder, base_);
  if (const ViewTextStyle* const* known = passStyles_.Find(parent)) return FormatElement(holder, **known);
  // The member's buffer is borrowed to save an allocation and handed back at the end. It still
  // holds the runs of an earlier walk, hence the clear.
  std::vector<Run*> chain = std::move(chain_);
  chain.clear();
  chain.push_back(holder);
  const ViewTextStyle* above = &base_;
  // The climb stops at the nearest ancestor already formatted in this pass; if there is none, the
  // chain reaches the root and starts from base_.
  for (Run* r = parent; r; r = r->GetParent()) {
    if (const ViewTextStyle* const* known = passStyles_.Find(r)) {
      above = *known;
      break;
    }
    chain.push_back(r);
  }
  // The chain was gathered from the inside out and must be applied from the outside in, as each
  // style builds on its parent's. For a B in a P in a known DIV it holds B, P: the P is formatted
  // over the DIV's style, then the B over the P's.
  for (size_t i = chain.size(); i-- > 0;) above = &FormatElement(chain[i], *above);
  chain_ = std::move(chain);
  return *above;
}

const ViewTextStyle& ElementFormatter::FormatElement(Run* element, const ViewTextStyle& above) {
  // The element works on a copy, because above may be shared by many elements.
  working_ = above;
  ApplyElementFormatting(element, working_);
  // Most elements leave the text style as it was: they share its copy.
  const ViewTextStyle* shared = working_.Equals(above) ? &above : &*distinctStyles_.insert(working_).first;
  // Only a pointer is remembered, to base_ or to a style in distinctStyles_, so those must stay in
  // place as long as the pass's entries are used.
  passStyles_.Add(element, shared);
  return *shared;
}

const ViewTextStyle& ElementFormatter::ComputeStyle(Run* run, int offset) {
  if (passDepth_ == 0) return FormatOutsidePass(run, offset);
  // The holder may be null; the look-up is then skipped and FormatInPass answers base_.
  Run* holder = TextStyleHolder(run, offset);
  // Most questions are about an element formatted earlier in the pass.
  if (const ViewTextStyle* const* known = holder ? passStyles_.Find(holder) : nullptr) return **known;
  return FormatInPass(holder);
}

const ViewTextStyle& ElementFormatter::FormatOutsidePass(Run* run, int offset) {
  std::vector<Run*> chain = std::move(chain_);
  chain.clear();
  for (Run* r = TextStyleHolder(run, offset); r; r = r->GetParent()) chain.push_back(r);
  size_t matched = 0;
  while (matched < chain.size() && matched < stack_.size() && stack_[matched].run == chain[chain.size() - 1 - matched])
    ++matched;
  // matched is never above the stack's size, so this only shrinks it and the filler entry goes
  // unused.
  stack_.resize(matched, Entry{nullptr, base_});
  working_ = matched ? stack_.back().style : base_;
  for (size_t i = matched; i < chain.size(); ++i) {
    Run* element = chain[chain.size() - 1 - i];
    ApplyElementFormatting(element, working_);
    stack_.push_back({element, working_});
  }
  chain_ = std::move(chain);
  // The result is the working copy itself, which the next element formatted overwrites: a caller
  // that needs it longer must copy it.
  return working_;
}

void ElementFormatter::ApplyFontAttributes(Run* font, ViewTextStyle& style) {
  if (const char16_t* colour = font->GetAttribute(ATTR_COLOR, nullptr, false)) {
    CString text(colour);
    HTMLColor parsed;
    // A colour that does not parse leaves the inherited one.
    if (ParseHTMLColor(text, parsed)) style.textColor = 0x02000000 | RGB(parsed.red, parsed.green, parsed.blue);
  }
  const char16_t* list = font->GetAttribute(ATTR_FACE, nullptr, false);
  if (!list) return;
  // The first installed face of the list, generic names standing for
  // theirs; else the encoding's own face.
  std::u16string_view rest(list);
  while (!rest.empty()) {
    const size_t comma = rest.find(u',');
    std::u16string_view name = rest.substr(0, comma);
    rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
    while (!name.empty() && IsFaceBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsFaceBlank(name.back())) name.remove_suffix(1);
    // Stray commas, as in "Arial,,Times", give empty names, which are passed over.
    if (name.empty()) continue;
    CString face(std::u16string(name).c_str());
    MapGenericFontFamily(face);
    if (!IsInstalledFace(face)) continue;
    // faceName must outlive the local CString, so it points to a string kept in faces_; a name met
    // before reuses the stored one. The charset stays as inherited.
    style.faceName = faces_.insert(std::u16string(face.View())).first->c_str();
    return;
  }
  // Reached when FACE is there but names no installed face: the inherited face is given up too,
  // not kept.
  style.faceName = fonts_.proportionalFace;
  style.charset = fonts_.proportionalCharset;
}

void ElementFormatter::ApplyFixedFont(ViewTextStyle& style) const {
  style.faceName = fonts_.fixedFace;
  style.charset = fonts_.fixedCharset;
  // Text at the default size takes the fixed size exactly. Other sizes keep their ratio and are
  // rounded: with a proportional 12 and a fixed 10, text at 18 becomes 10 * 18 / 12 = 15.
  if (style.pointSize == fonts_.proportionalSize)
    style.pointSize = fonts_.fixedSize;
  else
    style.pointSize = std::round(fonts_.fixedSize * style.pointSize / fonts_.proportionalSize);
}

// Face, charset and back colour are not reset and still come from around the table.
void ElementFormatter::ResetTableText(Run* table, ViewTextStyle& style) const {
  style.pointSize = base_.pointSize;
  style.lineHeight = base_.lineHeight;
  style.scriptShift = base_.scriptShift;
  style.bold = base_.bold;
  style.italic = base_.italic;
  style.overhang = base_.overhang;
  style.spaceWidth = base_.spaceWidth;
  style.underline = base_.underline;
  style.textTransform = base_.textTransform;
  style.smallCaps = base_.smallCaps;
  style.strikeOut = base_.strikeOut;
  style.textColor = base_.textColor;
  // Later sources win: the base colour, then the BODY's TEXT attribute, then the colour CSS gives
  // the BODY.
  BodyColor(table, ATTR_TEXT, &style.textColor);
  Run* body = table->GetParent();
  while (body && !(body->IsTagged() && body->tag == TAG_BODY)) body = body->GetParent();
  if (body && css_) {
    COLORREF colour = 0;
    if (css_->CssColor(body, &colour)) style.textColor = colour;
  }
}

void ElementFormatter::ApplyElementFormatting(Run* run, ViewTextStyle& style) {
  ++formatted_;
  if (!run->IsTagged()) {
    lastFontSize_ = style.pointSize;
    return;
  }
  // A CSS font size is relative to the parent's, whatever the tag makes of it.
  const double parentPoints = style.pointSize;
  switch (run->tag) {
    case TAG_TABLE:
      // Tables in compatibility mode do not inherit text formatting.
      if (compatibilityMode_ == 1) ResetTableText(run, style);
      break;
    case TAG_BODY: BodyColor(run, ATTR_TEXT, &style.textColor); break;
    case TAG_A:
      // Links take the BODY's LINK colour; the editor keeps no history of
      // visited pages, so VLINK and ALINK never apply.
      if (run->GetAttribute(ATTR_HREF, nullptr, false)) {
        if (!BodyColor(run, ATTR_LINK, &style.textColor)) style.textColor = linkColor_;
        style.underline = 1;
      }
      break;
    case TAG_ADDRESS:
    case TAG_CITE:
    case TAG_DFN:
    case TAG_EM:
    case TAG_I:
    case TAG_VAR: style.italic = 1; break;
    case TAG_B:
    case TAG_STRONG:
    case TAG_TH: style.bold = 1; break;
    case TAG_CODE:
    case TAG_SAMP:
    case TAG_TT: ApplyFixedFont(style); break;
    case TAG_PRE:
      ApplyFixedFont(style);
      style.layoutValue = 1;  // preformatted: newlines and tabs count
      break;
    case TAG_NOBR:
      style.layoutValue2 = 1;  // no wrapping
      break;
    case TAG_KBD:
      ApplyFixedFont(style);
      style.bold = 1;
      break;
    case TAG_DEL:
    case TAG_S:
    case TAG_STRIKE: style.strikeOut = 1; break;
    case TAG_INS:
    case TAG_U: style.underline = 1; break;
    case TAG_FONT:
      // The parsed size counts from 1 and the size index from 0, so SIZE=3 asks for index 2. A
      // result of 0 leaves the inherited size.
      if (int n = ParseFontSizeAttribute(run->GetAttribute(ATTR_SIZE, nullptr, false)))
        style.pointSize = HtmlSizeToPoints(n - 1, fonts_.proportionalSize);
      ApplyFontAttributes(run, style);
      break;
    // SMALL and BIG step from the inherited size, so nested ones add up, whereas a FONT size
    // replaces it.
    case TAG_SMALL: style.pointSize = StepHtmlSize(style.pointSize, -1, fonts_.proportionalSize); break;
    case TAG_BIG: style.pointSize = StepHtmlSize(style.pointSize, 1, fonts_.proportionalSize); break;
    case TAG_SUB: style.scriptShift = 1; break;
    case TAG_SUP: style.scriptShift = -1; break;
    default:
      // The range test and the subtraction below need the ids of H1 to H6 to be consecutive.
      if (run->tag >= TAG_H1 && run->tag <= TAG_H6) {
        style.bold = 1;
        // H1 to H5 take size indexes 5 down to 1, H6 index 0. A standards
        // page sizes them against the text around them, as a browser does:
        // in the same ratio to it as the size to the default one.
        const int index = run->tag == TAG_H6 ? 0 : 5 - (run->tag - TAG_H1);
        const double points = HtmlSizeToPoints(index, fonts_.proportionalSize);
        // With a default of 12 and a heading size of 24, text at 18 around it gives 18 * 24 / 12 =
        // 36 on a standards page and plain 24 otherwise. The test for a size above 0 guards the
        // division.
        style.pointSize = compatibilityMode_ == 0 && fonts_.proportionalSize > 0
                              ? parentPoints * points / fonts_.proportionalSize
                              : points;
      }
      break;
  }
  // CSS wins where it speaks.
  if (css_) css_->ApplyCss(run, parentPoints, style);
  lastFontSize_ = style.pointSize;
}
