// The style resolver of a page: answers layout's questions from the element
// tags and the page's computed styles, caching per run in the view caches.
#pragma once

#include <set>
#include <string>

#include "engine/layout/styles/box_metrics.h"
#include "engine/layout/styles/css_text_bridge.h"
#include "engine/layout/styles/element_formatter.h"
#include "engine/layout/styles/run_pass_memo.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "foundation/memory/ref_counted.h"

class StyleLookupTable;
class StyleSet;

class PageStyleResolver : public ViewStyleResolver, private ElementCssSource {
 public:
  // table may be null: a page without computed styles answers from its tags.
  PageStyleResolver(StyleLookupTable* table, const EncodingFonts& fonts, COLORREF textColor, COLORREF windowColor,
                    COLORREF linkColor);
  ~PageStyleResolver() override;

  CssSize GetCssSize(Run* run, bool height) override;
  RECT GetMargins(Run* run, int against) override;
  BoxMetrics GetBoxMetrics(Run* run, int containerWidth, int useDefaults) override;
  bool IsPositionedLayer(Run* run) override;
  bool GetBorderStyles(Run* run, BorderLook* out) override;
  bool CollapsesBorders(Run* table) override;
  bool GetBackgroundColor(Run* run, COLORREF* out) override;
  int GetDisplayClass(Run* run) final;
  int GetLayoutRole(Run* run, int entering, Run* listStart, int atItemStart) override;
  const ViewTextStyle* FindTextStyleAt(const RunPos& pos) override {
    return pos.run ? &formatter_.ComputeStyle(pos.run, pos.offset) : nullptr;
  }
  void BeginLayoutPass() override;
  void EndLayoutPass() override;
  bool HasDocument() override { return table_ != nullptr; }
  int GetFloat(Run* run, int* cssExplicit) final;
  int GetClear(Run* run) override;
  int GetTextAlign(Run* run) override;
  signed char* KeptAlignmentFrom(Run* run, bool centred) override;
  int GetAutoMargins(Run* run) override;
  int GetTextIndent(Run* run, int availWidth) override;
  int GetListStyle(Run* run, bool* isExplicit) override;
  int GetListMarkerCss(Run* run, CString* imageAddress) override;
  int GetObjectAlignment(Run* run) override;
  bool GetBackgroundImage(Run* run, CString* address, BackgroundInfo* info) override;
  PageLocation GetPageLocation() override { return page_; }
  void SetPageLocation(const PageLocation& page) { page_ = page; }

  ElementFormatter& Formatter() { return formatter_; }
  // The document's compatibility mode (1 without a document).
  void SetCompatibilityMode(int mode) { formatter_.SetCompatibilityMode(mode); }
  int CompatibilityMode() const { return formatter_.CompatibilityMode(); }

 private:
  SmartPointer<StyleSet> StyleOf(Run* run);
  // A cell of a table that collapses its borders leaves out those its
  // neighbour above or before it, or the table, draws.
  void CollapseCellBorders(Run* cell, BoxMetrics* box);
  // The address of a url() value the style gives the property (or its
  // shorthand), made absolute against the sheet that declares it (the page
  // for STYLE blocks and attributes); false when the property is no url().
  bool StyleURL(StyleSet* style, int propertyId, int shorthandId, CString* address);
  void ReadBackgroundPosition(Run* run, StyleSet* style, BackgroundInfo* info);
  void ApplyCss(Run* run, double parentPoints, ViewTextStyle& style) override;
  // The run's CSS text declarations but its font size, from its style set.
  void ApplyCssText(const StyleSet& set, Run* run, ViewTextStyle& style);
  bool CssColor(Run* run, COLORREF* colour) override;
  // Faces named by CSS, kept for the styles that point at them.
  const char16_t* KeepFace(const std::u16string& face);

  // The text settings of a run's own CSS: rem counts against the root
  // element's size, and the root's against the initial size.
  CssTextSettings TextSettingsOf(const Run* run) const;
  // The font sizes a box's lengths count against, the run's style computed.
  BoxFontSize BoxFontSizeOf(Run* run);

  std::set<std::u16string> faces_;
  PageLocation page_;
  double proportionalSize_ = 12;
  // The root element's font size in points, noted as its text style is
  // worked out: every element's is worked out after its root's.
  double rootPoints_ = 12;
  StyleLookupTable* table_;
  ElementFormatter formatter_;
  // What the current layout pass found out about an element; layout asks
  // the same questions of it many times. Small codes in bytes: a pass keeps
  // facts for every element of the page.
  struct PassFacts {
    SmartPointer<StyleSet> style;
    // The style gives no property (or there is none): the CSS answers are
    // all their defaults, with no lookup.
    bool cssSilent = true;
    signed char displayClass = -1;  // -1 until asked
    signed char floatSide = -1;
    signed char floatExplicit = 0;
    signed char clear = -1;
    signed char textAlign = -1;
    signed char alignmentFrom[2] = {0, 0};  // by whether the lines are centred
    // The layout role by whether the element is entered, is the list's
    // start and stands at an item's start; -1 until asked, and all of them
    // only for the display flags they were worked out under.
    signed char roles[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int roleFlags = 0;
  };
  // The element's facts while a pass runs, else null. Layout asks for them
  // hundreds of thousands of times a page: the usual answer is found inline.
  PassFacts* FactsOf(Run* run) {
    if (passDepth_ == 0 || !run) return nullptr;
    if (PassFacts* known = passFacts_.Find(run)) return known;
    return AddFactsOf(run);
  }
  PassFacts* AddFactsOf(Run* run);
  // The facts the pass has found already, without making them: the usual
  // answer then costs no call, nor the registers one needs saved.
  PassFacts* KnownFactsOf(const Run* run) const { return passDepth_ ? passFacts_.Find(run) : nullptr; }
  // The answers when the pass has not found them yet (kept in the facts).
  // Kept out of line: inlined, they would make every known answer save the
  // registers that finding one needs.
  [[gnu::noinline]] int FindDisplayClass(Run* run);
  [[gnu::noinline]] int FindLayoutRole(Run* run, int entering, Run* listStart, int atItemStart);
  [[gnu::noinline]] int FindFloat(Run* run, int* cssExplicit);
  // What the element's role depends on, from the pass's facts.
  ElementRoleFacts RoleFactsOf(Run* run, PassFacts& facts);
  [[gnu::noinline]] int FindClear(Run* run);
  [[gnu::noinline]] int FindTextAlign(Run* run);
  // A tagged run's style, from the facts when the pass has them (null for
  // text, and from the facts for a style that gives nothing).
  SmartPointer<StyleSet> TaggedStyleOf(Run* run, PassFacts* facts);
  // The run's style, borrowed from the pass's facts without a reference of
  // its own; outside a pass it is held in *held.
  const StyleSet* BorrowStyleOf(Run* run, SmartPointer<StyleSet>* held);

  RunPassMemo<PassFacts, kPassFactsSlot> passFacts_;
  int passDepth_ = 0;
};
