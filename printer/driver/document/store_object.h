// What the object store keeps: the root object and the job's fonts. Each
// answers the kind queries for the kinds it is, and none for the others.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "printer/driver/fonts/embedded_font.h"

class StoreObject {
 public:
  StoreObject() = default;
  StoreObject(const StoreObject&) = default;
  StoreObject& operator=(const StoreObject&) = delete;
  virtual ~StoreObject() = default;

  virtual const StoreObject* AsRoot() const { return nullptr; }
  virtual const EmbeddedFont* AsFont() const { return nullptr; }
  const StoreObject* AsStoreObject() const { return this; }
  virtual StoreObject* AsRootForChange() { return nullptr; }
  virtual EmbeddedFont* AsFontForChange() { return nullptr; }
  StoreObject* AsStoreObjectForChange() { return this; }

  // Same class, id and content.
  virtual std::unique_ptr<StoreObject> Copy() const = 0;
  // Appends the ids of the objects this one refers to that ids lacks;
  // answers how many were appended.
  virtual std::size_t ListReferences(std::vector<std::uint32_t>& ids) const;

  std::uint32_t Id() const { return id_; }
  void SetId(std::uint32_t id) { id_ = id; }

 private:
  std::uint32_t id_ = 0;  // 0 until stored
};

// Holds nothing but its id.
class RootObject final : public StoreObject {
 public:
  const StoreObject* AsRoot() const override { return this; }
  StoreObject* AsRootForChange() override { return this; }
  std::unique_ptr<StoreObject> Copy() const override;
};

class FontObject final : public StoreObject, public EmbeddedFont {
 public:
  explicit FontObject(const GrendakBase::SharedString& name) : EmbeddedFont(name) {}

  const EmbeddedFont* AsFont() const override { return this; }
  EmbeddedFont* AsFontForChange() override { return this; }
  std::unique_ptr<StoreObject> Copy() const override;
};
