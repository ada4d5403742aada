/*
 * Runs the tracing image commands, either on the view's own TracingImage or through dialogs the
 * application installs as service slots. Each handler tests its image or slot first, so a missing
 * one makes the command do nothing. The table at the end ties ids to handlers for the view's
 * command lookup.
 */
#include "engine/view/commands/tracing_commands.h"

#include "engine/view/commands/view_command_table.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/tracing/tracing_image.h"
#include "engine/view/view/corvel_view.h"

namespace {

constexpr UINT kTracingSnapCommand = 32095;
constexpr UINT kTracingAdjustCommand = 32096;
constexpr UINT kTracingResetCommand = 32097;
constexpr UINT kTracingLoadCommand = 32098;

void RunTracingSnap(CorvelView& view, UINT) {
  if (TracingImage* tracing = view.GetTracingImage()) tracing->AlignWithSelection(true);
}

void RunTracingAdjust(CorvelView& view, UINT) {
  if (auto adjust = GetTracingImageCommandServices().adjustDialog) adjust(view);
}

void RunTracingReset(CorvelView& view, UINT) {
  if (TracingImage* tracing = view.GetTracingImage()) tracing->ResetPosition(true);
}

// The chosen picture goes to the page properties, which write TRACINGSRC;
// the chosen path is only kept for them.
void RunTracingLoad(CorvelView& view, UINT) {
  const TracingImageCommandServices& services = GetTracingImageCommandServices();
  auto* frame = dynamic_cast<CorvelFrame*>(view.GetParentFrame());
  CString path = view.GetTracingImagePath();
  // A missing chooser counts as giving up, the same 2 it returns itself.
  const int chosen = services.choosePicture ? services.choosePicture(view, path) : 2;
  view.SetTracingImagePath(path);
  if (chosen == 1 && frame && services.pageProperties) services.pageProperties(*frame, kTracingImagePropertiesPage);
  // Cleared on every path, so a choice given up does not linger in the view.
  view.SetTracingImagePath(CString());
}

// Needs an image that is also shown. Loading has no state handler, because it must work before
// there is any image.
void UpdateTracingCommand(CorvelView& view, CCmdUI* ui) {
  ui->Enable(view.GetTracingImage() && view.IsTracingImageShown());
}

const ViewCommand kTracingCommands[] = {
    {kTracingSnapCommand, kTracingSnapCommand, &RunTracingSnap, &UpdateTracingCommand},
    {kTracingAdjustCommand, kTracingAdjustCommand, &RunTracingAdjust, &UpdateTracingCommand},
    {kTracingResetCommand, kTracingResetCommand, &RunTracingReset, &UpdateTracingCommand},
    {kTracingLoadCommand, kTracingLoadCommand, &RunTracingLoad, nullptr},
};

}  // namespace

std::span<const ViewCommand> TracingViewCommands() { return kTracingCommands; }

TracingImageCommandServices& GetTracingImageCommandServices() {
  // One shared instance, made on first use.
  static TracingImageCommandServices services;
  return services;
}
