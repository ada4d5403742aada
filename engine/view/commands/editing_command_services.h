// What the editing view's commands take from the layers above the engine:
// the styles panel and colour picker, the current role's rules, the value
// and table dialogs and the program's pop-up tips. The application installs
// them at start-up; until then the neutral answer stated beside each slot
// applies.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "foundation/neighbours/role_change.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CorvelDoc;
class CorvelView;
class CWnd;
class ListPropertiesDialog;

// The answer of the colour picker when it was cancelled.
inline constexpr int kColorPickerCancelled = 2;

// The insert-rows-or-columns dialog's settings; the split dialog uses the
// same record with split set and the cell's spans as limits.
struct RowsColumnsSettings {
  bool columns = false;
  int count = 1;
  bool before = false;
  bool split = false;
  int rowSpanLimit = 1;
  int columnSpanLimit = 1;
};

// The styles panel's side of its menu commands: its class list and its list
// of id names, each an entry 0 for "none" followed by count entries, and the
// element it shows.
class IStylesPanelCommands {
 public:
  virtual ~IStylesPanelCommands() = default;
  virtual int ClassCount() = 0;
  virtual void SelectClass(int index) = 0;
  // As the panel's apply button: the current class onto the selection.
  virtual void ApplyCurrentClass() = 0;
  virtual int IdNameCount() = 0;
  virtual CString IdName(int index) = 0;
  virtual bool HasCurrentElement() = 0;
  // The current element's id attribute; shift as the Shift key was.
  virtual void SetCurrentElementId(const CString& name, bool shift) = 0;
};

struct EditingCommandServices {
  // Hides the application's pop-up tips (nothing).
  void (*hidePopupTips)() = nullptr;
  // Whether the clipboard holds the scratch document's format (false).
  bool (*clipboardHasScratchFormat)() = nullptr;
  // Whether the current role writes CSS instead of font tags (false).
  bool (*useCssForCurrentRole)() = nullptr;
  // Whether the current role lets its user make the change on the
  // document (true).
  bool (*roleAllowsChange)(RoleChange change, CorvelDoc* doc) = nullptr;
  // The styles panel removing a formatting (24 weight, 144 slant) from the
  // selection of the document with the value; false without a panel.
  bool (*stylesPanelRemoveFormatting)(CorvelDoc* doc, int formatting, const CString& value) = nullptr;
  // The styles panel (none: its commands do nothing).
  IStylesPanelCommands* (*stylesPanel)() = nullptr;
  // The style management dialog on the document's style folder, modally
  // (nothing).
  void (*runStyleManagement)(CWnd* owner, CorvelDoc* doc) = nullptr;
  // Runs the colour picker modally at the screen point with the initial
  // colour; kColorPickerCancelled (and without a picker) leaves chosen.
  int (*runColorPicker)(CWnd* owner, POINT anchor, COLORREF initial, COLORREF* chosen) = nullptr;
  // The value dialog with the numbered title and label; IDOK when
  // confirmed (IDCANCEL).
  int (*editValue)(CWnd* owner, int titleId, int labelId, CString& value) = nullptr;
  // The insert-rows-or-columns (or split) dialog; true on OK (false).
  bool (*rowsColumnsDialog)(CWnd* owner, RowsColumnsSettings& settings) = nullptr;
  // The list properties dialog (none: list item properties open nothing).
  ListPropertiesDialog* (*listPropertiesDialog)() = nullptr;
};

EditingCommandServices& GetEditingCommandServices();
