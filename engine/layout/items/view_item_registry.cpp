/*
 * Keeps one maker per type code in a fixed table and builds items through it. A code must be
 * registered before Make can answer an item for it; otherwise the answer is null. ReportMissing
 * works apart from the table and tells of each code once until the mask is cleared.
 */
#include "engine/layout/items/view_item_registry.h"

#include <cstdio>

ViewItemRegistry& ViewItemRegistry::Instance() {
  static ViewItemRegistry registry;
  return registry;
}

bool ViewItemRegistry::Register(int typeCode, ViewItemMaker maker) {
  if (typeCode < 0 || typeCode >= kTypeCodes || !maker) return false;
  // Registering the same maker again succeeds; a different one needs Unregister first.
  if (makers_[typeCode] && makers_[typeCode] != maker) return false;
  makers_[typeCode] = maker;
  return true;
}

void ViewItemRegistry::Unregister(int typeCode) {
  if (typeCode >= 0 && typeCode < kTypeCodes) makers_[typeCode] = nullptr;
}

bool ViewItemRegistry::Has(int typeCode) const { return typeCode >= 0 && typeCode < kTypeCodes && makers_[typeCode]; }

std::unique_ptr<ViewItem> ViewItemRegistry::Make(int typeCode, CorvelLayerPos* parent, POINT offset, ViewItemBox* box,
                                                 int indexInBox) const {
  if (!Has(typeCode)) return nullptr;
  std::unique_ptr<ViewItem> item = makers_[typeCode](parent, offset, box, indexInBox);
  // A maker that builds another class than its code says would break every
  // type test downstream.
  if (item && item->type != typeCode) return nullptr;
  return item;
}

void ViewItemRegistry::ReportMissing(int typeCode) {
  if (typeCode < 0 || typeCode >= kTypeCodes) return;
  // One bit per code fits because codes stay below 21; a 32-bit mask cannot hold more than 32.
  const unsigned bit = 1u << typeCode;
  if (missing_ & bit) return;
  missing_ |= bit;
  if (reporter_)
    reporter_(typeCode);
  else
    std::fprintf(stderr, "layout: no view item class is registered for type %d\n", typeCode);
}
