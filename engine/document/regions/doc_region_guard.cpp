/*
 * Gives a page the guard from the installed maker, or NoLockedRegions when there is no maker or it
 * returns null.
 */
#include "engine/document/regions/doc_region_guard.h"

namespace {

DocRegionGuardMaker installedMaker = nullptr;

}  // namespace

void SetDocRegionGuardMaker(DocRegionGuardMaker maker) { installedMaker = maker; }

std::unique_ptr<DocRegionGuard> MakeDocRegionGuard(CorvelDoc& doc) {
  std::unique_ptr<DocRegionGuard> guard = installedMaker ? installedMaker(doc) : nullptr;
  return guard ? std::move(guard) : std::make_unique<NoLockedRegions>();
}
