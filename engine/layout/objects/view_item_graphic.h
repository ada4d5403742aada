// ViewItemGraphic: an IMG element. It sizes itself from its attributes, CSS
// and the loaded picture, draws the picture (or a labelled placeholder when
// the element has no SRC) and its border, and carries the two modes the
// image commands start: cropping (a crop rectangle with handles over the
// picture, committed to the image file) and resize mode (a handle drag
// resamples the image file). It also shows and edits the hotspots of the
// client-side map it uses, through the view's display of that map.
#pragma once

#include <memory>

#include "engine/layout/objects/view_item_replaced.h"
#include "platform/base/strings/cstring.h"

class ImageMapHotspots;
class LayoutViewHost;
class ViewItemGraphicState;

class ViewItemGraphic : public ViewItemReplacedContentObject {
 public:
  ViewItemGraphic(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index);
  ~ViewItemGraphic() override;
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemGraphic>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  int HitTest(const POINT& pt, ItemHit* out) override;
  int GetCursor(const POINT& pt) override;
  int IsObject() override { return 1; }
  int IsDraggable() override { return 1; }
  int IsImage() override { return 1; }
  int ShowsNothing() override { return image && (image->GetFlags() & kUrlObjectAllTransparent) ? 1 : 0; }
  const char16_t* GetContextMenu(const ContextMenuQuery&) override { return u"TLImageContext"; }
  int OnEditKey(int key) override;
  int OnDoubleClick(ItemEditHost* host) override;
  int BeginTrack(CDC32* dc, POINT* pt, ItemEditHost* host) override;
  void Track(CDC32* dc, POINT* pt, ItemEditHost* host) override;
  void EndTrack(CDC32* dc, POINT* pt, ItemEditHost* host, int threshold) override;
  int CanResize() override { return resizeMode; }
  void DrawContent(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  int GetContentCursor(const POINT& pt) override;
  void DrawPlaceholder(CDC32* dc, const RECT* r) override;
  void DrawHandles(CDC32* dc, const RECT* r) override;
  void DrawFrame(CDC32* dc, const RECT* r) override { DrawHandles(dc, r); }
  void EndTrackImpl(CDC32* dc, POINT* pt, ItemEditHost* host, int threshold) override;
  bool KeepsAspectWithoutShift() override { return true; }

  // Arrow keys while cropping: move the crop rectangle, or with shift move
  // its bottom-right corner; 1 when handled.
  int OnArrowKey(int key, int step, int shift, int control);
  void SetResizeMode(int on);
  void DrawImage(CDC32* dc, const RECT& content);
  // The map's areas over the picture and, for the image whose selection the
  // map edits, their handles.
  void DrawHotspots(CDC32* dc, const RECT& content);

  // The crop of one image at a time.
  void StartCropping();
  void CommitCropping();
  void CancelCropping();
  static ViewItemGraphic* CurrentCropImage();

  // The placeholder's label cut to width with "..." (empty when not even
  // one character and the dots fit).
  static CString FitLabel(CDC32* dc, const CString& label, int width);

  // The hotspot state kept in the run's selection data, made on first use.
  ViewItemGraphicState* GetGraphicState();
  // The view's display of the image's map (made when allowCreate and the
  // view has none); while the image is selected, its state is bound to it.
  ImageMapHotspots* GetImageMapDisplay(bool allowCreate);

  COLORREF borderColor = 0;
  COLORREF placeholderColor = 0x02CCCCCC;  // palette-relative grey 204
  CString placeholderLabel;
  int labelCodePage = 0;
  CorvelURLObject* image = nullptr;  // one reference
  int cropHandle = 0;
  int cropping = 0;
  RECT cropRect{0, 0, 0, 0};
  RECT cropRectAtPress{0, 0, 0, 0};
  RECT cropRectSaved{0, 0, 0, 0};
  POINT pressPoint{0, 0};
  int resizeMode = 0;
  ViewBlockList* blockList = nullptr;
  int linked = 0;
  ImageMapHotspots* trackedMap = nullptr;  // the display that took the press

 private:
  bool IsSelectedImage() const;
  // The drawing tools' cross, or the map's cursor at the point; 0 for none.
  int HotspotCursor(const POINT& pt);
  // The picture's top left corner in view coordinates: hotspots are in
  // image pixels from there.
  POINT PictureOrigin();
  // Through the host of the gesture when there is one, else the view.
  void InvalidatePictureRect(const RECT& r, ItemEditHost* host, bool updateNow);
  // Records the attributes the display hands back; 1 when an edit was made.
  int RecordHotspotEdits(ImageMapHotspots* display, int dragKind);
  // Crop and resize changes are repainted through the view that shows the
  // item, never through a gesture's host: those live for one event only.
  void InvalidateItem();
  // The view of the item's list while it stands; null once it is gone.
  LayoutViewHost* ShowingView() const;
  int CropHandleAt(POINT pt);
};

void RegisterGraphicItemClass();
