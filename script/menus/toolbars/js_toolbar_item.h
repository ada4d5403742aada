// One button, field, list, colour picker, text or separator of a
// script-defined toolbar, read from an item element of a toolbar file. It is
// a command object (what it runs, whether it is enabled or checked, its
// dynamic entries) with what only toolbar items have: label, tooltip,
// pictures, width, label handling, button groups, value scripts and the
// events that refresh its windows. One item may stand in several toolbars;
// every window of it shares it, counted.
#pragma once

#include <memory>

#include "foundation/memory/ref_counted.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/menus/js_ui_command.h"
#include "script/menus/toolbars/js_toolbar_image.h"

class CorvelDoc;
class CorvelURLObject;
struct Run;

enum ToolbarItemKind : int {
  kToolbarSeparator = 0,
  kToolbarButton = 1,
  kToolbarCheckButton = 2,
  kToolbarRadioButton = 3,
  kToolbarMenuButton = 4,
  kToolbarEdit = 5,
  kToolbarDropdown = 6,
  kToolbarStyleDropdown = 7,
  kToolbarComboBox = 8,
  kToolbarColorPicker = 9,
  kToolbarStaticText = 10,
};

// The events that refresh an item's windows (bits of its update mask).
enum ToolbarUpdateEvent : DWORD {
  kUpdateOnEveryIdle = 1,
  kUpdateOnSelChange = 2,
  kUpdateOnEdit = 4,
  kUpdateOnViewChange = 8,
  kUpdateOnServerModelChange = 16,
  kUpdateOnCodeViewSyncChange = 32,
  kUpdateOnBrowserNavChange = 64,
  kUpdateOnBrowserPageBusyChange = 128,
  kUpdateOnWorkspaceStateChange = 256,
  kUpdateOnValidationChange = 512,
};

// The item kind of an element's tag; -1 for an element that is no item.
int ToolbarItemKindOfTag(int tagId);
// The mask of an update attribute; each name it does not know is shown in a
// box naming the item and counts as onEdit.
DWORD ParseToolbarUpdateMask(const CString& itemId, const CString& text);

struct ToolbarColorRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class JSToolbarItem : public RefCounted, public JSUICommand {
 public:
  // Reads the element; every missing required attribute is reported, and
  // the item is made all the same.
  explicit JSToolbarItem(const ::Run* element);
  ~JSToolbarItem() override;

  // Whether the kind needs an id (every kind but the separator).
  bool NeedsId() const { return kind != kToolbarSeparator; }

  bool EvaluateShowIf(CorvelDoc* document, bool showErrors);
  bool HasCurrentValue(CorvelDoc* document);
  CString GetCurrentValue(CorvelDoc* document, bool showErrors);
  CString GetMenuId(bool showErrors);

  CorvelURLObject* GetImage();
  CorvelURLObject* GetOverImage();
  CorvelURLObject* GetDisabledImage();
  // "image", "overImage" or "disabledImage" (any case) gets the new path;
  // any other name does nothing.
  void SetImageAttribute(const CString& name, const CString& path);

  const JSToolbarImage* Image() const { return image_.get(); }
  const JSToolbarImage* OverImage() const { return overImage_.get(); }
  const JSToolbarImage* DisabledImage() const { return disabledImage_.get(); }

  int kind = kToolbarSeparator;
  int tagId = 0;
  CString label;
  CString tooltip;
  CString menuId;
  CString contents;
  CString showIf;
  int width = 100;
  bool expand = false;
  int labelPriority = 0;
  bool boldLabel = false;
  bool beveled = false;
  CString buttonGroup;
  // Null when the attribute is empty.
  std::unique_ptr<ToolbarColorRect> colorRect;
  DWORD updateMask = kUpdateOnEdit;
  bool escapeCopies = false;
  bool executeOnBlur = true;
  CString executeItem;

 private:
  // A function of the command file, called with the item's arguments;
  // false when the file or the function is not there. code: the result of
  // the evaluation.
  bool CallFileFunction(const char16_t* name, CString& result, int& code);
  // An inline script in the document.
  int EvaluateInline(CorvelDoc* document, const CString& script, const char16_t* label, CString& result);
  CorvelURLObject* GetFrom(const std::unique_ptr<JSToolbarImage>& image, const char16_t* name);

  std::unique_ptr<JSToolbarImage> image_;
  std::unique_ptr<JSToolbarImage> overImage_;
  std::unique_ptr<JSToolbarImage> disabledImage_;
};
