// ViewItemForm: a form element (INPUT, SELECT, TEXTAREA, the tree control
// element) shown as a real child control of the view. Layout classifies the
// element once, creates the control hidden and off screen, measures it and
// takes its place in the line like a replaced element; the first draw after a
// layout places and shows the control.
#pragma once

#include <memory>

#include "engine/layout/forms/form_controls.h"
#include "engine/layout/forms/form_item_kind.h"
#include "engine/layout/items/view_item.h"

class CorvelDoc;

// What a point over the item selects: a caret before or after the element,
// or the element as one object.
struct FormItemHit {
  RunPos start;
  RunPos end;
  RECT rect{0, 0, 0, 0};
  int kind = 2;
  int object = 0;
};

class ViewItemForm : public ViewItem {
 public:
  ViewItemForm(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItem(kItemForm, parent, offset, box, index) {}
  ~ViewItemForm() override;
  static std::unique_ptr<ViewItem> Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index) {
    return std::make_unique<ViewItemForm>(parent, offset, box, index);
  }

  void Layout(BlockLayoutContext* ctx) override;
  void Draw(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  void GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) override;
  int IsObject() override { return GetFormMetricsKind() == 0 ? 0 : 1; }
  int IsDraggable() override { return 1; }
  void ResetPlacement() override { ResetPlaced(); }

  // A dotted R2_NOT frame one pixel outside the control window.
  void HighlightAll(CDC32* dc);
  FormItemHit HitTest(POINT p);
  // IDC_IBEAM in the caret zones, else IDC_ARROW.
  LPCWSTR GetCursor(POINT p);
  const char16_t* GetContextMenuName() { return FormContextMenuName(run); }

  void ShowControl(int show);
  void ResetPlaced() { placed = 0; }
  // Puts the element's current state back into the control.
  void RefreshFromDocument();
  // A text item becomes the caption of a check box or radio button.
  void ApplyLabel(ViewItem* textItem);
  CorvelDoc* GetHostDocument();
  bool IsInScriptForm();
  int GetFormMetricsKind();
  const int* GetFormMetrics() { return FormMetrics(GetFormMetricsKind()); }
  FormControl* GetControl() const { return control.get(); }

  // The colour answer for a control window: the text colour and brush its
  // properties ask for; false leaves the caller's default handling.
  static bool OnFormItemCtlColor(CDC* dc, HWND controlWindow, HBRUSH* brush);

  int kind = kFormUnclassified;
  CString label;
  std::unique_ptr<FormControl> control;
  std::unique_ptr<CWnd> accessKeyLabel;
  HFONT ownFont = nullptr;  // owned
  int contentWidth = 0;
  int contentHeight = 0;
  int windowHeight = 0;
  int marginX = 0;
  int marginY = 0;
  int baselineOffset = kNoBaseline;
  int widestOption = 0;
  int optionCount = 0;
  ViewStyleResolver* resolver = nullptr;
  int placed = 0;

 private:
  bool IsPropertyInspector();
  bool IsLayoutEngineDoc();
  void CreateControl(BlockLayoutContext* ctx);
  void MeasureControl(BlockLayoutContext* ctx);
  void ApplyFont(BlockLayoutContext* ctx);
  void ApplyColors();
  void FillOptions(bool redraw);
  // The tree's visible nodes as rows, indented by depth.
  void FillTree();
  void PlaceControl(CDC32* dc);
  CString ElementText();
  // Text metrics and extents in the control's font.
  TEXTMETRICW ControlMetrics(HFONT font);
  SIZE ControlExtent(HFONT font, const CString& text);

  // Controls are made hidden and off screen until placed.
  static constexpr int kOffscreen = -2000;

  FormHostView* host_ = nullptr;
  ViewItem* labelItem_ = nullptr;
};

void RegisterFormItemClass();
