/*
 * Turns command ids from the style menus into calls on the styles panel, and opens style
 * management for the view's document. An id is converted to an entry number, where 0 stands for no
 * class or no id and names count from 1. The panel is fetched through its service slot at each use
 * and may be null, so the run handlers check it themselves. The update handlers only ask whether
 * the slot is filled.
 */
#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/afx/cmd_target.h"
#include "platform/win/input/window_input.h"

namespace {

constexpr UINT kFirstClassCommand = 24000;
constexpr UINT kLastClassCommand = 24249;
// One below the first id command, so that 24501 becomes entry 1 and 24998 becomes entry 498.
constexpr UINT kIdCommandBase = 24500;
constexpr UINT kFirstIdCommand = 24501;
constexpr UINT kLastIdCommand = 24998;
constexpr UINT kNoClassCommand = 31469;
constexpr UINT kNoIdCommand = 31470;
constexpr UINT kApplyNoClassCommand = 32021;
constexpr UINT kManageStylesCommand = 31405;
constexpr int kLibraryItemDocument = 1;

// A slot the program left empty disables its commands rather than letting
// them do nothing.
bool Installed(bool filled, const char* slot) {
  if (!filled) NoteEmptySlot(slot);
  return filled;
}

IStylesPanelCommands* StylesPanel() {
  const EditingCommandServices& services = GetEditingCommandServices();
  return services.stylesPanel ? services.stylesPanel() : nullptr;
}

void ApplyClassEntry(int entry) {
  IStylesPanelCommands* panel = StylesPanel();
  if (!panel) return;
  // Entry 0 passes this test even when the panel has no classes, which lets the no-class commands
  // through.
  if (entry - 1 < panel->ClassCount()) panel->SelectClass(entry);
  panel->ApplyCurrentClass();
}

void SetIdEntry(int entry) {
  IStylesPanelCommands* panel = StylesPanel();
  // The bound is on entry - 1: with 3 names, entry 3 passes and entry 4 is dropped. Nothing is set
  // without a current element.
  if (!panel || entry - 1 >= panel->IdNameCount() || !panel->HasCurrentElement()) return;
  const CString name = entry == 0 ? CString() : panel->IdName(entry);
  // The high bit of the key state means that Shift is down as the command runs.
  panel->SetCurrentElementId(name, (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
}

void RunClassEntry(CorvelView&, UINT id) {
  ApplyClassEntry(id == kNoClassCommand || id == kApplyNoClassCommand ? 0 : static_cast<int>(id - kFirstClassCommand));
}

void RunIdEntry(CorvelView&, UINT id) { SetIdEntry(id == kNoIdCommand ? 0 : static_cast<int>(id - kIdCommandBase)); }

void RunManageStyles(CorvelView& view, UINT) {
  const EditingCommandServices& services = GetEditingCommandServices();
  CorvelDoc* doc = ViewDocument(view);
  if (doc && services.runStyleManagement) services.runStyleManagement(&view, doc);
}

void UpdateManageStyles(CorvelView& view, CCmdUI* ui) {
  CorvelDoc* doc = ViewDocument(view);
  // The slot is tested last, so an empty one is noted only when the document would otherwise have
  // enabled the command.
  ui->Enable(doc && doc->GetDocumentKind() != kLibraryItemDocument &&
             Installed(GetEditingCommandServices().runStyleManagement, "EditingCommandServices.runStyleManagement"));
}

bool PanelInstalled() {
  return Installed(GetEditingCommandServices().stylesPanel, "EditingCommandServices.stylesPanel");
}

void UpdatePanelEntry(CorvelView&, CCmdUI* ui) { ui->Enable(PanelInstalled()); }

// The hidden start frame is ruled out first, and the slot is not looked at there.
void UpdateViewLive(CorvelView& view, CCmdUI* ui) { ui->Enable(!InHiddenStartFrame(view) && PanelInstalled()); }

// Each row gives the first and last id it covers, then the run and the update handler. The ranges
// must match the arithmetic in RunClassEntry and RunIdEntry.
const ViewCommand kStylePanelCommands[] = {
    {kFirstClassCommand, kLastClassCommand, &RunClassEntry, &UpdatePanelEntry},
    {kFirstIdCommand, kLastIdCommand, &RunIdEntry, &UpdatePanelEntry},
    {kNoClassCommand, kNoClassCommand, &RunClassEntry, &UpdatePanelEntry},
    {kNoIdCommand, kNoIdCommand, &RunIdEntry, &UpdatePanelEntry},
    {kApplyNoClassCommand, kApplyNoClassCommand, &RunClassEntry, &UpdateViewLive},
    {kManageStylesCommand, kManageStylesCommand, &RunManageStyles, &UpdateManageStyles},
};

}  // namespace

// The span refers to the static array and copies nothing, so it stays valid while the program
// runs.
std::span<const ViewCommand> StylePanelViewCommands() { return kStylePanelCommands; }
