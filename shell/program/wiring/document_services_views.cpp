/*
 * Supplies the editing view's drop handling and its layout conversions with the functions they
 * call. The drop entries lead to the view's own caret and item tracking. The conversion entries
 * run modal dialogs and copy the choices into plain settings records, so the engine does not need
 * to know the dialog classes. Each settings dialog returns false and leaves the caller's record
 * alone unless it is closed with OK.
 */
#include "shell/program/wiring/document_services_views.h"

#include "engine/view/commands/layer_conversion_services.h"
#include "engine/view/commands/layer_table_converter.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/selection/view_selection_gestures.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/view/corvel_view.h"
#include "shell/dialogs/editors/export_html32_dialog.h"
#include "shell/dialogs/editors/generic_report_dialog.h"
#include "shell/dialogs/editors/layout_conversion_dialogs.h"

namespace {

constexpr int kDocViewsLayersPanelId = 9;

// A panel already open is brought forward either way.
void ShowLayersPanel(bool shown) {
  // A panel that has not been created yet needs a toggle only to be shown; hiding it takes no
  // work.
  if (!ViewPanelExists(kDocViewsLayersPanelId)) {
    if (shown) ViewTogglePanel(kDocViewsLayersPanelId);
    return;
  }
  // A toggle reverses whatever the state is, so the state is compared first. Without the test,
  // asking to show a visible panel would hide it.
  if (ViewPanelVisible(kDocViewsLayersPanelId) != shown) ViewTogglePanel(kDocViewsLayersPanelId);
  ViewRaisePanel(kDocViewsLayersPanelId);
}

// Converts the four choices that the layers dialog and the tables dialog have in common.
ViewLayoutOptions LayoutOf(const LayoutConversionSettings& chosen) {
  ViewLayoutOptions layout;
  layout.showGrid = chosen.showGrid;
  layout.snap = chosen.snapToGrid;
  layout.preventOverlaps = chosen.preventOverlaps;
  layout.showLayersPanel = chosen.showLayersPanel;
  return layout;
}

bool ConvertLayersDialog(CWnd* owner, ConvertLayersSettings& settings) {
  CorvelDialogConvertLayers dialog(owner);
  if (dialog.DoModal() != IDOK) return false;
  // The settings are reached by reference through the dialog, so they are copied out while the
  // dialog still exists.
  const LayoutConversionSettings& chosen = dialog.Settings();
  settings.layout = LayoutOf(chosen);
  settings.transparentSpacers = chosen.transparentGIFs;
  settings.center = chosen.centreTable;
  settings.accurate = chosen.mostAccurate;
  settings.minimumColumnWidth = chosen.collapsibleWidth;
  return true;
}

bool ConvertTablesDialog(CWnd* owner, ViewLayoutOptions& layout) {
  CorvelDialogConvertTables dialog(owner);
  if (dialog.DoModal() != IDOK) return false;
  // The whole record is replaced at once, and only after OK.
  layout = LayoutOf(dialog.Settings());
  return true;
}

bool ExportVersion3Dialog(CWnd* owner, ExportVersion3Settings& settings) {
  CorvelDialogExportHTML32 dialog(owner);
  if (dialog.DoModal() != IDOK) return false;
  // The choices are read from the record this call returns and not from the dialog object. They
  // are taken up only after OK.
  const HTML32ConversionFlags& chosen = GetHTML32ConversionFlags();
  settings.convertLayers = chosen.a;
  settings.convertStyles = chosen.b;
  return true;
}

// The conversion report's template carries its help topic.
void ShowReport(CWnd* owner, int titleId, int headingId, const CString& text, int) {
  ReportSpec report;
  report.titleText = static_cast<UINT>(titleId);
  report.headingText = static_cast<UINT>(headingId);
  report.text = text;
  CorvelDialogGenericReport dialog(CorvelDialogGenericReport::kConversionTemplate, report, owner, FALSE);
  // The call returns when the user closes the report. The button used makes no difference, so the
  // result is dropped.
  dialog.DoModal();
}

}  // namespace

void WireViewServices() {
  // The drop places its carets and finds its items with the view's own
  // gestures.
  DropServices& drop = GetDropServices();
  drop.placeDropCaret = PlaceDropCaret;
  drop.placeCaretAtPoint = PlaceCaretAtPoint;
  drop.itemAtPoint = ItemUnderPoint;
  // These two wrap member functions of the view and use it without a test, so the drop has to pass
  // a real view.
  drop.trackedItem = [](CorvelView* view) { return view->GetTrackedItem(); };
  drop.endTracking = [](CorvelView* view) { view->ForgetTrackedItem(); };

  LayerConversionServices& layers = GetLayerConversionServices();
  // From here on the entries serve the conversions: the converter itself first, then its dialogs,
  // the report and the panel.
  layers.makeDevolver = MakeLayerTableConverter;
  layers.convertLayersDialog = ConvertLayersDialog;
  layers.convertTablesDialog = ConvertTablesDialog;
  layers.exportVersion3Dialog = ExportVersion3Dialog;
  layers.showReport = ShowReport;
  layers.showLayersPanel = ShowLayersPanel;
}

// Clears the same eleven entries that WireViewServices sets, so a caller that runs after this
// finds null.
void UnwireViewServices() {
  DropServices& drop = GetDropServices();
  drop.placeDropCaret = nullptr;
  drop.placeCaretAtPoint = nullptr;
  drop.itemAtPoint = nullptr;
  drop.trackedItem = nullptr;
  drop.endTracking = nullptr;

  LayerConversionServices& layers = GetLayerConversionServices();
  layers.makeDevolver = nullptr;
  layers.convertLayersDialog = nullptr;
  layers.convertTablesDialog = nullptr;
  layers.exportVersion3Dialog = nullptr;
  layers.showReport = nullptr;
  layers.showLayersPanel = nullptr;
}
