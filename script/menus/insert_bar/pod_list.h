// One category of the insert bar: its folder, name and condition, the
// items still waiting to become buttons and the buttons made so far.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/collections/afxcoll.h"
#include "script/menus/insert_bar/pod.h"
#include "script/menus/insert_bar/pod_info.h"

// The pending path of a separator.
inline constexpr const char16_t* kSeparatorPath = u"separator";

class CPodList {
 public:
  CString folder;
  CString name;
  CString id;
  CString showIf;
  int viewFlags = 0;
  bool inSpecialFolder = false;
  // Parallel: the full object path ("separator", or empty without object
  // file) and the description of each item still to be made a button.
  CStringArray pendingPaths;
  std::vector<std::unique_ptr<PodInfo>> pendingItems;
  CStringArray unlistedPaths;
  std::vector<std::unique_ptr<CPod>> buttons;
  bool shown = true;
  bool listed = true;
  bool allCreated = false;
  int buttonFlags = 0;
  int changedFlags = 0;

  // The name shown: the name, else the folder's last component.
  CString DisplayName() const;
  int ButtonCount() const { return static_cast<int>(buttons.size()); }
  CPod* Button(int index) const;
  // Whether a pending path equals the path (any case).
  bool HasPendingPath(const CString& path) const;
  void AppendPending(const CString& path, std::unique_ptr<PodInfo> item);
  std::unique_ptr<PodInfo> TakePending(int index, CString& path);
};
