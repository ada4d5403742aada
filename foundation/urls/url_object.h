// CorvelURLObject as the layout's caches hold it: a counted reference whose
// release never frees the object (the URL object store owns it).
#pragma once

class CorvelURLObject {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  ~CorvelURLObject() = default;
};
