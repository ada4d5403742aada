// One item of the insert bar as its file describes it: a button, check or
// radio button, menu button or separator, with the object file it inserts
// or the command it runs, and the conditions under which it shows.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

constexpr int kPodUnset = -1;  // found by a folder scan; behaves as a button
constexpr int kPodSeparator = 0;
constexpr int kPodButton = 1;
constexpr int kPodCheckButton = 2;
constexpr int kPodRadioButton = 3;
constexpr int kPodMenuButton = 4;

// Places of a radio button in its run of radio buttons.
constexpr int kRadioNone = 0;
constexpr int kRadioFirst = 1;
constexpr int kRadioMiddle = 2;
constexpr int kRadioLast = 3;

struct PodInfo {
  CString id;
  CString name;
  CString image;  // absolute, or empty
  CString disabledImage;
  CString showIf;
  CString enabled;
  CString command;
  CString tag;
  CString checked;
  CString file;  // relative to the objects folder, with backslashes
  CString menuEnabled;
  CString folder;
  bool isPackage = false;
  CString packagePath;
  int kind = kPodUnset;
  bool codeOnly = false;
  CString currentName;
  bool hasCurrent = false;
  std::vector<std::unique_ptr<PodInfo>> children;
  bool canDrag = true;
  int radioPosition = kRadioNone;
  CString label;

  bool IsMenuButton() const { return kind == kPodMenuButton; }
  // A copy without the children (a menu button's items are its own).
  std::unique_ptr<PodInfo> CopyWithoutChildren() const;
  // The menu button takes over what the item shows and inserts; its own
  // id, showIf, checked, menuEnabled, currentName and items stay.
  void TakeCurrentItem(const PodInfo& item);
};
