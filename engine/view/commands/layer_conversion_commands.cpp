// The page conversions between layers and tables: layers to a table with
// the dialog's options, to markup for version-3 browsers, with the default
// options, and tables to layers.
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/evolver.h"
#include "engine/view/commands/editor_grid.h"
#include "engine/view/commands/layer_commands.h"
#include "engine/view/commands/layer_conversion_services.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/commands/view_command_table.h"
#include "engine/view/commands/view_layer_conversion_layout.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/cmd_target.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr UINT kConvertLayersToTableCommand = 32089;
constexpr UINT kConvertWithDefaultsCommand = 32037;
constexpr UINT kConvertToVersion3Command = 32038;
constexpr UINT kConvertTablesToLayersCommand = 32091;
constexpr UINT kNewPageFromCurrentId = 32039;

constexpr int kConversionReportTitle = 2116;
constexpr int kConversionReportHeading = 15815;
constexpr int kConversionReportHelp = 20512;
constexpr int kTemplateConversionQuestion = 2014;
constexpr int kFramesetConversionNote = 2049;
constexpr int kNoLayersToConvert = 2050;
constexpr int kLayersConversionNote = 2048;
// These two are answers of the converter's check, not message numbers like the constants above.
// Both carry the kDevolveCheckInformation bit: 32770 is 0x8000 + 2 and 32769 is 0x8000 + 1.
constexpr int kVersion3Confirm = 32770;
constexpr int kVersion3LayersAndStyles = 32769;

// Sets the view's overlap flag and the program-wide copy together so that they agree after a
// conversion. The panel is left as it is when no showLayersPanel service is installed.
void ApplyLayoutOptions(CorvelView& view, const ViewLayoutOptions& layout) {
  GridSettings& grid = view.GetGrid().settings;
  grid.visible = layout.showGrid;
  grid.snap = layout.snap;
  view.SetPreventOverlapsFlag(layout.preventOverlaps);
  SetProgramPreventsOverlaps(layout.preventOverlaps);
  if (auto show = GetLayerConversionServices().showLayersPanel) show(layout.showLayersPanel);
  view.Invalidate(FALSE);
}

// The information bit picks the icon: 32769 (0x8001) has it and gives the information icon, 32
// does not and gives the warning.
UINT CheckIcon(int code) { return (code & kDevolveCheckInformation) ? MB_ICONINFORMATION : MB_ICONWARNING; }

// The numbered message of a failed check of the conversion to a table.
int TableCheckMessage(int code) {
  switch (code) {
    case 4: return 2020;
    case 8: return 2023;
    case 16: return 2025;
    case kDevolveCheckUnsavedPage: return 2026;
    case kVersion3LayersAndStyles: return 2030;
    default: return 2024;
  }
}

// The same for the version-3 check, whose layer and style findings depend
// on what was asked for.
int Version3CheckMessage(int code, const ExportVersion3Settings& settings) {
  switch (code) {
    case 2: return 2021;
    case 4: return 2020;
    case 8: return 2023;
    case 16: return 2025;
    case kDevolveCheckUnsavedPage: return 2026;
    // One code, three texts: both conversions asked for gives 2027, layers alone 2030, styles
    // alone 2028. With neither it falls back to the general 2024.
    case kVersion3LayersAndStyles:
      if (settings.convertLayers && settings.convertStyles) return 2027;
      if (settings.convertLayers) return 2030;
      if (settings.convertStyles) return 2028;
      return 2024;
    default: return 2024;
  }
}

void ShowCheckReport(CorvelView& view, Devolver& devolver) {
  if (auto report = GetLayerConversionServices().showReport)
    report(&view, kConversionReportTitle, kConversionReportHeading, devolver.ReportText(), kConversionReportHelp);
}

// True means go on. The question appears just for an instance of a template, and a view without a
// document passes unasked.
bool ConfirmTemplateConversion(CorvelView& view) {
  CorvelDoc* doc = ViewDocument(view);
  return !doc || !doc->IsTemplateInstance() ||
         NumberedMessage(kTemplateConversionQuestion, MB_OKCANCEL | MB_ICONINFORMATION) != IDCANCEL;
}

void NoteFramesetConversion(CorvelView& view) {
  CorvelFrame* frame = ViewFrame(view);
  CorvelFramesetView* frameset = frame ? frame->GetFramesetView() : nullptr;
  if (frameset && frameset->IsShowingFrameset()) NumberedMessage(kFramesetConversionNote, MB_ICONINFORMATION);
}

// The conversion continues in the active document frame, which is first
// asked for a new page from the current one; its editing view, else this.
CorvelView& ActiveConversionView(CorvelView& view) {
  // Falls back step by step: the active frame, then the view's parent frame, then the view itself.
  // The result is a reference to a usable view, because an active view of another kind or without
  // a document is passed over for the original one.
  CFrameWnd* active = ViewActiveFrame();
  if (!active) active = view.GetParentFrame();
  if (!active) return view;
  active->PostMessage(WM_COMMAND, kNewPageFromCurrentId, 0);
  CorvelView* activeView = CorvelView::CastToCorvelView(active->GetActiveView());
  return activeView && ViewDocument(*activeView) ? *activeView : view;
}

// Runs the table-to-layer conversion over the view's layout.
void RunEvolver(CorvelView& view, bool tables) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc) return;
  ViewLayerConversionLayout layout(view);
  Evolver::Run(*doc, layout, tables);
}

void RunConvertLayersToTable(CorvelView& view, UINT) {
  const LayerConversionServices& services = GetLayerConversionServices();
  ConvertLayersSettings settings;
  // The evaluation order matters: the dialog opens only when both services are there, so the user
  // is not asked for options that nothing could use.
  if (!services.convertLayersDialog || !services.makeDevolver || !services.convertLayersDialog(&view, settings)) return;
  DevolverOptions options;
  options.convertLayers = true;
  options.transparentSpacers = settings.transparentSpacers;
  options.center = settings.center;
  options.accurate = settings.accurate;
  options.minimumColumnWidth = settings.minimumColumnWidth;
  std::unique_ptr<Devolver> devolver = services.makeDevolver(view, options);
  if (!devolver) return;
  const int code = devolver->Check();
  if (code == kDevolveCheckStop) return;
  if (code == kDevolveCheckReport) {
    ShowCheckReport(view, *devolver);
    return;
  }
  // An unsaved page blocks the conversion only if transparent spacers were chosen. Code 32 with
  // spacers off converts like code 0; with spacers on it goes on to message 2026 and the save
  // below.
  if (code == kDevolveCheckPasses || (code == kDevolveCheckUnsavedPage && !settings.transparentSpacers)) {
    if (ViewDocument(view)) devolver->Devolve();
    ApplyLayoutOptions(view, settings.layout);
    return;
  }
  NumberedMessage(TableCheckMessage(code), CheckIcon(code));
  // After the message the document's save is called and the command ends without converting, so
  // the user has to start it again.
  if (code == kDevolveCheckUnsavedPage)
    if (CorvelDoc* doc = ViewDocument(view)) doc->DoFileSave();
}

void RunConvertToVersion3(CorvelView& view, UINT) {
  const LayerConversionServices& services = GetLayerConversionServices();
  // The services are tested before the template question, which in turn comes before the dialog.
  // Cancelling the question leaves the page untouched and opens nothing else.
  if (!services.makeDevolver || !services.exportVersion3Dialog || !ConfirmTemplateConversion(view)) return;
  ExportVersion3Settings settings;
  if (!services.exportVersion3Dialog(&view, settings)) return;
  DevolverOptions options;
  options.convertLayers = settings.convertLayers;
  options.convertStyles = settings.convertStyles;
  // The dialog offers just the two conversions, so the remaining options are fixed here.
  options.transparentSpacers = true;
  options.center = false;
  options.accurate = true;
  options.minimumColumnWidth = 1;
  std::unique_ptr<Devolver> checker = services.makeDevolver(view, options);
  if (!checker) return;
  const int code = checker->Check();
  if (code == kDevolveCheckStop) return;
  if (code == kDevolveCheckReport) {
    ShowCheckReport(view, *checker);
    return;
  }
  // This code is a question, not a refusal, and has to be caught before the next branch, which
  // would treat it as a failed check.
  if (code == kVersion3Confirm) {
    if (NumberedMessage(2029, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  } else if (code != kDevolveCheckPasses) {
    NumberedMessage(Version3CheckMessage(code, settings), CheckIcon(code));
    return;
  }
  NoteFramesetConversion(view);
  CorvelView& target = ActiveConversionView(view);
  // The checker is reused when the conversion stays in the same view, and is empty after the move.
  // Another target gets a converter of its own, since the first was made over the original view;
  // if none comes back, the next test ends the command before an edit group is opened.
  std::unique_ptr<Devolver> converter = &target == &view ? std::move(checker) : services.makeDevolver(target, options);
  CorvelDoc* doc = ViewDocument(target);
  if (!converter || !doc) return;
  // The group makes the conversion one batch. There is no return between Begin and End, and one
  // added here would have to close the group first.
  doc->BeginEditGroup();
  converter->Devolve();
  doc->EndEditGroup();
}

bool ViewHoldsLayers(CorvelView& view) {
  CorvelViewLayerManager* layers = view.GetLayerManager();
  if (!layers) return false;
  // An empty node list may just mean that it has not been built yet, so it is rebuilt once before
  // the answer is taken as no layers.
  if (layers->Nodes().empty()) layers->Rebuild();
  return !layers->Nodes().empty();
}

void RunConvertWithDefaults(CorvelView& view, UINT) {
  if (!ConfirmTemplateConversion(view)) return;
  SIZE extent{};
  view.MeasureWholePage(&extent);
  if (!ViewHoldsLayers(view)) {
    NumberedMessage(kNoLayersToConvert, MB_ICONINFORMATION);
    return;
  }
  NumberedMessage(kLayersConversionNote, MB_ICONINFORMATION);
  NoteFramesetConversion(view);
  CorvelView& target = ActiveConversionView(view);
  CorvelDoc* doc = ViewDocument(target);
  if (!doc) return;
  doc->BeginEditGroup();
  // Detaching happens inside the edit group, so it belongs to the same batch as the conversion
  // that follows.
  if (doc->IsTemplateInstance())
    if (auto detach = GetObjectCommandServices().detachFromTemplate) detach(doc);
  RunEvolver(target, false);
  doc->EndEditGroup();
}

void RunConvertTablesToLayers(CorvelView& view, UINT) {
  const LayerConversionServices& services = GetLayerConversionServices();
  ViewLayoutOptions layout;
  // The dialog starts from the view's current overlap flag. On cancel the function returns before
  // the page or the layout switches are changed.
  layout.preventOverlaps = view.GetPreventOverlapsFlag();
  if (!services.convertTablesDialog || !services.convertTablesDialog(&view, layout)) return;
  SIZE extent{};
  view.MeasureWholePage(&extent);
  RunEvolver(view, true);
  ApplyLayoutOptions(view, layout);
}

bool IsTemplateOrLibraryItem(CorvelDoc* doc) { return doc && (doc->IsLibraryItem() || doc->IsTemplate()); }

// Instances of a template are refused here, whereas UpdateConvertToTable lets them through and
// their commands ask with ConfirmTemplateConversion. A missing document does not disable the
// command by itself.
void UpdateConvertToLayers(CorvelView& view, CCmdUI* ui) {
  CorvelDoc* doc = ViewDocument(view);
  ui->Enable(!IsTemplateOrLibraryItem(doc) && !(doc && doc->IsTemplateInstance()) && !InHiddenStartFrame(view));
}

void UpdateConvertToTable(CorvelView& view, CCmdUI* ui) {
  if (IsTemplateOrLibraryItem(ViewDocument(view)) || InHiddenStartFrame(view)) {
    ui->Enable(FALSE);
    return;
  }
  // Passes the state request on along the command route instead of enabling the command here.
  ui->ContinueRouting();
}

const ViewCommand kLayerConversionCommands[] = {
    {kConvertLayersToTableCommand, kConvertLayersToTableCommand, &RunConvertLayersToTable, nullptr},
    {kConvertWithDefaultsCommand, kConvertWithDefaultsCommand, &RunConvertWithDefaults, &UpdateConvertToTable},
    {kConvertToVersion3Command, kConvertToVersion3Command, &RunConvertToVersion3, &UpdateConvertToTable},
    {kConvertTablesToLayersCommand, kConvertTablesToLayersCommand, &RunConvertTablesToLayers, &UpdateConvertToLayers},
};

}  // namespace

std::span<const ViewCommand> LayerConversionViewCommands() { return kLayerConversionCommands; }

// The one set of services, created on the first call. It is returned by reference, so installing a
// service means assigning to a slot of this object.
LayerConversionServices& GetLayerConversionServices() {
  static LayerConversionServices services;
  return services;
}
