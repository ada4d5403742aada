/*
 * Copies root and font objects whole, id included, and by default reports no references to other
 * objects.
 */
#include "printer/driver/document/store_object.h"

std::size_t StoreObject::ListReferences(std::vector<std::uint32_t>&) const { return 0; }

std::unique_ptr<StoreObject> RootObject::Copy() const { return std::make_unique<RootObject>(*this); }

std::unique_ptr<StoreObject> FontObject::Copy() const { return std::make_unique<FontObject>(*this); }
