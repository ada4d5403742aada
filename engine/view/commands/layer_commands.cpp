/*
 * Runs the layer arranging commands by id and sets their menu states. LayerViewCommands hands out
 * a table that pairs a range of ids with a run function and an update function. Aligning, sizing
 * and stacking look for selected layers first and turn to an image map's selected hotspots if
 * there are none; layer work goes to the view's layer manager, hotspot work to the hotspot
 * helpers. The prevent-overlaps command instead flips the view's flag and copies the result to a
 * program-wide variable, which the two accessors at the end read and write.
 */
#include "engine/view/commands/layer_commands.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/hotspot_arranging.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"
#include "engine/view/view/paint/view_image_maps.h"
#include "platform/afx/cmd_target.h"

namespace {

constexpr UINT kSameWidthLayersCommand = 32152;
constexpr UINT kSameHeightLayersCommand = 32153;
constexpr UINT kPreventOverlapsCommand = 32088;
constexpr UINT kAlignTopCommand = 32332;
constexpr UINT kAlignBottomCommand = 32333;
constexpr UINT kAlignLeftCommand = 32334;
constexpr UINT kAlignRightCommand = 32335;
constexpr UINT kBringToFrontCommand = 32408;
constexpr UINT kSendToBackCommand = 32409;

bool programPreventsOverlaps = false;

// Arranging works on the layers exactly: overlap checks and grid snapping
// are off while the layer manager moves them and come back afterwards.
template <class Arrange>
void WithoutOverlapChecksOrSnapping(CorvelView& view, const Arrange& arrange) {
  // Both states are read before anything changes, and a switch is written only if it was on. With
  // overlaps on and snapping off, the flag goes off and on again while grid.snap is not written at
  // all.
  const bool overlaps = view.GetPreventOverlapsFlag();
  GridSettings& grid = view.GetGrid().settings;
  const bool snap = grid.snap;
  if (overlaps) view.SetPreventOverlapsFlag(false);
  if (snap) grid.snap = false;
  arrange();
  if (overlaps) view.SetPreventOverlapsFlag(true);
  if (snap) grid.snap = true;
}

bool HasLayerSelection(CorvelView& view) { return view.GetLayerManager() && view.SelectedLayerCount() > 0; }

// The default stands for kAlignRightCommand, so an id added to the align range would count as
// right here and in RunAlign until both get a case for it.
const char16_t* AlignSide(UINT id) {
  switch (id) {
    case kAlignTopCommand: return u"top";
    case kAlignBottomCommand: return u"bottom";
    case kAlignLeftCommand: return u"left";
    default: return u"right";
  }
}

void RunAlign(CorvelView& view, UINT id) {
  HotspotSelection hotspots;
  if (HasLayerSelection(view)) {
    CorvelViewLayerManager& layers = *view.GetLayerManager();
    WithoutOverlapChecksOrSnapping(view, [&] {
      if (id == kAlignTopCommand)
        layers.AlignTop();
      else if (id == kAlignBottomCommand)
        layers.AlignBottom();
      else if (id == kAlignLeftCommand)
        layers.AlignLeft();
      else
        layers.AlignRight();
    });
  } else if (GetHotspotSelection(view, &hotspots)) {
    AlignHotspots(view, hotspots, CString(AlignSide(id)));
  }
  // Reached after either branch and also when nothing was selected; a view without a document, or
  // a document without an attached table, skips it.
  if (CorvelDoc* doc = ViewDocument(view); doc && doc->GetAttachedTable()) doc->RunTranslators(TRUE, FALSE, false);
}

void RunSameSize(CorvelView& view, UINT id) {
  HotspotSelection hotspots;
  if (HasLayerSelection(view)) {
    CorvelViewLayerManager& layers = *view.GetLayerManager();
    WithoutOverlapChecksOrSnapping(view, [&] {
      if (id == kSameWidthLayersCommand)
        layers.MakeSameWidth();
      else
        layers.MakeSameHeight();
    });
  } else if (GetHotspotSelection(view, &hotspots)) {
    MakeHotspotsSameSize(view, hotspots, id == kSameWidthLayersCommand);
  }
}

void RunStacking(CorvelView& view, UINT id) {
  HotspotSelection hotspots;
  if (HasLayerSelection(view)) {
    if (id == kBringToFrontCommand)
      view.GetLayerManager()->BringToFront();
    else
      view.GetLayerManager()->SendToBack();
  } else if (GetHotspotSelection(view, &hotspots)) {
    ArrangeHotspots(view, hotspots, id == kBringToFrontCommand);
  }
}

// The new value comes from the view's own flag, not from the program-wide copy. If the view has it
// off while the copy is already true, both end up true.
void RunPreventOverlaps(CorvelView& view, UINT) {
  const bool on = !view.GetPreventOverlapsFlag();
  view.SetPreventOverlapsFlag(on);
  programPreventsOverlaps = on;
}

void UpdateAlign(CorvelView& view, CCmdUI* ui) {
  HotspotSelection hotspots;
  if (HasLayerSelection(view))
    ui->Enable(view.SelectedLayerCount() > 1);
  else
    ui->Enable(GetHotspotSelection(view, &hotspots) && SelectedHotspotCount(hotspots) > 1);
}

void UpdateSameSize(CorvelView& view, CCmdUI* ui) {
  HotspotSelection hotspots;
  if (HasLayerSelection(view))
    ui->Enable(view.SelectedLayerCount() > 1);
  else
    ui->Enable(GetHotspotSelection(view, &hotspots) && hotspots.imageMap->CanMakeSameSize(*hotspots.selection));
}

// A layer selection must hold exactly one layer here, while aligning and sizing need at least two.
void UpdateStacking(CorvelView& view, CCmdUI* ui) {
  HotspotSelection hotspots;
  if (HasLayerSelection(view))
    ui->Enable(view.SelectedLayerCount() == 1);
  else
    ui->Enable(GetHotspotSelection(view, &hotspots) && MapHasAreas(hotspots));
}

void UpdatePreventOverlaps(CorvelView& view, CCmdUI* ui) {
  if (InHiddenStartFrame(view)) {
    ui->Enable(FALSE);
    return;
  }
  ui->Enable(TRUE);
  // The conditional covers the whole || expression, so layout mode shows the check mark even while
  // the flag is off.
  ui->SetCheck(view.InLayoutMode() || view.GetPreventOverlapsFlag() ? 1 : 0);
}

// A row begins with the first and last id of its range, so the ids of a range must stay
// consecutive: the align row covers 32332 to 32335.
const ViewCommand kLayerCommands[] = {
    {kAlignTopCommand, kAlignRightCommand, &RunAlign, &UpdateAlign},
    {kSameWidthLayersCommand, kSameHeightLayersCommand, &RunSameSize, &UpdateSameSize},
    {kBringToFrontCommand, kSendToBackCommand, &RunStacking, &UpdateStacking},
    {kPreventOverlapsCommand, kPreventOverlapsCommand, &RunPreventOverlaps, &UpdatePreventOverlaps},
};

}  // namespace

std::span<const ViewCommand> LayerViewCommands() { return kLayerCommands; }

bool ProgramPreventsOverlaps() { return programPreventsOverlaps; }

void SetProgramPreventsOverlaps(bool on) { programPreventsOverlaps = on; }
