// What the page conversions between layers and tables take from the layers
// above the engine: the layer-to-table converter, the three conversion
// dialogs, the report dialog and the layers panel. The application installs them at start-up;
// until then the neutral answer stated beside each slot applies.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

class CorvelView;
class CWnd;

// The layer-to-table converter's options, in the order it takes them.
struct DevolverOptions {
  bool convertLayers = false;
  bool convertStyles = false;
  bool transparentSpacers = false;
  bool center = false;
  // False: grid lines closer than minimumColumnWidth merge into one.
  bool accurate = true;
  int minimumColumnWidth = 0;
};

// The answers of the converter's check.
inline constexpr int kDevolveCheckPasses = 0;
inline constexpr int kDevolveCheckReport = 1;
inline constexpr int kDevolveCheckUnsavedPage = 32;
inline constexpr int kDevolveCheckStop = 128;
inline constexpr int kDevolveCheckInformation = 0x8000;

// Turns the view's layers into one table (and style properties into
// markup), as one undoable step.
class Devolver {
 public:
  virtual ~Devolver() = default;
  // Checks the page without changing it; one of the codes above or a
  // converter-specific one.
  virtual int Check() = 0;
  // The text of the check's report (code kDevolveCheckReport).
  virtual CString ReportText() = 0;
  virtual void Devolve() = 0;
};

// The view's layout switches the conversion dialogs show and apply.
struct ViewLayoutOptions {
  bool showGrid = false;
  bool snap = false;
  bool preventOverlaps = false;
  bool showLayersPanel = false;
};

// The convert-layers-to-table dialog's choices.
struct ConvertLayersSettings {
  ViewLayoutOptions layout;
  bool transparentSpacers = true;
  bool center = false;
  // The "most accurate" radio button rather than "smallest".
  bool accurate = true;
  int minimumColumnWidth = 4;
};

// The version-3 export dialog's two conversions.
struct ExportVersion3Settings {
  bool convertLayers = true;
  bool convertStyles = true;
};

struct LayerConversionServices {
  // A converter over the view with the options (none: the conversion to a
  // table and to version-3 markup do nothing).
  std::unique_ptr<Devolver> (*makeDevolver)(CorvelView& view, const DevolverOptions& options) = nullptr;
  // The dialogs, modally; true on OK (false).
  bool (*convertLayersDialog)(CWnd* owner, ConvertLayersSettings& settings) = nullptr;
  bool (*convertTablesDialog)(CWnd* owner, ViewLayoutOptions& layout) = nullptr;
  bool (*exportVersion3Dialog)(CWnd* owner, ExportVersion3Settings& settings) = nullptr;
  // The report dialog with numbered title and heading (nothing).
  void (*showReport)(CWnd* owner, int titleId, int headingId, const CString& text, int helpId) = nullptr;
  // Shows or hides the layers panel (nothing).
  void (*showLayersPanel)(bool shown) = nullptr;
};

LayerConversionServices& GetLayerConversionServices();
