// RefCounted: the program's base of reference-counted objects, and
// SmartPointer, the holder that keeps one reference.
#pragma once

#include <utility>

#include "platform/base/system/windef.h"

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  virtual void AddRef() { ++refCount_; }
  // Deletes the object when the last reference goes.
  virtual void Release() {
    if (--refCount_ == 0) delete this;
  }
  LONG RefCount() const { return refCount_; }

 private:
  LONG refCount_ = 0;
};

template <typename T>
class SmartPointer {
 public:
  SmartPointer() = default;
  // Adds a reference to the object.
  explicit SmartPointer(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  SmartPointer(const SmartPointer& other) : SmartPointer(other.object_) {}
  SmartPointer(SmartPointer&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  SmartPointer& operator=(SmartPointer other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~SmartPointer() { Release(); }

  // Drops the held reference; the holder becomes null.
  void Release() {
    if (T* object = std::exchange(object_, nullptr)) object->Release();
  }
  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const SmartPointer& other) const { return object_ == other.object_; }

 private:
  T* object_ = nullptr;
};
