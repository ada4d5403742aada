// One insert bar button (a menu button's items are buttons too): its
// description, its state under the conditions, and the object document
// behind it, opened on first use.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/menus/insert_bar/pod_info.h"

class CorvelDoc;
class CorvelURLObject;

class CPod {
 public:
  CPod(const CString& path, std::unique_ptr<PodInfo> info);
  ~CPod();
  CPod(const CPod&) = delete;
  CPod& operator=(const CPod&) = delete;

  CString path;
  std::unique_ptr<PodInfo> info;
  CorvelDoc* objectDoc = nullptr;  // owned
  CString loadError;
  int domKind = 0;  // 1 needs the page's document model, 2 not; 0 not loaded
  bool isSeparator = false;
  CString displayName;
  int hasIcon = -1;
  bool shown = true;
  bool shownPainted = true;
  bool enabled = true;
  bool enabledPainted = true;
  bool menuEnabled = true;
  bool checked = false;
  bool checkedPainted = false;
  int viewFlags = 0;
  int paintState = 0;
  int pressedPart = 0;
  POINT position{-1000, -1000};
  SIZE labelSize{0, 0};
  std::vector<std::unique_ptr<CPod>> children;
  CString storedMarkup;

  // isSeparator, displayName (from insertObjectName, the file name's base
  // or the item's name), icon state and view flags, then the conditions.
  void InitButtonState(const CString& insertObjectName);
  // Evaluates showIf, enabled, menuEnabled and checked (reading the facts
  // first when refresh); true when shown or enabled differ from the paint.
  bool UpdateButtonConditions(bool refresh);
  // A menu button takes the item over: what it shows and inserts, with the
  // object file of the item (none when the item has none); the object of
  // its former item is closed.
  void TakeMenuItem(const CPod& item, const CString& objectsFolder);

  bool IsMenuButton() const { return info && info->IsMenuButton(); }
  bool IsCheckButton() const { return info && info->kind == kPodCheckButton; }
  bool IsRadioButton() const { return info && info->kind == kPodRadioButton; }
  bool HasCurrent() const { return info && info->hasCurrent; }
  bool CanDrag() const { return info && info->canDrag; }
  bool IsPackage() const { return info && info->isPackage; }
  // The object file's name with its extension, without folder.
  CString FileName() const;

  // The name attribute, else the object document's title.
  CString GetButtonName();
  CString GetButtonTooltip();
  // Opens the object document when needed; false after showing the load
  // error when the button has neither command nor tag to fall back on.
  bool CheckObjectLoaded();
  void LoadObjectDocument();

  // The icon file: the image, else the package's or the object file's
  // name, as ".png" when that file exists, else as ".gif".
  CString GetObjectIconPath() const;
  // The icon's picture with one reference for the caller: the icon file,
  // else the objects folder's "generic.gif", else the store's own picture
  // of an object; null without a store.
  CorvelURLObject* GetObjectIconURLObject() const;
  // Whether the button has an icon to draw, cached until re-initialised.
  bool HasIcon();
};
