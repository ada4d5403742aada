// What the small editor dialogs take from the application: the layout and
// grid preferences they edit and the active editor frame that shows the
// grid. The application installs the slots at start-up; until then the
// dialogs start from the defaults and apply nothing.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// The values of one conversion between layers and tables.
struct LayoutConversionSettings {
  bool showGrid = false;
  bool snapToGrid = false;
  bool preventOverlaps = false;
  bool showLayersPanel = false;
  bool transparentGIFs = true;  // to tables only
  bool centreTable = false;     // to tables only
  bool mostAccurate = true;     // to tables only; else the smallest table
  int collapsibleWidth = 4;     // to tables only
};

struct GridDialogValues {
  bool visible = false;
  double spacing = 50.0;
  int units = 0;  // 0 pixels, 1 inches, 2 centimetres
  int drawType = 0;
  CString colorText = u"#CCCC99";
  bool snap = false;
};

enum class LayoutConversion { kLayersToTable, kTablesToLayers };

struct EditorDialogServices {
  void (*readConversion)(LayoutConversion kind, LayoutConversionSettings& settings) = nullptr;
  // Stores the values and writes the preferences.
  void (*assignConversion)(LayoutConversion kind, const LayoutConversionSettings& settings) = nullptr;
  void (*readGrids)(GridDialogValues& settings) = nullptr;
  // Stores the values, writes the preferences and shows them in the active
  // editor frame.
  void (*assignGrids)(const GridDialogValues& settings) = nullptr;
};
EditorDialogServices& GetEditorDialogServices();
