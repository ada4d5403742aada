// LazyPtrArray: lets an object know the pointer variables elsewhere that point
// at it, so that they become null when the object is destroyed. The owner
// carries one as a member and calls Free from its destructor; a holder
// registers its variable whenever it stores a pointer to the owner and
// removes it before storing another.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/collections/typed_ptr_coll.h"

class LazyPtrArray {
 public:
  LazyPtrArray() = default;
  LazyPtrArray(const LazyPtrArray&) = delete;
  LazyPtrArray& operator=(const LazyPtrArray&) = delete;
  ~LazyPtrArray() { Free(); }

  template <typename T>
  void Add(T** variable) {
    AddAddress(variable);
  }
  // Removes the last registration of the variable; nothing when absent.
  template <typename T>
  void Remove(T** variable) {
    RemoveAddress(variable);
  }
  // Writes null into every registered variable, the last registered first.
  void Free();

 private:
  using AddressArray = CTypedPtrArray<CPtrArray, void*>;

  void AddAddress(void* variable);
  void RemoveAddress(void* variable);

  AddressArray* variables_ = nullptr;
};
