// The names of the panel groups offered to group a panel with, and the
// group of a name.
#include <set>

#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_group_table.h"
#include "shell/controls/panels/panel_info.h"

// Gathers names from three sources in turn: the live groups, the stored records, then the default
// table. Only the last step reads placed, so a default name is added just for panels that neither
// a live group nor a record already lists.
void CFloaterManager::BuildGroupNameList(std::vector<CString>& names) {
  names.clear();
  std::set<int> placed;
  for (CFloaterContainer* c : containers_) {
    if (!c->IsCurrentPanelDockable()) continue;
    InsertGroupName(names, c->GetTitle());
    std::vector<int> ids;
    c->GetTabPanelIds(ids);
    placed.insert(ids.begin(), ids.end());
  }
  if (stored_) {
    for (int i = 0; i < stored_->Count(); ++i) {
      const CFloaterContainerStateInfo* record = stored_->Get(i);
      InsertGroupName(names, record->name);
      placed.insert(record->panelIds.begin(), record->panelIds.end());
    }
  }
  const bool withMainFrame = mainFrame_ != nullptr;
  for (size_t row = 0; row < DefaultGroupTable().size(); ++row) {
    const DefaultGroup group = ReadDefaultGroup(static_cast<int>(row));
    CString title;
    if (group.titleText) title.LoadString(static_cast<UINT>(group.titleText));
    for (int id : group.panelIds) {
      // Keeps ranges such as 83 to 120 out of the list even when a default row names one of them,
      // as the second row does with 83.
      if (!IsGroupablePanel(id, withMainFrame) || placed.count(id)) continue;
      CString name = title;
      if (name.IsEmpty()) LookupPanelTitle(id, name);
      InsertGroupName(names, name);
      placed.insert(id);
    }
  }
}

// Looks among live groups first. With create set it then picks a panel that stands for the name,
// from the stored records before the defaults, brings that panel up and returns the container it
// landed in.
CFloaterContainer* CFloaterManager::FindContainerByName(const CString& name, bool create) {
  for (CFloaterContainer* c : containers_) {
    if (c->IsCurrentPanelDockable() && c->GetTitle().CompareNoCase(name) == 0) return c;
  }
  if (!create) return nullptr;
  const bool withMainFrame = mainFrame_ != nullptr;
  int id = -1;
  if (stored_) {
    for (int i = 0; i < stored_->Count() && id == -1; ++i) {
      const CFloaterContainerStateInfo* record = stored_->Get(i);
      // A record with the right name but an ungroupable top panel is passed over and the search
      // goes on.
      if (record->name.CompareNoCase(name) == 0 && IsGroupablePanel(record->topPanelId, withMainFrame))
        id = record->topPanelId;
    }
  }
  if (id == -1) id = FindDefaultGroupByName(name, withMainFrame);
  if (id == -1) return nullptr;
  CFloaterFrame* panel = FindFloaterByID(id, true);
  // A panel or container without a window is answered with null, so the caller gets a group that
  // really exists on screen or none.
  if (!panel || !panel->m_hWnd) return nullptr;
  CFloaterContainer* c = GetContainerOf(id);
  return c && c->m_hWnd ? c : nullptr;
}
