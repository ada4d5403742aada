/*
 * Reads one toolbar element into an item and answers what the toolbar later asks of it. The
 * constructor reports missing attributes but carries on, so an incomplete item is still built.
 * After that, file decides where answers come from: without one, the item's own attributes are
 * used, with showIf and contents evaluated as scripts; with one, functions of the file's document
 * are called through CallFileFunction. Pictures are wrapped in JSToolbarImage and load when first
 * asked for.
 */
#include "script/menus/toolbars/js_toolbar_item.h"

#include <cstdio>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/tchar_funcs.h"
#include "script/menus/toolbars/toolbar_attributes.h"
#include "script/menus/toolbars/toolbar_reports.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/script_host.h"

namespace {

struct KindOfTag {
  int tag;
  int kind;
};

// A new kind of item needs a row here and a case in the window factory; without the row its tag
// gives -1.
constexpr KindOfTag kItemTags[] = {
    {TAG_SEPARATOR, kToolbarSeparator},     {TAG_BUTTON, kToolbarButton},
    {TAG_CHECKBUTTON, kToolbarCheckButton}, {TAG_RADIOBUTTON, kToolbarRadioButton},
    {TAG_MENUBUTTON, kToolbarMenuButton},   {TAG_EDITCONTROL, kToolbarEdit},
    {TAG_DROPDOWN, kToolbarDropdown},       {TAG_DROPDOWN_WYSIWYG, kToolbarStyleDropdown},
    {TAG_COMBOBOX, kToolbarComboBox},       {TAG_COLORPICKER, kToolbarColorPicker},
    {TAG_STATICTEXT, kToolbarStaticText},
};

struct UpdateEventName {
  const char16_t* name;
  DWORD bit;
};

// onLiveDataModeChange shares its bit with onBrowserPageBusyChange, so the finished mask cannot
// tell the two apart.
constexpr UpdateEventName kUpdateEvents[] = {
    {u"onEveryIdle", kUpdateOnEveryIdle},
    {u"onSelChange", kUpdateOnSelChange},
    {u"onEdit", kUpdateOnEdit},
    {u"onViewChange", kUpdateOnViewChange},
    {u"onServerModelChange", kUpdateOnServerModelChange},
    {u"onCodeViewSyncChange", kUpdateOnCodeViewSyncChange},
    {u"onBrowserNavChange", kUpdateOnBrowserNavChange},
    {u"onBrowserPageBusyChange", kUpdateOnBrowserPageBusyChange},
    {u"onLiveDataModeChange", kUpdateOnBrowserPageBusyChange},
    {u"onWorkspaceStateChange", kUpdateOnWorkspaceStateChange},
    {u"onValidationChange", kUpdateOnValidationChange},
};

bool Is(const CString& value, const char16_t* keyword) { return value.CompareNoCase(keyword) == 0; }

// The attribute's "Win" form when it is given and not empty, else the plain
// attribute.
CString ImagePath(const Run* element, int attrId) {
  // For an attribute named image, the name looked up first is imageWin.
  const CString name = CString(GetAttrName(attrId)) + u"Win";
  const CString ours = ToolbarAttribute(element, AttrNameToId(name.GetString(), false, true));
  return ours.IsEmpty() ? ToolbarAttribute(element, attrId) : ours;
}

std::unique_ptr<ToolbarColorRect> ParseColorRect(const CString& text) {
  // Null means that no rectangle was given, which differs from a rectangle of zeros.
  if (text.IsEmpty()) return nullptr;
  auto rect = std::make_unique<ToolbarColorRect>();
  const std::string narrow(text.View().begin(), text.View().end());
  // "2 12 14 15" gives left 2, top 12, right 14 and bottom 15. The numbers must be parted by white
  // space: a comma stops the scan, and the sides not yet read keep their starting values.
  std::sscanf(narrow.c_str(), "%d %d %d %d", &rect->left, &rect->top, &rect->right, &rect->bottom);
  return rect;
}

}  // namespace

int ToolbarItemKindOfTag(int tagId) {
  for (const KindOfTag& entry : kItemTags) {
    if (entry.tag == tagId) return entry.kind;
  }
  return -1;
}

// Cuts the text at commas, trims each name and joins the bits, so "onEdit, onSelChange" sets two
// of them. An empty text means onEdit, which also stands in for a name that is not known, after a
// report.
DWORD ParseToolbarUpdateMask(const CString& itemId, const CString& text) {
  if (text.IsEmpty()) return kUpdateOnEdit;
  DWORD mask = 0;
  int start = 0;
  while (start <= text.GetLength()) {
    int comma = text.Find(u',', start);
    // A comma that ends the text closes the list.
    if (comma < 0 && start == text.GetLength() && start > 0) break;
    // The last name ends at the text's length, which moves start one past it and ends the loop. In
    // "onEdit," start stops at 7, the length itself, and the test above leaves the loop. An empty
    // name between two commas does get reported.
    if (comma < 0) comma = text.GetLength();
    CString name = text.Mid(start, comma - start);
    name.Trim();
    DWORD bit = 0;
    for (const UpdateEventName& event : kUpdateEvents) {
      if (name.CompareNoCase(event.name) == 0) bit = event.bit;
    }
    if (!bit) {
      ShowToolbarReport(u"Toolbar item " + itemId + u": Update frequency " + name +
                        u" not recognized, assuming onEdit.");
      bit = kUpdateOnEdit;
    }
    mask |= bit;
    start = comma + 1;
  }
  return mask;
}

JSToolbarItem::JSToolbarItem(const ::Run* element) {
  tagId = element->tag;
  kind = ToolbarItemKindOfTag(tagId);
  const CString elementName = TagIdToName(tagId);
  // Read ahead of the other attributes, because the reports below and those of the update mask
  // name the item by its id.
  id = ToolbarAttribute(element, ATTR_ID);
  if (id.IsEmpty() && NeedsId()) {
    ReportToolbarProblem(u"jstoolbar/item required attr missing", u"<unknown>", elementName, u"id");
  }
  const auto missing = [&](const char16_t* attribute) {
    ReportToolbarProblem(u"jstoolbar/item required attr missing", id, elementName, attribute);
  };
  label = ToolbarAttribute(element, ATTR_LABEL);
  tooltip = ToolbarAttribute(element, ATTR_TOOLTIP);
  if (tooltip.IsEmpty() && NeedsId()) missing(u"tooltip");
  if (kind == kToolbarMenuButton) menuId = ToolbarAttribute(element, ATTR_MENUID);

  // For these kinds the main picture is required, so leaving it out is reported when it is first
  // asked for. The over and disabled pictures count as required just when a path is given: leaving
  // one out is silent, while a path that cannot be loaded is reported.
  const bool pictureButton = kind == kToolbarButton || kind == kToolbarCheckButton || kind == kToolbarRadioButton ||
                             kind == kToolbarMenuButton;
  const CString imagePath = ImagePath(element, ATTR_IMAGE);
  const CString overPath = ImagePath(element, ATTR_OVERIMAGE);
  const CString disabledPath = ImagePath(element, ATTR_DISABLEDIMAGE);
  image_ = std::make_unique<JSToolbarImage>(imagePath, pictureButton, tagId);
  overImage_ = std::make_unique<JSToolbarImage>(overPath, !overPath.IsEmpty(), tagId);
  disabledImage_ = std::make_unique<JSToolbarImage>(disabledPath, !disabledPath.IsEmpty(), tagId);

  // On unless the file says "false", so a missing attribute leaves it on. The switches further
  // down that compare with "true" work the other way round and are off when missing.
  executeOnBlur = !Is(ToolbarAttribute(element, ATTR_EXECUTEONBLUR), u"false");
  executeItem = ToolbarAttribute(element, ATTR_EXECUTEITEM);

  file = ToolbarAttribute(element, ATTR_FILE);
  // With a file, the attributes command, enabled and checked are not read at all, and those fields
  // keep their starting values.
  if (file.IsEmpty()) {
    if (kind == kToolbarDropdown || kind == kToolbarStyleDropdown || kind == kToolbarComboBox) missing(u"file");
    command = ToolbarAttribute(element, ATTR_COMMAND);
    // An executeItem can stand in for the command, and separators and menu buttons need neither.
    if (command.IsEmpty() && executeItem.IsEmpty() && kind != kToolbarSeparator && kind != kToolbarMenuButton) {
      missing(u"command");
    }
    // Never the always-enabled mark: even "true" is evaluated.
    enabled = ToolbarAttribute(element, ATTR_ENABLED);
    checked = ToolbarAttribute(element, ATTR_CHECKED);
    if (checked.IsEmpty() && (kind == kToolbarCheckButton || kind == kToolbarRadioButton)) missing(u"checked");
  } else {
    file.Replace(u'/', u'\\');
  }

  arguments = ToolbarAttribute(element, ATTR_ARGUMENTS);
  // The sense is turned round: domRequired="false" gives 1, and any other value, or none, gives 0.
  noDocumentRequired = Is(ToolbarAttribute(element, ATTR_DOMREQUIRED), u"false") ? 1 : 0;
  boldLabel = Is(ToolbarAttribute(element, ATTR_LABELSTYLE), u"bold");
  beveled = Is(ToolbarAttribute(element, ATTR_BUTTONSTYLE), u"beveled");
  buttonGroup = ToolbarAttribute(element, ATTR_BUTTONGROUP);
  const CString widthText = ToolbarAttribute(element, ATTR_WIDTH);
  // Without the attribute the width keeps its default; a text that does not begin with a number
  // gives 0.
  if (!widthText.IsEmpty()) width = _wtoi(widthText.GetString());
  expand = Is(ToolbarAttribute(element, ATTR_EXPAND), u"true");
  const CString priority = ToolbarAttribute(element, ATTR_LABELPRIORITY);
  if (!priority.IsEmpty()) labelPriority = _wtoi(priority.GetString());
  colorRect = ParseColorRect(ToolbarAttribute(element, ATTR_COLORRECT));
  contents = ToolbarAttribute(element, ATTR_CONTENTS);
  showIf = ToolbarAttribute(element, ATTR_SHOWIF);
  updateMask = ParseToolbarUpdateMask(id, ToolbarAttribute(element, ATTR_UPDATE));
  escapeCopies = Is(ToolbarAttribute(element, ATTR_ESCAPE), u"true");
}

JSToolbarItem::~JSToolbarItem() = default;

// Runs a script written in an attribute against the body of the given document. The name passed
// along joins the id and the attribute, so item Save evaluates its showIf as "Save showIf". The
// returned code tells how the run ended and the value goes into result, so callers have to look at
// both.
int JSToolbarItem::EvaluateInline(CorvelDoc* document, const CString& script, const char16_t* name, CString& result) {
  return JSEvaluateInDocument(host::BodyRun(document), document, script, CString(), CString(), 0, id + u" " + name,
                              &result, 0, false, false, true, true, 0, false);
}

// Calls a function of the item's own file, in that file's document and not in the one being
// edited. The arguments attribute is pasted in as written, so it must be a valid script argument
// list: 'a',1 makes getMenuID('a',1). False means that nothing was run and that result and code
// are untouched. Looking for the function first lets a file leave it out without causing a script
// error.
bool JSToolbarItem::CallFileFunction(const char16_t* name, CString& result, int& code) {
  CorvelDoc* commandDocument = GetDocument(true);
  if (!commandDocument || !DefinesFunction(name)) return false;
  code = JSEvaluateInDocument(host::BodyRun(commandDocument), commandDocument, CString(name) + u"(" + arguments + u")",
                              CString(), CString(), 0, name, &result, 0, false, true, true, true, 0, false);
  return true;
}

// The evaluation itself shows a script's failure in an error box; the
// toolbars always ask for that (their show-errors flag is always set).
bool JSToolbarItem::EvaluateShowIf(CorvelDoc* document, bool) {
  // Starting from "true" shows an item that has neither a showIf attribute nor a showIf function.
  CString text = u"true";
  int code = kJSEvalDone;
  bool evaluated = false;
  CString result;
  if (file.IsEmpty()) {
    if (!showIf.IsEmpty()) {
      code = EvaluateInline(document, showIf, u"showIf", result);
      evaluated = true;
    }
  } else {
    evaluated = CallFileFunction(u"showIf", result, code);
  }
  if (evaluated) {
    // A run that had no scope hides the item. After any other ending the result's text decides,
    // and since it must read "true" in some case, a script that answers 1 hides the item too.
    text = code == kJSEvalNoScope ? CString(u"false") : result;
  }
  return text.CompareNoCase(u"true") == 0;
}

// Tells whether there is a value to ask for without running getCurrentValue or the contents
// script.
bool JSToolbarItem::HasCurrentValue(CorvelDoc*) {
  if (!file.IsEmpty()) return GetDocument(true) && DefinesFunction(u"getCurrentValue");
  return !contents.IsEmpty();
}

CString JSToolbarItem::GetCurrentValue(CorvelDoc* document, bool) {
  CString result;
  int code = kJSEvalDone;
  if (file.IsEmpty()) {
    if (contents.IsEmpty()) return CString();
    code = EvaluateInline(document, contents, u"contents", result);
  } else if (!CallFileFunction(u"getCurrentValue", result, code)) {
    return CString();
  }
  // Stricter than showIf: the result counts only when the run was completed, so a failed script
  // gives an empty value and not its error text.
  return code == kJSEvalDone ? result : CString();
}

CString JSToolbarItem::GetMenuId(bool) {
  // The constructor reads menuId for menu buttons alone, so another kind built without a file
  // starts with an empty id.
  if (file.IsEmpty()) return menuId;
  CString result;
  int code = kJSEvalDone;
  // A failure's text is still the answer.
  if (!CallFileFunction(u"getMenuID", result, code)) return CString();
  return result;
}

// The name is what a report calls the attribute, so it is spelled as in the toolbar file. The item
// keeps the reference; callers borrow the picture.
CorvelURLObject* JSToolbarItem::GetFrom(const std::unique_ptr<JSToolbarImage>& image, const char16_t* name) {
  return image ? image->Get(id, name) : nullptr;
}

CorvelURLObject* JSToolbarItem::GetImage() { return GetFrom(image_, u"image"); }
CorvelURLObject* JSToolbarItem::GetOverImage() { return GetFrom(overImage_, u"overImage"); }
CorvelURLObject* JSToolbarItem::GetDisabledImage() { return GetFrom(disabledImage_, u"disabledImage"); }

// Lets a picture be changed after the item is built. The name is matched in any case, and one that
// fits none of the three slots is ignored.
void JSToolbarItem::SetImageAttribute(const CString& name, const CString& path) {
  std::unique_ptr<JSToolbarImage>* slot = Is(name, u"image")           ? &image_
                                          : Is(name, u"overImage")     ? &overImage_
                                          : Is(name, u"disabledImage") ? &disabledImage_
                                                                       : nullptr;
  if (!slot) return;
  // A slot that exists keeps its required flag and lets go of its loaded picture, so pointers
  // fetched earlier must be fetched again. A slot made here is not required, so a path that fails
  // to load gives null without a report.
  if (*slot) {
    (*slot)->SetPath(path);
  } else {
    *slot = std::make_unique<JSToolbarImage>(path, false, tagId);
  }
}
