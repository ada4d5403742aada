// Engine values kept alive from outside the engine. A slot is a JS::Heap cell
// registered by address, as the old JS_AddRoot did: the engine traces every
// registered slot at each major collection, the cells' own barriers cover the
// nursery and moving collections, and when the engine stops every registered
// slot is cleared while its barriers can still run.
#pragma once

#include <cstddef>

#include "script/runtime/js_api.h"

bool JSAddRoot(JS::Heap<JS::Value>* slot, const char* name);
bool JSAddRoot(JS::Heap<JSObject*>* slot, const char* name);
bool JSAddRoot(JS::Heap<JSScript*>* slot, const char* name);
// count consecutive value cells, registered as one.
bool JSAddRootRange(JS::Heap<JS::Value>* first, std::size_t count, const char* name);
// Nothing when the slot is not registered.
void JSRemoveRoot(const void* slot);
bool JSIsRegisteredRoot(const void* slot);

// The engine's hooks into the registry.
void TraceJSRoots(JSTracer* tracer, void* data);
void ClearJSRoots();

// One value kept as a root for the life of a local scope. The cell registers
// itself the first time it holds a collectable value.
class JSRootedValue {
 public:
  JSRootedValue() = default;
  explicit JSRootedValue(const JS::Value& value) { Set(value); }
  JSRootedValue(const JSRootedValue&) = delete;
  JSRootedValue& operator=(const JSRootedValue&) = delete;
  ~JSRootedValue();

  void Set(const JS::Value& value);
  JS::Value Get() const { return value_.get(); }
  JS::HandleValue Handle() const { return JS::HandleValue::fromMarkedLocation(value_.address()); }
  bool IsRegistered() const;

 private:
  JS::Heap<JS::Value> value_;
  unsigned registeredIn_ = 0;  // the engine run it is registered in, 0 for none
};

// n values, all registered as roots at once, null at first.
class JSRootedArray {
 public:
  explicit JSRootedArray(std::size_t count);
  JSRootedArray(const JSRootedArray&) = delete;
  JSRootedArray& operator=(const JSRootedArray&) = delete;
  ~JSRootedArray();

  std::size_t Count() const { return count_; }
  JS::Heap<JS::Value>& operator[](std::size_t index) { return values_[index]; }
  const JS::Heap<JS::Value>& operator[](std::size_t index) const { return values_[index]; }

 private:
  JS::Heap<JS::Value>* values_;
  std::size_t count_;
  unsigned registeredIn_ = 0;
};
