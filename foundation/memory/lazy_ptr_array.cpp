#include "foundation/memory/lazy_ptr_array.h"

#include <cstring>

void LazyPtrArray::AddAddress(void* variable) {
  if (!variables_) variables_ = new AddressArray;
  variables_->Add(variable);
}

void LazyPtrArray::RemoveAddress(void* variable) {
  if (!variables_) return;
  for (INT_PTR i = variables_->GetSize() - 1; i >= 0; --i) {
    if (variables_->GetAt(i) == variable) {
      variables_->RemoveAt(i);
      return;
    }
  }
}

void LazyPtrArray::Free() {
  if (!variables_) return;
  // The variables are pointers of any object type; all share one null
  // representation, so the bytes of a null pointer are copied in.
  void* const null = nullptr;
  for (INT_PTR i = variables_->GetSize() - 1; i >= 0; --i) {
    std::memcpy(variables_->GetAt(i), &null, sizeof null);
  }
  delete variables_;
  variables_ = nullptr;
}
