/*
 * Keeps objects in a vector by id and counts open changes in depth_. Storing an object opens and
 * closes a change, a checkout leaves one open until a checkin, and the listeners hear the event
 * only when the count falls back to 0. Reset rebuilds the store around a new root, which gets id 1
 * because Clear has just put the counter back. The free functions at the end reach the table only
 * through the store's public methods.
 */
#include "printer/driver/document/object_store.h"

#include <new>
#include <utility>

#include "printer/driver/base/exceptions.h"

ObjectStore::ObjectStore() { Reset(); }

void ObjectStore::Clear() {
  objects_.clear();
  nextId_ = 1;
  rootId_ = 0;
}

void ObjectStore::Reset() {
  Clear();
  if (depth_ != 0) throw GrendakBase::InternalErrorException();
  // This outer change encloses the one that storing opens, so the depth runs 1, 2, 1, 0 and the
  // listeners hear one event, after rootId_ is set.
  BeginChange(u"ObjectStore::Reset");
  std::unique_ptr<StoreObject> root(new (std::nothrow) RootObject());
  if (!root) throw GrendakBase::OutOfMemoryException();
  // The raw pointer must be taken before the move empties root; the id it reads later is assigned
  // during storing.
  StoreObject* stored = root.get();
  StoreNewlyCreatedObject(std::move(root));
  rootId_ = stored->Id();
  EndChange();
}

void ObjectStore::TakeOver(ObjectStore& from, ObjectStore& to) {
  // Without this check a store taken over by itself would be emptied by from.Clear().
  if (&from == &to) return;
  to.objects_ = std::move(from.objects_);
  to.nextId_ = from.nextId_;
  to.rootId_ = from.rootId_;
  to.depth_ = from.depth_;
  from.Clear();
  from.depth_ = 0;
}

std::unique_ptr<StoreObject>& ObjectStore::Slot(std::uint32_t id) {
  if (id == 0 || id > objects_.size() || !objects_[id - 1]) throw ObjectIDNotFoundException();
  return objects_[id - 1];
}

void ObjectStore::StoreNewlyCreatedObject(std::unique_ptr<StoreObject> object) {
  const std::uint32_t id = nextId_++;
  BeginChange(u"StoreNewlyCreatedObject");
  // Ids are not reused after a removal: with the root and font 2, removing 2 shrinks the table to
  // 1, yet the next object gets id 3 and index 1 stays empty.
  if (id > objects_.size()) objects_.resize(id);
  if (objects_[id - 1]) throw ObjectIDNotFoundException();
  object->SetId(id);
  objects_[id - 1] = std::move(object);
  EndChange();
}

const StoreObject* ObjectStore::Object(std::uint32_t id) const {
  return id == 0 || id > objects_.size() ? nullptr : objects_[id - 1].get();
}

StoreObject* ObjectStore::CheckoutObjectByID(std::uint32_t id) {
  StoreObject* object = Slot(id).get();
  BeginChange(u"CheckoutObjectByID");
  return object;
}

void ObjectStore::CheckinObjectByID(std::uint32_t id) {
  // Called only for its exception; the change count does not record which id was checked out.
  Slot(id);
  EndChange();
}

// False covers both an id without an object and a checkin while no change is open.
bool ObjectStore::TryCheckinObjectByID(std::uint32_t id) {
  try {
    CheckinObjectByID(id);
    return true;
  } catch (const GrendakBase::GrendakException&) {
    return false;
  }
}

std::unique_ptr<StoreObject> ObjectStore::RemoveObject(const StoreObject* object) {
  std::unique_ptr<StoreObject>& slot = Slot(object ? object->Id() : 0);
  // An old version still carries its id after being replaced, so the pointer is compared too.
  if (slot.get() != object) throw ObjectIDNotFoundException();
  std::unique_ptr<StoreObject> removed = std::move(slot);
  // The object is still alive here because removed owns it; only a removal at the end shortens the
  // table.
  if (object->Id() == objects_.size()) objects_.pop_back();
  return removed;
}

std::unique_ptr<StoreObject> ObjectStore::ReplaceObject(const StoreObject* old,
                                                        std::unique_ptr<StoreObject> replacement) {
  if (!old || !replacement || old->Id() != replacement->Id() || Object(old->Id()) != old) {
    throw ObjectIllegalSwapException();
  }
  std::unique_ptr<StoreObject>& slot = objects_[old->Id() - 1];
  // After the swap the parameter holds the old version, which is handed to the caller.
  std::swap(slot, replacement);
  return replacement;
}

void ObjectStore::BeginChange(const char16_t* label) {
  ++depth_;
  label_ = label;
}

void ObjectStore::EndChange() {
  if (depth_ == 0) throw GrendakBase::InternalErrorException();
  if (--depth_ == 0) Notify(kChangesEndedEvent);
}

std::uint32_t CreateFontObject(ObjectStore& store, const GrendakBase::SharedString& fontName,
                               const GrendakBase::SharedString& faceName, std::int32_t style, SystemFont* source) {
  std::unique_ptr<FontObject> font(new (std::nothrow) FontObject(fontName));
  if (!font) throw GrendakBase::OutOfMemoryException();
  // Binding comes before storing, so a throw here uses up no id and opens no change.
  font->SelectSystemFont(source, faceName, style);
  FontObject* stored = font.get();
  store.StoreNewlyCreatedObject(std::move(font));
  return stored->Id();
}

std::vector<std::uint32_t> ListFontIds(const ObjectStore& store) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = 1; id <= store.Size(); ++id) {
    if (const StoreObject* object = store.Object(id); object && object->AsFont()) ids.push_back(id);
  }
  return ids;
}
