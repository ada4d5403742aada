// Makes view items by type code. Each item class registers its maker once;
// the creator walk then asks for a type without knowing the classes, so item
// classes plug in as they are added.
#pragma once

#include <memory>

#include "engine/layout/items/view_item.h"

using ViewItemMaker = std::unique_ptr<ViewItem> (*)(CorvelLayerPos* parent, POINT offset, ViewItemBox* box,
                                                    int indexInBox);

class ViewItemRegistry {
 public:
  static ViewItemRegistry& Instance();
  // False when the code is out of range or already taken by another maker.
  bool Register(int typeCode, ViewItemMaker maker);
  void Unregister(int typeCode);
  bool Has(int typeCode) const;
  // Null when no class is registered for the code.
  std::unique_ptr<ViewItem> Make(int typeCode, CorvelLayerPos* parent, POINT offset, ViewItemBox* box,
                                 int indexInBox) const;

  // The layout asked for a class that no library registered: the page goes
  // on with a stand-in, and the code is handed to the reporter the first
  // time (without one, to the process's error output).
  using MissingClassReporter = void (*)(int typeCode);
  void ReportMissing(int typeCode);
  void SetMissingClassReporter(MissingClassReporter reporter) { reporter_ = reporter; }
  // One bit per code reported since the last clear.
  unsigned MissingCodes() const { return missing_; }
  void ClearMissingCodes() { missing_ = 0; }

  static constexpr int kTypeCodes = 21;

 private:
  ViewItemMaker makers_[kTypeCodes] = {};
  MissingClassReporter reporter_ = nullptr;
  unsigned missing_ = 0;
};
