/*
 * Picks the list that applies and flattens it into raw pointers grouped by kind, which stay owned
 * by that list, so it must outlive the result.
 */
#include "dialogs/assets/shared_asset_lists.h"

#include <algorithm>

#include "server/admin/records/group_settings.h"
#include "server/admin/records/shared_asset.h"

const OwnedItems<SharedAsset>* OfferedSharedAssets(const CZAdminSettings* settings, const CZGroupSettings* role) {
  if (settings && settings->use_sitewide_shared_assets) return &settings->sitewide_shared_assets;
  return role ? &role->shared_assets : nullptr;
}

std::vector<SharedAsset*> ListedSharedAssets(const OwnedItems<SharedAsset>* offered, int kind) {
  std::vector<SharedAsset*> listed;
  if (!offered) return listed;
  for (const int group : {kAssetLibrary, kAssetVyrel, kAssetImage}) {
    if (kind != 0 && kind != group) continue;
    const auto first = listed.size();
    for (const auto& asset : *offered)
      if (asset->kind == group) listed.push_back(asset.get());
    // Only the group added in this pass is sorted, so the kinds stay apart; names differing only
    // by case keep the offered list's order.
    std::stable_sort(listed.begin() + static_cast<std::ptrdiff_t>(first), listed.end(),
                     [](const SharedAsset* a, const SharedAsset* b) { return a->name.CompareNoCase(b->name) < 0; });
  }
  return listed;
}
