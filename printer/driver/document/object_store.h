// A document's long-lived objects by id: the root and the job's fonts. Every
// change of an object lies between a checkout and a checkin; listeners of
// event 9 hear when the last open change ends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "printer/driver/base/listener_table.h"
#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/store_object.h"

class SystemFont;

class ObjectStore : public GrendakBase::ListenerTable {
 public:
  static constexpr std::int32_t kChangesEndedEvent = 9;

  ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // Empties the store and makes the root object (id 1). Throws
  // InternalErrorException, leaving the store empty, while a change is open.
  void Reset();
  // Moves everything; from is left empty with next id 1 and no root.
  static void TakeOver(ObjectStore& from, ObjectStore& to);

  void StoreNewlyCreatedObject(std::unique_ptr<StoreObject> object);
  // Null for id 0, an id beyond the table or an empty slot; opens no change.
  const StoreObject* Object(std::uint32_t id) const;
  // Throws ObjectIDNotFoundException for an id that names no object.
  StoreObject* CheckoutObjectByID(std::uint32_t id);
  void CheckinObjectByID(std::uint32_t id);
  bool TryCheckinObjectByID(std::uint32_t id);
  // Undoing a stored object: the slot must hold it.
  std::unique_ptr<StoreObject> RemoveObject(const StoreObject* object);
  // Answers the old version, which the change then owns.
  std::unique_ptr<StoreObject> ReplaceObject(const StoreObject* old, std::unique_ptr<StoreObject> replacement);

  void BeginChange(const char16_t* label);
  // Throws InternalErrorException when no change is open.
  void EndChange();

  std::uint32_t Size() const { return static_cast<std::uint32_t>(objects_.size()); }
  std::uint32_t NextId() const { return nextId_; }
  std::uint32_t RootId() const { return rootId_; }
  std::int32_t Depth() const { return depth_; }
  // The label of the change opened last.
  const char16_t* ChangeLabel() const { return label_; }

 private:
  std::unique_ptr<StoreObject>& Slot(std::uint32_t id);
  void Clear();

  std::vector<std::unique_ptr<StoreObject>> objects_;  // id n at index n - 1
  std::uint32_t nextId_ = 1;
  std::uint32_t rootId_ = 0;
  std::int32_t depth_ = 0;
  const char16_t* label_ = u"";
};

// Builds a font bound to the installed face and stores it: its id. Throws
// what binding throws, storing nothing.
std::uint32_t CreateFontObject(ObjectStore& store, const GrendakBase::SharedString& fontName,
                               const GrendakBase::SharedString& faceName, std::int32_t style, SystemFont* source);
// The ids of the fonts in store order.
std::vector<std::uint32_t> ListFontIds(const ObjectStore& store);
