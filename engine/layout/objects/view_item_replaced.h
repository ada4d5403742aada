// ViewItemReplacedContentObject: content the editor does not lay out itself
// (images, applets, plug-ins) standing in a line as one rectangle: its
// content size, HSPACE and VSPACE, vertical alignment against the line and
// the drawing of its picture.
#pragma once

#include "engine/layout/items/view_item_editable.h"
#include "foundation/urls/url_object.h"

// Vertical alignment codes.
enum ReplacedVAlign : int {
  kReplacedVAlignNone = 0,
  kReplacedVAlignAbsMiddle = 1,
  kReplacedVAlignAbsBottom = 2,
  kReplacedVAlignBaseline = 3,
  kReplacedVAlignTop = 4,
  kReplacedVAlignTextTop = 5,
  kReplacedVAlignMiddle = 6,
  kReplacedVAlignBottom = 7,
};

// The code of an ALIGN attribute or CSS vertical-align keyword (null: 0).
int VAlignCode(const char16_t* value, bool css);

class ViewItemReplacedContentObject : public ViewItemEditable {
 public:
  ViewItemReplacedContentObject(int typeCode, CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index,
                                int canResize)
      : ViewItemEditable(typeCode, parent, offset, box, index, canResize) {}

  RECT* GetContentRect(RECT* out) override;
  RECT* GetRect(RECT* out) override;
  RECT* GetMargins(RECT* out) override;
  void GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) override;

  // HTML ALIGN, then CSS vertical-align of the run.
  int ResolveVAlign(BlockLayoutContext* ctx);
  // floatSide from the resolver (0 none, 1 left, 2 right).
  int ResolveFloatSide(BlockLayoutContext* ctx);
  // The CSS box of the run: cssWidth, cssHeight, margins, borders, padding
  // and isBlockDisplay.
  void ComputeBoxMetrics(BlockLayoutContext* ctx);
  // Grows rect by the margins and borders (and, outside the legacy box
  // model, the padding) once the content is sized.
  void AddBoxMetrics();
  void AlignVertically(RECT* r);
  RECT GetFramedRect(const RECT& r) const;
  // VSPACE or HSPACE: the attribute's number clamped to 0 .. 750, else the
  // default.
  static int ReadSpacing(Run* run, int attr, int fallback);

  // The picture drawn unscaled in the middle of r on the background.
  void DrawImageCentered(CDC32* dc, CorvelURLObject* image, const RECT& r, COLORREF background);
  // The picture fitted into r with its proportions, or cut to fill it.
  void DrawImageFitted(CDC32* dc, CorvelURLObject* image, const RECT& r, int crop, COLORREF background, int halign,
                       int valign);

  int valign = kReplacedVAlignBaseline;
  int contentWidth = 0;
  int contentHeight = 0;
  int vspace = 0;
  int hspace = 0;
  int frameY = 0;
  int frameX = 0;
  int hasFrame = 0;
  int imageFlag = 0;
  int textTopAbove = 0;
};

// The CSS box of the item's run: cssWidth, cssHeight, margins, borders,
// padding and isBlockDisplay; a block-level item keeps margins and borders
// only when it floats or is an image, table or layer (its CSS box draws
// them otherwise).
void ComputeItemBoxMetrics(ViewItem* item, BlockLayoutContext* ctx);

// The first IMG inside the run (null when none).
Run* FindFirstImg(Run* run);
