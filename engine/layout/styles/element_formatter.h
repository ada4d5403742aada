// The text style in force at a run position: the base style with the
// formatting of every enclosing element applied, root first. The styles of the
// elements last asked about are kept on a stack so that queries inside the
// same elements format nothing again and a sibling reformats only its own tail.
#pragma once

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/layout/items/layout_storage.h"
#include "engine/layout/styles/run_pass_memo.h"
#include "engine/model/runs/run.h"
#include "foundation/drawing/view_text_style.h"
#include "platform/base/system/windef.h"

// The font preferences of the document's encoding.
struct EncodingFonts {
  const char16_t* proportionalFace = u"Times New Roman";
  BYTE proportionalCharset = 0;
  double proportionalSize = 12;
  const char16_t* fixedFace = u"Courier New";
  BYTE fixedCharset = 0;
  double fixedSize = 10;
};

// The element whose style applies at (run, offset): the text style at a
// place is its holder's alone. Inline: layout asks it at every run.
inline Run* TextStyleHolder(Run* run, int offset) {
  if (!run) return nullptr;
  const bool element = run->IsTagged() || run->kind == RUN_CONTAINER;
  if (!element || offset == kOffsetBefore || offset == kOffsetAfter) return run->GetParent();
  return run;
}

// The document's base style: the encoding's proportional font, line height
// 100 %, the text and window colours, every decoration and flag off.
ViewTextStyle MakeBaseTextStyle(const EncodingFonts& fonts, COLORREF textColor, COLORREF windowColor);

// What a page's style sheets add to an element's text style.
class ElementCssSource {
 public:
  virtual ~ElementCssSource() = default;
  // The element's own CSS font-size against parentPoints, where its style
  // gives one, then its other CSS text declarations.
  virtual void ApplyCss(Run* run, double parentPoints, ViewTextStyle& style) = 0;
  // The element's CSS color when it parses to a colour.
  virtual bool CssColor(Run* run, COLORREF* colour) = 0;
};

class ElementFormatter {
 public:
  ElementFormatter(const ViewTextStyle& base, const EncodingFonts& fonts, COLORREF linkColor);

  // The style at (run, offset): a text run or a position before or behind a
  // run takes its parent's style, an element's inside position its own. The
  // answer holds until the next call.
  const ViewTextStyle& ComputeStyle(Run* run, int offset);
  // What the element's tag and attributes do to style.
  void ApplyElementFormatting(Run* run, ViewTextStyle& style);

  // Elements formatted so far, for telling reuse from recomputation.
  int FormattedCount() const { return formatted_; }
  // The font size the last element formatting arrived at.
  double LastFontSize() const { return lastFontSize_; }
  void Clear() {
    stack_.clear();
    ForgetPassStyles();
  }
  // While a layout pass runs the page does not change: each element's style
  // is then worked out once and kept until the outermost pass ends.
  void BeginPass() { ++passDepth_; }
  void EndPass() {
    if (passDepth_ > 0 && --passDepth_ == 0) ForgetPassStyles();
  }
  // The document's compatibility mode; 1 (the default, as without a
  // document) keeps tables from inheriting the text formatting around them.
  void SetCompatibilityMode(int mode) {
    compatibilityMode_ = mode;
    Clear();
  }
  int CompatibilityMode() const { return compatibilityMode_; }
  // Where CSS comes from; null formats by tags alone.
  void SetCssSource(ElementCssSource* css) {
    css_ = css;
    Clear();
  }

 private:
  struct Entry {
    Run* run;
    ViewTextStyle style;
  };
  struct StyleHash {
    std::size_t operator()(const ViewTextStyle& style) const { return style.Hash(); }
  };
  struct StylesEqual {
    bool operator()(const ViewTextStyle& a, const ViewTextStyle& b) const { return a.Equals(b); }
  };
  void ForgetPassStyles() {
    passStyles_.Clear();
    distinctStyles_.clear();
  }
  void ApplyFixedFont(ViewTextStyle& style) const;
  void ResetTableText(Run* table, ViewTextStyle& style) const;
  // A FONT's COLOR and FACE.
  void ApplyFontAttributes(Run* font, ViewTextStyle& style);

  ViewTextStyle base_;
  ViewTextStyle working_;
  EncodingFonts fonts_;
  COLORREF linkColor_;
  // Out of line: ComputeStyle mostly answers from the pass's styles and
  // should not pay for their work.
  [[gnu::noinline]] const ViewTextStyle& FormatInPass(Run* holder);
  [[gnu::noinline]] const ViewTextStyle& FormatOutsidePass(Run* run, int offset);
  // The element's style from its parent's (above), kept for the pass; the
  // answer stays where it is until the pass ends.
  const ViewTextStyle& FormatElement(Run* element, const ViewTextStyle& above);

  std::vector<Entry> stack_;
  // The styles inside elements, this pass. A long page's thousands of
  // elements share a few dozen styles: each element keeps a pointer to its
  // style's one copy.
  RunPassMemo<const ViewTextStyle*, kPassTextStyleSlot> passStyles_;
  std::unordered_set<ViewTextStyle, StyleHash, StylesEqual, LayoutAllocator<ViewTextStyle>> distinctStyles_;
  int passDepth_ = 0;
  std::vector<Run*> chain_;         // kept to spare an allocation for every style asked
  std::set<std::u16string> faces_;  // the FACE names styles point at
  int formatted_ = 0;
  double lastFontSize_ = 0;
  ElementCssSource* css_ = nullptr;
  int compatibilityMode_ = 1;
};
