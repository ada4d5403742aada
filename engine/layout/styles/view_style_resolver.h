// What layout asks of the per-view style resolver: CSS sizes, the default
// bottom margin of a run and the text style at a position. The full resolver
// (formats, display classes, box metrics) is built on top of this; tests and
// lists without a document use the plain answers of the base.
#pragma once

#include "engine/layout/objects/page_location.h"
#include "engine/layout/styles/box_metrics.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/list_and_border_styles.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "foundation/drawing/view_text_style.h"
#include "foundation/neighbours/view_cache_entries.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Border styles of a box side.
enum BorderStyle : int {
  kBorderNone = 0,
  kBorderDashed,
  kBorderDotted,
  kBorderDouble,
  kBorderGroove,
  kBorderInset,
  kBorderOutset,
  kBorderRidge,
  kBorderSolid,
};

// The styles and colours of the four sides, in the order top, right,
// bottom, left.
struct BorderLook {
  int styles[4] = {kBorderNone, kBorderNone, kBorderNone, kBorderNone};
  COLORREF colors[4] = {0, 0, 0, 0};
};

// A CSS width or height of a run as layout reads it.
struct CssSize {
  bool given = false;
  bool percent = false;
  double value = 0;  // pixels, or the percentage
};

class ViewStyleResolver {
 public:
  virtual ~ViewStyleResolver() = default;
  // A layout pass begins or ends; passes nest. The page does not change
  // during one, so answers may be kept until the outermost ends.
  virtual void BeginLayoutPass() {}
  virtual void EndLayoutPass() {}
  // The run's computed CSS width (height when `height`).
  virtual CssSize GetCssSize(Run* /*run*/, bool /*height*/) { return {}; }
  // CSS margins of the run (left, top, right, bottom) resolved against
  // `against` pixels.
  virtual RECT GetMargins(Run* /*run*/, int /*against*/) { return {0, 0, 0, 0}; }
  int GetMarginBottom(Run* run, int against) { return GetMargins(run, against).bottom; }
  // The run's CSS box against the container width; with useDefaults the
  // tag's own spacing fills the sides the style leaves open.
  virtual BoxMetrics GetBoxMetrics(Run* /*run*/, int /*containerWidth*/, int /*useDefaults*/) { return {}; }
  // The run's border look; false when no side shows a border.
  virtual bool GetBorderStyles(Run* /*run*/, BorderLook* /*out*/) { return false; }
  // A table whose cells share their borders with their neighbours and the
  // table (border-collapse: collapse): no spacing between its cells.
  virtual bool CollapsesBorders(Run* /*table*/) { return false; }
  // The run's background colour; false when it has none to paint.
  virtual bool GetBackgroundColor(Run* /*run*/, COLORREF* /*out*/) { return false; }
  // The address of the run's background picture (CSS background-image made
  // absolute, else BACKGROUND as written) with its repeat flags and
  // position; false when it has none.
  virtual bool GetBackgroundImage(Run* /*run*/, CString* /*address*/, BackgroundInfo* /*info*/) { return false; }
  // Where the page lies, for the addresses it names.
  virtual PageLocation GetPageLocation() { return {}; }
  // Whether the run is an absolutely or relatively positioned layer.
  virtual bool IsPositionedLayer(Run* /*run*/) { return false; }
  // 0 normal, 1 none, 2 inline, 3 block.
  virtual int GetDisplayClass(Run* /*run*/) { return 0; }
  // The text style that applies at pos, valid until the next question; null
  // when none can be given. The one to override: both forms answer from it.
  virtual const ViewTextStyle* FindTextStyleAt(const RunPos& /*pos*/) { return nullptr; }
  // The same, copied into *out; false when none can be given.
  bool GetTextStyleAt(const RunPos& pos, ViewTextStyle* out) {
    const ViewTextStyle* style = out ? FindTextStyleAt(pos) : nullptr;
    if (style) *out = *style;
    return style != nullptr;
  }
  // Whether a document stands behind the answers (positioned layers count as
  // layers only then).
  virtual bool HasDocument() { return false; }
  // How the element takes part in a line (layout_role.h).
  // A floated element (by ALIGN or CSS) is an inline object.
  virtual int GetLayoutRole(Run* run, int entering, Run* listStart, int atItemStart);
  // 0 none, 1 left, 2 right; cssExplicit (may be null) tells a CSS float.
  virtual int GetFloat(Run* run, int* cssExplicit) {
    if (cssExplicit) *cssExplicit = 0;
    return AlignFloatOf(run);
  }
  // 0 none, 1 left, 2 right, 3 both.
  virtual int GetClear(Run* run) { return BrClearOf(run); }
  // The CSS text-indent in force at the run in pixels (a percentage of
  // availWidth).
  virtual int GetTextIndent(Run* /*run*/, int /*availWidth*/) { return 0; }
  // Bit 1: CSS margin-left is auto; bit 2: margin-right is auto.
  virtual int GetAutoMargins(Run* /*run*/) { return 0; }
  // The element's CSS text-align (1 left, 2 right, 3 center, 4 justify), or
  // 0 when its style sets none.
  virtual int GetTextAlign(Run* /*run*/) { return 0; }

  // Where a pass keeps the line alignment that the walk up from the element
  // decides for the lines below it (0 until found), by whether a TH below
  // centres them; null outside a pass.
  virtual signed char* KeptAlignmentFrom(Run* /*run*/, bool /*centred*/) { return nullptr; }

  // Whether the run lays out as a block: display none and inline do not,
  // block does, otherwise the tag's own nature.
  bool IsBlock(Run* run) {
    const int c = GetDisplayClass(run);
    if (c == 1 || c == 2) return false;
    return c == 3 || (run && run->IsBlockElement(true));
  }
  // The marker kind of a list or list item (list_and_border_styles.h): its
  // TYPE, then CSS list-style-type; isExplicit when the element names one.
  virtual int GetListStyle(Run* run, bool* isExplicit) { return ::GetListStyle(run, nullptr, isExplicit); }
  // The run's single list-style-position (0 not given, 1 inside, 2 outside)
  // and its single list-style-image address (left empty when none).
  virtual int GetListMarkerCss(Run* /*run*/, CString* /*imageAddress*/) { return 0; }

  // The vertical alignment code of an APPLET, EMBED, IMG or OBJECT (0
  // default, 1 absmiddle ... 7 bottom): ALIGN, CSS vertical-align winning.
  virtual int GetObjectAlignment(Run* run) { return ObjectAlignmentOfAttribute(run); }
  static int ObjectAlignmentOfAttribute(Run* run);

  // The view's display flags (layout_role.h).
  int displayFlags = 0;
  // The colour of links, and of the borders of linked images.
  COLORREF linkColor = RGB(0, 0, 0xFF);
};

// Holds a layout pass open on a resolver (none: nothing) for its scope.
class LayoutPassScope {
 public:
  explicit LayoutPassScope(ViewStyleResolver* resolver) : resolver_(resolver) {
    if (resolver_) resolver_->BeginLayoutPass();
  }
  ~LayoutPassScope() {
    if (resolver_) resolver_->EndLayoutPass();
  }
  LayoutPassScope(const LayoutPassScope&) = delete;
  LayoutPassScope& operator=(const LayoutPassScope&) = delete;

 private:
  ViewStyleResolver* resolver_;
};
