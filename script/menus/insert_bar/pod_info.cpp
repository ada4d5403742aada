/*
 * Copies insert bar item descriptions, either whole but for the children or partly, onto a menu
 * button that shows its current item.
 */
#include "script/menus/insert_bar/pod_info.h"

std::unique_ptr<PodInfo> PodInfo::CopyWithoutChildren() const {
  // Copied field by field, as the unique_ptr children rule out a plain copy; a field added to
  // PodInfo must be added here too.
  auto copy = std::make_unique<PodInfo>();
  copy->id = id;
  copy->name = name;
  copy->image = image;
  copy->disabledImage = disabledImage;
  copy->showIf = showIf;
  copy->enabled = enabled;
  copy->command = command;
  copy->tag = tag;
  copy->checked = checked;
  copy->file = file;
  copy->menuEnabled = menuEnabled;
  copy->folder = folder;
  copy->isPackage = isPackage;
  copy->packagePath = packagePath;
  copy->kind = kind;
  copy->codeOnly = codeOnly;
  copy->currentName = currentName;
  copy->hasCurrent = hasCurrent;
  copy->canDrag = canDrag;
  copy->radioPosition = radioPosition;
  copy->label = label;
  return copy;
}

void PodInfo::TakeCurrentItem(const PodInfo& item) {
  name = item.name;
  image = item.image;
  disabledImage = item.disabledImage;
  enabled = item.enabled;
  command = item.command;
  tag = item.tag;
  file = item.file;
  isPackage = item.isPackage;
  packagePath = item.packagePath;
  codeOnly = item.codeOnly;
  canDrag = item.canDrag;
  label = item.label;
  hasCurrent = true;
  // The button is enabled only where the item may appear.
  if (!item.showIf.IsEmpty()) {
    // A comma joins the two conditions: enabled A with showIf B gives A,B, and an empty enabled
    // gives just B.
    if (!enabled.IsEmpty()) enabled += u",";
    enabled += item.showIf;
  }
}
