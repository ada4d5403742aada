// TabbedOutline: the outline and name tab of one region of a page that comes
// from a template (editable, repeating and optional regions, passed-through
// expressions, data-list templates) or that carries an OUTLINE attribute.
// The rectangles the region shows are collected in order; touching
// rectangles of equal edges merge as they arrive, so a region over lines of
// the same width keeps one rectangle. TabbedOutlineAggregator is the list of
// outlines of a block, one per region key.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC32;
class CorvelDoc;
class ViewBlockList;
class LayoutViewHost;
struct Run;
class ViewItemTable;

// Kinds of outlined runs.
inline constexpr int kOutlineNone = 0;
inline constexpr int kOutlineInline = 1;
inline constexpr int kOutlineBlock = 2;
// Keys of template regions carry this bit; OUTLINEID keys do not.
inline constexpr int kTemplateOutlineKeyBit = 0x40000000;
// Outlines of template regions and data lists show only with this render flag.
inline constexpr int kRenderTemplateOutlines = 0x4000;
inline constexpr int kDefaultTabHeight = 20;
inline constexpr COLORREF kDefaultOutlineColour = 0x808080;

// The height of a tab: the user-interface font's pixel height + 4, or 20.
int GetTabHeight();

// Whether the run gets an outline: its kind (0 none, 1 inline, 2 block when
// it holds a block element), key and tab height.
bool IsOutlinedRun(const Run* run, int* kind, int* key, int* tabHeight);

// The two region colours, preferences of the application.
struct OutlineColours {
  COLORREF templateRegion = RGB(255, 153, 0);
  COLORREF markupRegion = RGB(51, 153, 255);  // instance regions holding template markup
};
// Each channel becomes (3 * channel + 1785) / 10.
COLORREF LightenOutlineColour(COLORREF colour);
// White on black and on grey (128, 128, 128), black on anything else.
COLORREF OutlineTextColour(COLORREF colour);
// An optional region's condition as its tab shows it: _document['name'] (or
// with double quotes) shows only the name, anything else unchanged.
CString ConditionLabel(const CString& condition);

class CorvelURLObject;

// The add and remove buttons a repeating region's tab shows: the picture
// "repeatButtons.gif" of the configuration's shared images (one counted
// reference, or null without a picture source), and its place in a tab:
// 4 pixels inside the right edge, 2 below the top, at the picture's size.
CorvelURLObject* GetRepeatButtonsImage();
RECT GetRepeatButtonsRect(const RECT& tab, SIZE image);

class TabbedOutline {
 public:
  struct AnnotatedRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    ViewItemTable* table = nullptr;
    uint16_t groupA = 0;
    uint16_t groupB = 0;
  };

  // Label, colours, key and mode text from the run; false when the run gets
  // no outline.
  bool InitFromRun(Run* run, Run* owner, const OutlineColours& colours);
  // Appends the rectangle or extends the last one: along a line when both
  // share top and bottom and the new one starts where the last ends (folding
  // the result into the rectangle above when it spans its whole width), or
  // down a column when both share left and right and the new one starts
  // below the last.
  void AddRect(const AnnotatedRect& r);
  // An index past the end gives the last rectangle; a negative index or no
  // rectangles an empty one.
  RECT GetRect(int index) const;
  int RectCount() const { return static_cast<int>(rects.size()); }
  // A block region records the runs its lines show and how far each reaches
  // up; a run just recorded is not recorded again.
  void AddItemRun(Run* itemRun, int offset);
  bool ShouldDraw(int renderFlags) const;
  bool IsTemplateRegion() const { return (key & kTemplateOutlineKeyBit) != 0; }

  // ---- drawing (tabbed_outline_draw.cpp) ----
  // Above the first rectangle, as wide as the label in the user-interface
  // font and 4 more, 2 pixels taller; empty for a repeat entry or an
  // outline without rectangles. Moved by the scroll offset.
  RECT GetTabRect() const;
  // The tab's width, rectangles or not; 0 for a repeat entry.
  int GetTabWidth() const;
  // The contour (one rectangle as a frame, several as the outline of their
  // union) and the tab with cut top corners and the label.
  void Draw(CDC32* dc, int renderFlags, bool drawOutline, bool drawTab) const;
  // The tab's area is repainted.
  void DrawTabOnly(LayoutViewHost* view) const;
  RECT RectMoved(RECT r) const;

  COLORREF colour = kDefaultOutlineColour;
  COLORREF textColour = RGB(255, 255, 255);
  int lineWidth = 1;
  CString label;
  Run* run = nullptr;
  std::vector<AnnotatedRect> rects;
  std::vector<Run*> itemRuns;
  std::vector<int> itemOffsets;
  int key = 0;
  POINT scroll{0, 0};
  Run* ownerRun = nullptr;
  CString modeText;
};

// Label and colours of a template region or data-list run.
void GetOutlineLabelAndColors(Run* run, const OutlineColours& colours, TabbedOutline* outline);

class TabbedOutlineAggregator {
 public:
  explicit TabbedOutlineAggregator(const OutlineColours& colours = {}) : colours_(colours) {}
  // The index of the outline of the key, or -1.
  int FindByKey(int key) const;
  // A new outline for the run unless its key is present; the index, or -1
  // when the run gets no outline.
  int AddOutlineForRun(Run* run);
  // The rectangle joins the outline of the key, made for the run first when
  // missing.
  void AddRectForKey(Run* run, const RECT& r, int key, ViewItemTable* table, uint16_t groupA, uint16_t groupB);
  // The run joins the recorded runs of the block region of the key.
  void AddItemRunForKey(Run* region, int key, Run* itemRun, int offset);
  int Count() const { return static_cast<int>(outlines_.size()); }
  // The outline of the same key (added empty when missing) takes each
  // rectangle moved by (dx, dy), and the union of the list's rectangles of
  // the recorded runs (each reaching up by its offset) widens its first
  // rectangle.
  void MergeOutline(ViewBlockList* list, const TabbedOutline& outline, int dx, int dy);
  void DrawOutlines(CDC32* dc, int renderFlags) const;
  void DrawTabs(CDC32* dc, int renderFlags) const;
  void DrawAll(CDC32* dc, int renderFlags) const;
  void InvalidateTabs(LayoutViewHost* view) const;
  // Only for flag 1: the key of the first outline (no repeat entry) whose
  // tab holds the point.
  bool HitTestTabs(POINT p, int* key, int flag) const;
  TabbedOutline& At(int i) { return outlines_[static_cast<size_t>(i)]; }
  const TabbedOutline& At(int i) const { return outlines_[static_cast<size_t>(i)]; }

 private:
  OutlineColours colours_;
  std::vector<TabbedOutline> outlines_;
};
