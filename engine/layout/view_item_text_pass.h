// One walk over a text item's runs: layout (0), draw (1), hit (2) or caret (3).
#pragma once

#include <string>

#include "engine/layout/styled_text.h"
#include "engine/layout/view_item_text.h"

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
  int accX = 0;  // x reached, relative to the item's left
  int wordIndex = -1;  // words started (layout)
  bool done = false;
  // Draw.
  int baselineY = 0;
  int originX = 0;
  bool imeComposing = false;  // the view's input method is composing

  int OnText(::Run* run);
  int OnElement(::Run* run, int leaving);
  int OnEmpty(::Run* run);
  int OnOther(::Run* run, int leaving);

 private:
  void StyleFor(::Run* run, int offset);
  int Used() const;
  bool Wrapping() const;
  // Finishes the word collected so far; false when the walk must stop.
  bool Fit(int chunkWidth, const RunPos& after);
  bool CommitPending(const RunPos& at);
  int LayoutPlainText(::Run* run, int from, int to);
  int LayoutPreText(::Run* run, int from, int to);
  int WalkPlainText(::Run* run, int from, int to);
  int WalkPreText(::Run* run, int from, int to);
  int TabBlanks(int x) const;
  void PullIn();
  // The empty item moves into the box of the element it enters.
  void EnterBox(::Run* element);
  void Flush();
  // Text in the composition underline kind gets a line under it.
  bool UnderlinesComposition() const;
  bool Hidden(::Run* run) const;

  int kind_;
  ViewItemText* item_;
  CDC32* dc_;
  ViewStyleResolver* resolver_;
  BlockLayoutContext* ctx_;
  ViewTextStyle style_;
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
  std::u16string buffer_;  // draw: text waiting for one output call
  int bufferX_ = 0;
};
