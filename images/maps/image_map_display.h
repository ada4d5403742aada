// CImageMapDisplay: the editing of one MAP's hotspots over the images that
// use it. It holds a shape per AREA (in the MAP's order), reads the
// selection from the active image state, takes the mouse gestures of the
// pointer and of the three drawing tools, moves and resizes with the arrow
// keys, aligns and sizes the selected areas alike, draws the areas and
// their handles, and hands back the attributes the image records as edits.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/history/edit_descriptor.h"
#include "engine/view/view/paint/view_image_maps.h"
#include "images/maps/image_map_shape.h"

class ImageMapSelection;

// The program's cursor over a selected hotspot's handle.
inline constexpr int kImageMapHandleCursor = 9909;

class CImageMapDisplay : public ViewImageMap {
 public:
  // With a MAP run the areas are read from it; without one the map is
  // empty, known by its name only.
  CImageMapDisplay(Run* mapRun, const CString& name, int codePage);
  ~CImageMapDisplay() override;

  void AttachState(ViewItemGraphicState* state, bool makeActive) override;
  void ForgetState(ViewItemGraphicState* state) override;
  bool IsActiveState(const ViewItemGraphicState* state) const override { return state && state == active_; }
  void DetachAllStates();

  bool BeginDrag(POINT p, bool shift) override;
  bool Drag(POINT p, bool shift, bool control) override;
  bool EndDrag(POINT p) override;
  int LastDragKind() const override { return lastDragKind_; }
  bool OnArrowKey(int key, int step, bool resize, bool large) override;
  int GetCursor(POINT p) override;
  RECT GetInvalidRect() const override { return invalid_; }
  const EditDescriptor* GetPendingEdit() const override { return &edit_; }
  bool CollectAreaEdits(std::vector<ImageMapAreaEdit>* edits, int attrId) override;
  bool GetInsertRange(RunRange* out) override;
  void DeselectAll() override;
  void DrawAreas(CDC32* dc, POINT offset) override;
  void DrawSelection(CDC32* dc, POINT offset) override;

  void OnEdit(const RunRange& range, int editKind) override { OnDocumentEdit(range, editKind); }
  void Empty() override;
  bool AlignAreas(const ImageMapSelection& selection, const CString& side, std::vector<AreaCoords>* changed) override;
  bool CanMakeSameSize(const ImageMapSelection& selection) override;
  bool MakeSameSize(const ImageMapSelection& selection, bool width, std::vector<AreaCoords>* changed) override;

  void SelectAll(bool on);
  // True also for a map without areas.
  bool AreAllSelected() const;
  // From the first selected AREA to the last when the selected ones stand
  // together (true); else the MAP's whole content (false).
  bool GetSelectedRange(RunRange* out) const;
  void AlignSelected(const CString& side);
  void MakeSelectedSameSize(bool widthNotHeight);
  // Every area, selected or not (the image was resized).
  void ScaleAll(double sx, double sy);
  // True when the edit touches the map; the states then drop their
  // selections unless the edit's flags carry 4.
  bool OnDocumentEdit(const RunRange& range, int opcode);

  int ShapeCount() const { return static_cast<int>(shapes_.size()); }
  CImageMapShape* Shape(int index) const { return shapes_[static_cast<size_t>(index)].get(); }
  int DragMode() const { return mode_; }

 private:
  // One shape is dragged at a time, program-wide: a new one or the working
  // copy of the one being reshaped.
  static std::unique_ptr<CImageMapShape>& DraggedShape();
  bool IsSelectedIn(const ImageMapSelection* selection, const CImageMapShape& shape) const;
  bool IsSelected(const CImageMapShape& shape) const;
  void SetSelected(const CImageMapShape& shape, bool on);
  std::vector<CImageMapShape*> SelectedIn(const ImageMapSelection* selection) const;
  void AddInvalid(const RECT& r);
  // Moves or resizes the selected areas as the arrow keys and the alignment
  // do, gathering what they touch.
  bool MoveShape(CImageMapShape& shape, int dx, int dy);
  bool ResizeShape(CImageMapShape& shape, int dl, int dt, int dr, int db);
  bool AlignIn(const ImageMapSelection* selection, const CString& side);
  bool SameSizeIn(const ImageMapSelection* selection, bool widthNotHeight);
  // The COORDS of the selected areas that differ from before.
  static void CollectCoords(const std::vector<CImageMapShape*>& shapes, const std::vector<CString>& before,
                            std::vector<AreaCoords>* changed);
  bool BeginPointerPress(POINT p, bool shift);

  std::vector<std::unique_ptr<CImageMapShape>> shapes_;
  std::vector<ViewItemGraphicState*> states_;
  ViewItemGraphicState* active_ = nullptr;
  CImageMapShape* current_ = nullptr;
  RECT invalid_{0, 0, 0, 0};
  int mode_ = 0;
  int lastDragKind_ = 0;
  bool moved_ = false;
  POINT start_{0, 0};
  POINT last_{0, 0};
  EditDescriptor edit_;
};

// Makes the editing view's maps working displays.
void InstallImageMapDisplays();
