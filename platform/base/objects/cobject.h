// The framework's root object and its run-time classes: type tests, creation by
// class (for documents and archives) and lookup of a class by its name.
#pragma once

#include <atomic>

#include "platform/base/system/windef.h"

class CObject;
class CArchive;

// A schema of 0xFFFF marks a class that cannot be written to an archive;
// VERSIONABLE_SCHEMA lets a class read objects written under older schemas.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;  // chain of every registered class; null until registered

  // Null when the class has no dynamic creation or construction failed.
  CObject* CreateObject();
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // Finds a class of IMPLEMENT_SERIAL in any linked object file, and any other
  // class once the program has used it (RUNTIME_CLASS, GetRuntimeClass) or
  // one of its derived classes; null for an unknown name.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CRuntimeClass* FromName(LPCWSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCWSTR lpszClassName);

  // The archive form: WORD schema, WORD name length, the name's bytes.
  void Store(CArchive& ar) const;
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;

  static CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass() { return &classCObject; }

 protected:
  CObject() = default;
  // Framework objects are not copied implicitly; a class that wants copies
  // says how.
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

namespace pl {

// Adds a class and its base classes to the registry that FromName searches;
// made by IMPLEMENT_SERIAL at static initialisation, since an archive names
// its classes before any object of them exists.
class RuntimeClassRegistration {
 public:
  explicit RuntimeClassRegistration(CRuntimeClass* pClass);
  ~RuntimeClassRegistration();
  RuntimeClassRegistration(const RuntimeClassRegistration&) = delete;
  RuntimeClassRegistration& operator=(const RuntimeClassRegistration&) = delete;

 private:
  CRuntimeClass* m_pClass;
};

// Registers the class and its bases on first use. The other classes are not
// registered at static initialisation: a registration made there would keep
// every class's constructor, and all it reaches, in every program that links
// the class's object file.
void RegisterClassChain(CRuntimeClass* pClass);

inline CRuntimeClass* RegisteredClass(CRuntimeClass* pClass) {
  if (std::atomic_ref(pClass->m_pNextClass).load(std::memory_order_acquire) == nullptr &&
      pClass != &CObject::classCObject) {
    RegisterClassChain(pClass);
  }
  return pClass;
}

// CArchive::ReadObject, for the archive operators that IMPLEMENT_SERIAL
// defines where the archive's header is not included.
CObject* ReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass);

// Checks a downcast; a wrong one throws CInvalidArgException instead of
// handing out a mistyped pointer.
CObject* CheckedStaticDowncast(const CRuntimeClass* pClass, CObject* pObject);

}  // namespace pl

// Null when the object is null or not of the class.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

#define RUNTIME_CLASS(class_name) (pl::RegisteredClass(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                                          \
 public:                                                                     \
  static CRuntimeClass class##class_name;                                    \
  static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(class_name); } \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define QUILLORY_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                       \
  constinit CRuntimeClass class_name::class##class_name = {                                                 \
      #class_name, sizeof(class_name), wSchema, pfnNew, &base_class_name::class##base_class_name, nullptr}; \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  QUILLORY_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)         \
  CObject* class_name::CreateObject() { return new class_name; } \
  QUILLORY_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                  \
  CObject* class_name::CreateObject() { return new class_name; }                                                \
  QUILLORY_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)               \
  static const pl::RuntimeClassRegistration quillory_registration_##class_name(&class_name::class##class_name); \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                       \
    pOb = static_cast<class_name*>(pl::ReadObjectOfClass(ar, RUNTIME_CLASS(class_name)));                       \
    return ar;                                                                                                  \
  }

#define STATIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(pl::CheckedStaticDowncast(RUNTIME_CLASS(class_name), (object))))

#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
