/*
 * Walks the runs of one text item, either to lay it out or to draw it, find the position at an x
 * or find the x of a position. Run starts a scanner at the item's start, and the scanner's
 * callbacks lead back to OnText, OnElement, OnEmpty and OnOther. In layout these place words and
 * box edges, then stop the walk with endPos and status telling where and why the item ended. The
 * other kinds follow text, box edges and styles over the range layout settled. Style and metrics
 * are shared state, carried from item to item through the layout context.
 */
#include "engine/layout/items/view_item_text_pass.h"

#include "engine/layout/lines/block_outline_records.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/lines/line_boxes.h"
#include "engine/layout/lines/line_floats.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/element_formatter.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"
#include "foundation/drawing/dc32.h"

namespace {

constexpr int kBodyLeftMargin = 10;
constexpr int kTabSize = 8;

bool IsOneUnit(::Run* run) {
  if (run->tag == TAG_PSEUDO_CUSTOMOBJ || run->tag == TAG_PSEUDO_IMEINLINE) return true;
  const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(run->tag);
  return spec && (SpecClass(*spec) == 0 || SpecClass(*spec) == 1);
}

// A named anchor shown as an icon or a relatively positioned layer: each is
// an item of its own even where the element would break the line.
bool ShownAsIcon(::Run* run, int flags) {
  if (IsRelativeLayer(run)) return true;
  return MapThirdPartyTag(run->tag) == TAG_A && (flags & kShowNamedAnchors) &&
         run->GetAttribute(ATTR_NAME, nullptr, false);
}

bool IsOutlinedFont(::Run* run) {
  const int tag = MapThirdPartyTag(run->tag);
  return (tag == TAG_FONT || tag == TAG_QV_DECORATION) && run->GetAttribute(ATTR_OUTLINE, nullptr, false);
}

// Run hands the pass to the scanner as its user pointer, and these plain functions turn it back
// into the object.
int CbText(RunWalker* w, ::Run* run, int, int, void*) { return static_cast<TextPass*>(w->user)->OnText(run); }
int CbElement(RunWalker* w, ::Run* run, int, int leaving, void*) {
  return static_cast<TextPass*>(w->user)->OnElement(run, leaving);
}
int CbEmpty(RunWalker* w, ::Run* run, int, int, void*) { return static_cast<TextPass*>(w->user)->OnEmpty(run); }
int CbOther(RunWalker* w, ::Run* run, int, int leaving, void*) {
  return static_cast<TextPass*>(w->user)->OnOther(run, leaving);
}

}  // namespace

TextPass::TextPass(int passKind, ViewItemText* textItem, CDC32* dc, ViewStyleResolver* resolver,
                   BlockLayoutContext* ctx)
    : kind_(passKind), item_(textItem), dc_(dc), resolver_(resolver), ctx_(ctx), stylePass_(resolver) {
  // An item that places nothing thus ends where it started.
  endPos = item_->start;
  item_->inWord = item_->startInWord;
  if (ctx_) {
    firstLine_ = ctx_->lineIndex == 0;
    if (ctx_->list) {
      mode_ = ctx_->list->mode;
      listNoWrap_ = ctx_->list->noWrap != 0;
    }
  }
  if (ctx_) {
    listStart_ = ctx_->startRun;
  } else {
    // Without a layout context the list is found by climbing the parents; the nearest
    // ViewBlockList wins.
    for (CorvelLayerPos* p = item_->parent; p; p = p->parent) {
      if (auto* list = dynamic_cast<ViewBlockList*>(p)) {
        listStart_ = list->start.run;
        break;
      }
    }
  }
  // The item mostly starts in the style the block's last text item ended in.
  if (kind_ == kPassLayout && ctx_ && ctx_->textStyle.holder && resolver_ && item_->start.run) {
    // Restyle then selects and measures a font only if the style really differs, which saves the
    // work for most items.
    TakeStyle(ctx_->textStyle);
    hasStyle_ = true;
  }
  StyleFor(item_->start.run, item_->start.offset);
  startMetrics_ = m_;
  startPoints_ = style_.pointSize;
}

void TextPass::Restyle(::Run* run, int offset, ::Run* holder) {
  // Leaving an element goes back to the style it was entered from.
  if (holder && left_ && holder == left_->holder) {
    // Flush comes before the change of style, or text gathered under the old style would be drawn
    // in the new one.
    if (kind_ == kPassDraw && left_->style.Differs(style_)) Flush();
    TakeStyle(*left_);
    return;
  }
  RunPos at;
  at.Set(run, offset);
  if (const ViewTextStyle* s = resolver_ && run ? resolver_->FindTextStyleAt(at) : nullptr) {
    // Saved before styleHolder_ is overwritten, as the saved style belongs to the old holder.
    if (styleHolder_) left_.emplace(TextStyleCarry{styleHolder_, style_, m_, measure_});
    styleHolder_ = holder;
    if (!hasStyle_ || s->Differs(style_)) {
      if (kind_ == kPassDraw) Flush();
      SetStyle(*s);
      m_ = measure_.Select(dc_, style_);
      hasStyle_ = true;
    }
  } else if (!hasStyle_) {
    // Without a resolved style the metrics are read from the font now selected in the DC. This
    // happens once, as hasStyle_ is set afterwards.
    SetStyle(dc_->RememberedStyle());
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc_->m_hDC, &tm);
    SIZE blank{};
    ::GetTextExtentPoint32W(dc_->m_hDC, u" ", 1, &blank);
    m_.ascent = tm.tmAscent;
    m_.descent = m_.descentPart = tm.tmDescent;
    m_.fontHeight = m_.lineHeight = tm.tmHeight;
    m_.blankWidth = blank.cx;
    // GDI counts the overhang of a synthesized font in the extent: an extent of 9 with an overhang
    // of 1 gives blankWidth 9 and spaceWidth 8.
    m_.spaceWidth = blank.cx - tm.tmOverhang;
    m_.overhang = tm.tmOverhang;
    hasStyle_ = true;
  }
}

void TextPass::SetStyle(const ViewTextStyle& style) {
  style_ = style;
  // Measurements kept for the previous font do not hold for the new style. TakeStyle needs no such
  // step, because it brings the matching measurements along.
  measure_.Forget();
}

void TextPass::TakeStyle(const TextStyleCarry& carry) {
  styleHolder_ = carry.holder;
  style_ = carry.style;
  m_ = carry.metrics;
  measure_ = carry.measure;
}

// Blanks from x to the next tab stop, counted from the line's left edge. n is the column, starting
// at 1 and rounded to the nearest. With blanks of 8 and the line at 0, x = 0 gives n = 1 and 8
// blanks, x = 8 gives n = 2 and 7, and x = 56 gives n = 8 and 1. A blank width of zero counts as 1
// to avoid dividing by zero.
int TextPass::TabBlanks(int x) const {
  const int w = m_.blankWidth > 0 ? m_.blankWidth : 1;
  const int lineLeft = ctx_ ? ctx_->lineRect.left : item_->rect.left;
  const int n = (x + kBodyLeftMargin + w / 2 - lineLeft) / w;
  return kTabSize * ((n - 1) / kTabSize + 1) - n + 1;
}

void TextPass::EnterBox(::Run* element) {
  if (kind_ != kPassLayout || !ctx_ || !EnterElementBox(ctx_, item_, element)) return;
  // Entering the box can change the item's rectangle, so the free room is worked out afresh as its
  // full width. That holds only while the item is empty.
  item_->rightSlack = item_->rect.right - item_->rect.left;  // nothing placed yet
}

// Makes the item at least as wide as the outline's name tab. With a tab of 50 and 30 used, 20 are
// needed: a slack of 100 shrinks to 80, while a slack of 12 is too small, so the item becomes 50
// wide and reports kLayoutNoFit.
void TextPass::FitNameTab(::Run* element) {
  OutlineServices* outlines = GetOutlineServices();
  const int tab = outlines ? outlines->NameTabWidth(element) : 0;
  const int need = tab - Used();
  if (need <= 0) return;
  item_->empty = 0;
  if (item_->rightSlack >= need) {
    item_->rightSlack -= need;
    return;
  }
  item_->rect.right = item_->rect.left + tab;
  item_->rightSlack = 0;
  status = kLayoutNoFit;
}

// Shrinks the item to its content: a width of 200 with a slack of 136 becomes 64. A negative slack
// marks an overfull item and is left alone, since OnEmpty still tests for it.
void TextPass::PullIn() {
  item_->rect.right -= item_->rightSlack > 0 ? item_->rightSlack : 0;
  if (item_->rightSlack > 0) item_->rightSlack = 0;
}

// A word is held back until its end is known, since it may run on through several elements.
// Whatever ends the item must place that word first. On false the callers stop at once and leave
// endPos and status untouched.
bool TextPass::CommitPending(const RunPos& at) {
  if (kind_ != kPassLayout || !item_->inWord || (pending_ == 0 && item_->empty)) return true;
  return Fit(0, at);
}

bool TextPass::Hidden(::Run* run) const {
  // Without a resolver no display flag is set, so maps, scripts and styles are all hidden.
  const int flags = resolver_ ? resolver_->displayFlags : 0;
  if (resolver_ && resolver_->GetDisplayClass(run) == kDisplayNone && !(flags & kShowDisplayNone)) return true;
  switch (MapThirdPartyTag(run->tag)) {
    case TAG_MAP: return !(flags & kShowMaps);
    case TAG_QVTEMPLATE_EXPR:
    case TAG_SCRIPT:
    case TAG_SERVER: return !(flags & kShowScripts);
    case TAG_NOLAYER: return true;
    case TAG_NOSCRIPT: return !(flags & kShowNoscript) && !IsActiveContentFallback(run);
    case TAG_STYLE: return !(flags & kShowStyles);
    default: return IsThirdPartyTagHidden(run, flags);
  }
}

int TextPass::OnText(::Run* run) {
  if (done) return kWalkStop;
  const TextRun* t = run->AsText();
  int from = run == item_->start.run ? item_->start.EffectiveOffset() : 0;
  int to = t->length;
  // In layout item_->end is not settled yet, so the limit comes from the context; the other kinds
  // stop at the end layout found.
  const RunPos& limit = kind_ == kPassLayout ? (ctx_ ? ctx_->endPos : item_->end) : item_->end;
  if (run == limit.run) to = limit.EffectiveOffset();
  if (kind_ == kPassCaret && run == target.run) to = std::min(to, target.EffectiveOffset());
  if (from >= to) {
    // A caret target at the start of the text leaves nothing to walk, yet the target is reached.
    // Without this the walk would run on into later runs.
    if (kind_ == kPassCaret && run == target.run) done = true;
    return done ? kWalkStop : kWalkContinue;
  }
  StyleFor(run, 0);
  int r;
  if (kind_ == kPassLayout)
    r = IsPreformatted(style_) ? LayoutPreText(run, from, to) : LayoutPlainText(run, from, to);
  else
    r = IsPreformatted(style_) ? WalkPreText(run, from, to) : WalkPlainText(run, from, to);
  if (kind_ == kPassCaret && run == target.run) done = true;
  // The x was not met in this run, so its end is the best answer until a later run gives a better
  // one.
  if (kind_ == kPassHit && !done) hit.Set(run, to);  // past every character so far
  if (kind_ == kPassDraw) Flush();
  return done || r == kWalkStop ? kWalkStop : kWalkContinue;
}

int TextPass::OnElement(::Run* run, int leaving) {
  if (done) return kWalkStop;
  RunPos before, behind;
  before.Set(run, kOffsetBefore);
  behind.Set(run, kOffsetAfter);
  // The test is made on entering only, as skipping the children passes over the whole element. The
  // word before it is placed first, and endPos moves behind it so the next item does not meet it
  // again.
  if (!leaving && Hidden(run)) {
    if (kind_ == kPassLayout) {
      if (!CommitPending(before)) return kWalkStop;
      endPos = behind;
    }
    return kWalkSkipChildren;
  }
  // Layout has already decided where the item ends, so the other kinds need only the box edges and
  // the styles.
  if (kind_ != kPassLayout) {
    WalkBoxEdge(run, leaving);
    StyleFor(run, leaving ? kOffsetAfter : kOffsetInsideStart);
    return kWalkContinue;
  }
  const bool own = run == item_->run;
  const bool atStart = item_->start.run == run && item_->start.offset == kOffsetBefore;
  int role =
      resolver_ ? resolver_->GetLayoutRole(run, !leaving, ctx_ ? ctx_->startRun : nullptr, atStart) : kRoleInlineFlow;
  // The element the layout started from is the container being filled, so its own role must not
  // end the item. The corrections run in this order, and a clear that moves the line overrides
  // even those made just before it.
  if (ctx_ && run == ctx_->startRun) role = kRoleInlineFlow;
  if (role == kRoleInlineObject && atStart) role = kRoleInlineFlow;
  if (role == kRoleInlineFlow && ctx_ && ClearMovesLine(ctx_, run)) role = kRoleLineBreak;
  // Read before any StyleFor below, so on leaving it still tells the style inside the element.
  const bool pre = IsPreformatted(style_);
  // Elements laid out as one unit end the item, which shrinks to its content.
  if (IsOneUnit(run)) {
    if (!CommitPending(leaving ? behind : before)) return kWalkStop;
    // The item made for the unit steps across its edge, ending inside it on entering or behind it
    // on leaving. Any other item stops just short of that edge, so the unit stays whole for its
    // own item.
    if (own)
      endPos.Set(run, leaving ? kOffsetAfter : kOffsetInsideStart);
    else
      endPos.Set(run, leaving ? kOffsetInsideEnd : kOffsetBefore);
    status = kLayoutFits;
    PullIn();
    return kWalkStop;
  }
  if (!leaving) {
    switch (role) {
      case kRoleInlineFlow: {
        BoxMetrics bm;
        if (EdgesInLayout(run, &bm) && !PlaceEntryEdge(run, EntryEdge(bm))) return kWalkStop;
        StyleFor(run, kOffsetInsideStart);
        return kWalkContinue;
      }
      case kRoleInlineObject:
        if (!CommitPending(before)) return kWalkStop;
        endPos = before;
        status = kLayoutBeforeObject;
        PullIn();
        return kWalkStop;
      case kRoleParagraphBlock:
        if (!CommitPending(before)) return kWalkStop;
        // Text already placed keeps its item, and the block is left for the next one to start at.
        if (!item_->empty) {
          endPos = before;
          status = kLayoutBeforeBlock;
          return kWalkStop;
        }
        // The block's own item goes into it, as does an empty item on the first line; ending
        // before the block would place nothing.
        if (own || firstLine_) {
          EnterBox(run);
          endPos.Set(run, kOffsetInsideStart);
          StyleFor(run, kOffsetInsideStart);
          return kWalkContinue;
        }
        endPos = before;
        status = kLayoutNoFit;
        return kWalkStop;
      default: {
        const int tag = MapThirdPartyTag(run->tag);
        // An item that starts at one goes into it: ending before it would
        // make no progress.
        if (!atStart && ShownAsIcon(run, resolver_ ? resolver_->displayFlags : 0)) {
          if (!CommitPending(before)) return kWalkStop;
          endPos = before;
          status = kLayoutBeforeObject;
          PullIn();
          return kWalkStop;
        }
        if ((own || (firstLine_ && item_->empty)) && tag != TAG_TABLE && tag != TAG_LI) {
          if (!CommitPending(before)) return kWalkStop;
          if (item_->empty) EnterBox(run);
          endPos.Set(run, kOffsetInsideStart);
          StyleFor(run, kOffsetInsideStart);
          return kWalkContinue;
        }
        if (!CommitPending(before)) return kWalkStop;
        endPos = before;
        // An empty item in front of a table gives up all its width, leaving the room to the table.
        if (item_->empty && tag == TAG_TABLE) {
          status = kLayoutBeforeObject;
          item_->rect.right = item_->rect.left;
          item_->rightSlack = 0;
        } else {
          status = kLayoutBeforeBlock;
        }
        return kWalkStop;
      }
    }
  }
  switch (role) {
    case kRoleInlineFlow: {
      // An outlined font draws its own frame: the word ends with it.
      if (IsOutlinedFont(run) && !CommitPending(behind)) return kWalkStop;
      BoxMetrics bm;
      if (EdgesInLayout(run, &bm) && !PlaceExitEdge(run, ExitEdge(bm))) return kWalkStop;
      // In "ab" followed by a closing tag and "cd" the word is not finished at the tag. endPos
      // then stays before the word, so that the whole of it can move to the next line.
      endPos = item_->inWord ? endPos : behind;
      StyleFor(run, kOffsetAfter);
      return kWalkContinue;
    }
    case kRoleInlineObject:
      // An element displayed inline against its kind (an LI in a menu bar)
      // ends here: its last word is part of the item.
      if (!CommitPending(behind)) return kWalkStop;
      endPos = behind;
      status = kLayoutBeforeObject;
      // This has to follow the status above, since a tab that does not fit replaces it with
      // kLayoutNoFit, and precede PullIn, which gives away the slack the tab may need.
      if (own) FitNameTab(run);
      PullIn();
      return kWalkStop;
    case kRoleParagraphBlock:
      if (!CommitPending(behind)) return kWalkStop;
      endPos = behind;
      if (pre) {
        status = kLayoutHardBreak;
      } else if (item_->empty && run->internalAttrs.GetValue(ATTR_PARA_COLLAPSIBLE, nullptr)) {
        item_->collapsibleParagraph = 1;
        status = kLayoutBeforeObject;
      } else {
        status = kLayoutBeforeBlock;
      }
      return kWalkStop;
    default:
      if (!CommitPending(behind)) return kWalkStop;
      endPos = behind;
      status = kLayoutBeforeBlock;
      return kWalkStop;
  }
}

int TextPass::OnEmpty(::Run* run) {
  if (done) return kWalkStop;
  if (kind_ != kPassLayout) return kWalkContinue;
  RunPos before, behind;
  before.Set(run, kOffsetBefore);
  behind.Set(run, kOffsetAfter);
  const bool atStart = item_->start.run == run && item_->start.offset == kOffsetBefore;
  int role = resolver_ ? resolver_->GetLayoutRole(run, 1, ctx_ ? ctx_->startRun : nullptr, atStart) : kRoleInlineFlow;
  // Unlike in OnElement, this comes with no exception for startRun or for an item starting at the
  // run.
  if ((role == kRoleInlineObject || role == kRoleInlineFlow) && ctx_ && ClearMovesLine(ctx_, run))
    role = kRoleLineBreak;
  const bool pre = IsPreformatted(style_);
  switch (role) {
    case kRoleLineBreak:
      if (!CommitPending(before)) return kWalkStop;
      // The item made for the break takes it in and ends behind it, growing to the current font's
      // line height. Any other item stops before the break and shrinks, so the break gets an item
      // of its own.
      if (run == item_->run) {
        endPos = behind;
        item_->brokeAtElement = 1;
        status = pre ? kLayoutHardBreak : kLayoutAfterBreak;
        item_->GrowHeightFor(m_.lineHeight, m_.descentPart);
      } else {
        endPos = before;
        status = kLayoutBeforeObject;
        item_->brokeAtElement = 0;
        PullIn();
      }
      return kWalkStop;
    case kRoleBlockBoundary:
    case kRoleParagraphBlock:
      if (!CommitPending(before)) return kWalkStop;
      if (run == item_->run) {
        // A self-closed block (<p/>) is the item's own run: the item takes
        // it and ends the line, or every later line would start before it.
        endPos = behind;
        status = pre ? kLayoutHardBreak : kLayoutBeforeBlock;
        item_->GrowHeightFor(m_.lineHeight, m_.descentPart);
        return kWalkStop;
      }
      endPos = before;
      // An empty item that is first on its line reports kLayoutBeforeObject instead of a block end
      // and gives back its free width.
      if (item_->empty && ctx_ && ctx_->itemIndex == ctx_->firstItemOnLine) {
        status = kLayoutBeforeObject;
        PullIn();
      } else {
        status = pre ? kLayoutHardBreak : kLayoutBeforeBlock;
      }
      return kWalkStop;
    case kRoleInlineObject:
      if (!CommitPending(before)) return kWalkStop;
      // An object tag with no item class of its own (<table/>) made this
      // item: the item steps over it, or the next would start before it.
      if (run == item_->run) {
        endPos = behind;
        return kWalkContinue;
      }
      // An item already too full keeps the endPos and status that placing left it with.
      if (status == kLayoutNoFit || item_->rightSlack < 0) return kWalkStop;
      endPos = before;
      status = kLayoutBeforeObject;
      PullIn();
      return kWalkStop;
    default: endPos = behind; return kWalkContinue;
  }
}

int TextPass::OnOther(::Run* run, int leaving) {
  if (done) return kWalkStop;
  RunPos before;
  // Despite its name this is the position behind the run when leaving.
  before.Set(run, leaving ? kOffsetAfter : kOffsetBefore);
  // Only directives can be without an item here; verbatim runs and object elements always end the
  // text item.
  const bool shown = run->kind != RUN_DIRECTIVE || DirectiveMakesItem(run, resolver_ ? resolver_->displayFlags : 0);
  if (!shown) {
    if (kind_ == kPassLayout) endPos.Set(run, kOffsetAfter);
    return kWalkContinue;
  }
  // Layout ended the item at such a run, so the other kinds have nothing more to walk.
  if (kind_ != kPassLayout) return kWalkStop;
  if (!CommitPending(before)) return kWalkStop;
  endPos = before;
  status = kLayoutBeforeObject;
  PullIn();
  return kWalkStop;
}

void TextPass::Run(const RunPos& to) {
  RunScanner scanner;
  scanner.callbacks[RUN_TEXT] = CbText;
  scanner.callbacks[RUN_DIRECTIVE] = CbOther;
  scanner.callbacks[RUN_EMPTY_TAG] = CbEmpty;
  scanner.callbacks[RUN_VERBATIM] = CbOther;
  scanner.callbacks[RUN_ELEMENT] = CbElement;
  scanner.callbacks[RUN_OBJECT_ELEMENT] = CbOther;
  const int result = ScanRunsBetween(&scanner, item_->start, to, this);
  // No callback ended the item, so its text goes up to the limit. The last word is still held
  // back, as nothing came after it to place it. If it does not fit, endPos must stay where Fit
  // left it and not move to the limit.
  if (kind_ == kPassLayout && result != kWalkStopped && status == kLayoutLineEnd) {
    // The walk reached its end: the pending word is placed there.
    if (item_->inWord && pending_ > 0 && !Fit(0, wordEnd_)) return;
    endPos = to;
  }
  // Text gathered last has no later change of style to send it out.
  if (kind_ == kPassDraw) Flush();
  // Hands the final style to the block's next text item, whose constructor takes it up. Without a
  // holder there is nothing to match it against, so the old carry stays.
  if (kind_ == kPassLayout && ctx_ && styleHolder_) {
    // Field by field: a whole carry made first would be copied twice.
    TextStyleCarry& carry = ctx_->textStyle;
    carry.holder = styleHolder_;
    carry.style = style_;
    carry.metrics = m_;
    carry.measure = measure_;
  }
}
