/*
 * Gives a category's display name and buttons and keeps its queue of items not yet made into
 * buttons, where pendingPaths and pendingItems share one index.
 */
#include "script/menus/insert_bar/pod_list.h"

#include "script/menus/insert_bar/object_paths.h"

CString CPodList::DisplayName() const { return name.IsEmpty() ? LastComponent(folder) : name; }

CPod* CPodList::Button(int index) const {
  return index >= 0 && index < ButtonCount() ? buttons[static_cast<size_t>(index)].get() : nullptr;
}

bool CPodList::HasPendingPath(const CString& path) const {
  for (int i = 0; i < pendingPaths.GetSize(); ++i) {
    if (pendingPaths[i].CompareNoCase(path) == 0) return true;
  }
  return false;
}

void CPodList::AppendPending(const CString& path, std::unique_ptr<PodInfo> item) {
  pendingPaths.Add(path);
  pendingItems.push_back(std::move(item));
}

// Removes the entry from both arrays so their indexes still match; the caller then owns the item.
// The index must be valid.
std::unique_ptr<PodInfo> CPodList::TakePending(int index, CString& path) {
  path = pendingPaths[index];
  pendingPaths.RemoveAt(index);
  auto item = std::move(pendingItems[static_cast<size_t>(index)]);
  pendingItems.erase(pendingItems.begin() + index);
  return item;
}
