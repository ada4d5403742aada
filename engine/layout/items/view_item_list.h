// ViewItemList: the marker of a list item (LI). It works out the marker
// kind and the item's number within its list (START, VALUE, the nesting of
// unordered lists, list-style CSS), measures and draws the marker, and puts
// the caret at the start of the item's content.
#pragma once

#include <memory>

#include "engine/layout/items/list_numbering_memo.h"
#include "engine/layout/items/view_item.h"
#include "foundation/urls/url_object.h"
#include "platform/base/strings/cstring.h"

class ViewItemList : public ViewItem {
 public:
  ViewItemList(CorvelLayerPos* parent, POINT offset, ViewItemBox* inBox, int indexInBox)
      : ViewItem(kItemList, parent, offset, inBox, indexInBox) {}
  ~ViewItemList() override;
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemList>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  int HitTest(const POINT& pt, ItemHit* out) override;
  int GetCursor(const POINT&) override { return kCursorIBeam; }
  RECT* GetCaretRect(RECT* out, const ViewItemCursor* at, const RunPos* pos) override;
  int MoveCaret(ViewItemCursor* at, int key, int mode, int cx, int cy, int* goalX, RECT* caret, RunPos* pos) override;

  // Sets markerKind and number for this item of list; answers the depth of
  // an unordered list less one (0 when not nested). With a memo, counts on
  // from the previous sibling item it names and leaves this item in it.
  int ComputeMarker(Run* list, ViewStyleResolver* resolver, ListNumberingMemo* memo = nullptr);
  // list-style-position and -image of the run.
  void ReadListStyle(Run* run, ViewStyleResolver* resolver);

  // The nearest DIR, MENU, OL or UL above the run (null when none), and the
  // farthest one (the run itself when none).
  static Run* FindListContainer(Run* run);
  static Run* FindOutermostListContainer(Run* run);

  // The marker hangs outside its content, left of the line.
  bool HangsOutside() const { return !inlineMarker && !insidePosition; }

  int inlineMarker = 0;                    // the marker stays in the line
  CorvelURLObject* markerImage = nullptr;  // one reference
  int insidePosition = 0;
  int markerKind = 6;
  int number = 0;
  CString markerText;

 private:
  // A zero-high marker's caret starts below the list's bottom margin.
  int CaretTop(const RECT& a);
  ViewStyleResolver* resolver_ = nullptr;  // of the last layout
};

// The marker text of a kind and number ("3.  ", "iv.  ", bullets).
void FormatListMarker(int kind, int number, CString& out);

// Hangs a marker outside its content (the block layout's answer to the
// marker status); answers whether creation goes on on the line.
int PlaceListMarker(BlockLayoutContext* ctx, ViewItem* item, bool atEnd);

// Registers the list marker class under its code (once).
void RegisterListItemClass();
