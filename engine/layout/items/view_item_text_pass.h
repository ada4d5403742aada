// One walk over a text item's runs: layout (0), draw (1), hit (2) or caret (3).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/layout/items/view_item_text.h"
#include "engine/layout/items/view_item_text_inline_box.h"
#include "engine/layout/lines/styled_text.h"
#include "engine/layout/styles/element_formatter.h"
#include "engine/layout/styles/view_style_resolver.h"

enum TextPassKind : int { kPassLayout = 0, kPassDraw = 1, kPassHit = 2, kPassCaret = 3 };

class TextPass {
 public:
  TextPass(int passKind, ViewItemText* textItem, CDC32* dc, ViewStyleResolver* resolver, BlockLayoutContext* ctx);
  // Walks from the item's start to `to`.
  void Run(const RunPos& to);

  // Layout results.
  int status = kLayoutLineEnd;
  RunPos endPos;
  // Hit and caret.
  int targetX = 0;
  RunPos target;
  RunPos hit;
  int accX = 0;        // x reached, relative to the item's left
  int wordIndex = -1;  // words started (layout)
  bool done = false;
  // Draw.
  int baselineY = 0;
  int originX = 0;
  bool imeComposing = false;  // the view's input method is composing

  // The metrics of the style at the item's start.
  const StyledMetrics& StartMetrics() const { return startMetrics_; }

  // Draw: the inline boxes of the elements open at the item's start, then
  // after the walk the boxes closed at the item's right end (x) and drawn
  // under the text that was held back for them.
  void OpenBoxesAtStart();
  void FinishBoxes(int rightX, int itemTop, int itemBottom);

  int OnText(::Run* run);
  int OnElement(::Run* run, int leaving);
  int OnEmpty(::Run* run);
  int OnOther(::Run* run, int leaving);

 private:
  // Inline, as every run asks it and most keep the style they find.
  void StyleFor(::Run* run, int offset) {
    ::Run* holder = TextStyleHolder(run, offset);
    if (!holder || holder != styleHolder_) Restyle(run, offset, holder);
  }
  // The style at (run, offset), whose holder is not the style's.
  void Restyle(::Run* run, int offset, ::Run* holder);
  // Inline, as every word fitted asks them.
  int Used() const { return (item_->rect.right - item_->rect.left) - item_->rightSlack; }
  bool Wrapping() const { return (mode_ == 2 || mode_ == 3 || !listNoWrap_) && !IsNoWrap(style_) && mode_ != 1; }
  // Finishes the word collected so far; false when the walk must stop.
  bool Fit(int chunkWidth, const RunPos& after);
  bool CommitPending(const RunPos& at);
  int LayoutPlainText(::Run* run, int from, int to);
  int LayoutPreText(::Run* run, int from, int to);
  int WalkPlainText(::Run* run, int from, int to);
  int WalkPreText(::Run* run, int from, int to);
  int TabBlanks(int x) const;
  void PullIn();
  // The item's own region shows a name tab: the item is at least as wide.
  void FitNameTab(::Run* element);
  // The empty item moves into the box of the element it enters.
  void EnterBox(::Run* element);
  // Whether the element's inline box shows in the item's passes: a list
  // item's edges lie outside the item already and take no room, and the
  // run whose content the list shows draws its own box.
  bool BoxShows(::Run* element, BoxMetrics* m) const;
  bool EdgesInLayout(::Run* element, BoxMetrics* m);
  // An inline box's edge in a layout pass; false when the item ends there.
  bool PlaceEntryEdge(::Run* element, int w);
  bool PlaceExitEdge(::Run* element, int w);
  // An inline box's edge in the draw, hit and caret passes.
  void WalkBoxEdge(::Run* element, int leaving);
  void Flush();
  // Draws the blank that ended the run before, now that text follows it.
  void DrawPendingGap();
  void DrawPiece(const ViewTextStyle& style, int x, const std::u16string& text);
  // Text in the composition underline kind gets a line under it.
  static bool UnderlinesComposition(const ViewTextStyle& style);
  bool Hidden(::Run* run) const;
  // Every change of style_ goes through here, so that measuring does not
  // take the DC to hold it still.
  void SetStyle(const ViewTextStyle& style);
  // Or through here, with the measuring done in the style.
  void TakeStyle(const TextStyleCarry& carry);
  int Measure(const char16_t* text, int count) { return measure_.Measure(dc_, style_, text, count); }

  int kind_;
  ViewItemText* item_;
  CDC32* dc_;
  ViewStyleResolver* resolver_;
  BlockLayoutContext* ctx_;
  // The page holds still while the pass walks it: each element's style is
  // worked out once from its parent's, however deep the item's elements nest.
  LayoutPassScope stylePass_;
  ViewTextStyle style_;
  StyledMeasure measure_;
  StyledMetrics m_;
  bool hasStyle_ = false;
  int pending_ = 0;
  bool breakAfter_ = false;
  int gapIndex_ = 0;
  bool firstLine_ = false;
  int mode_ = 3;
  bool listNoWrap_ = false;
  RunPos lastSpace_;
  RunPos wordEnd_;  // just after the last character collected into the word
  char16_t prevChar_ = 0;
  std::vector<int> wordWidths_;  // the widths of the prefixes of the word walked
  std::u16string buffer_;        // draw: text waiting for one output call
  int bufferX_ = 0;
  // Draw: the blank a run ended in, not drawn yet.
  struct Gap {
    ViewTextStyle style;
    int x;
  };
  std::optional<Gap> pendingGap_;
  // Draw: text held back until the inline boxes under it are drawn.
  struct HeldPiece {
    ViewTextStyle style;
    int x;
    std::u16string text;
  };
  std::vector<HeldPiece> held_;
  // Draw: the inline boxes that show on the item.
  ViewItemTextInlineBoxMgr inlineBoxes_;
  ::Run* styleHolder_ = nullptr;        // the element style_ is of; null when unknown
  std::optional<TextStyleCarry> left_;  // the style of the element last left for another
  StyledMetrics startMetrics_;          // the style at the item's start
  ::Run* listStart_ = nullptr;          // the run whose content the item's list shows
  // Layout: the boxes of the last elements met, so that leaving an element
  // does not resolve its box again.
  struct KnownBox {
    ::Run* run;
    bool shows;
    BoxMetrics metrics;
  };
  // Left unmade, as a pass reads only the first knownCount_ and many meet
  // no element at all.
  union {
    KnownBox known_[4];
  };
  int knownCount_ = 0;
  double startPoints_ = 0;
};
