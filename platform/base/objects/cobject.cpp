/*
 * Keeps the linked list of registered runtime classes and answers type tests, name lookups and
 * creation by name. A class's next pointer serves both as its link and as the mark that it is
 * registered. One mutex guards changes and searches; links are also stored atomically because
 * RegisteredClass reads them without the lock.
 */
#include "platform/base/objects/cobject.h"

#include <atomic>
#include <mutex>
#include <new>

#include "platform/base/objects/afxexcept.h"

// Constant initialisation makes this ready before any static registration runs and links to it.
constinit CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};

namespace {

// Libraries may register classes while another thread looks one up.
std::mutex& RegistryMutex() {
  // Built on first call, so static initialisers in other source files can already lock it.
  static std::mutex mutex;
  return mutex;
}

// CObject ends the chain, so a class is registered exactly when its link is
// set.
CRuntimeClass*& RegistryHead() {
  static CRuntimeClass* head = &CObject::classCObject;
  return head;
}

bool IsClassRegisteredLocked(const CRuntimeClass* pClass) {
  return pClass->m_pNextClass != nullptr || pClass == &CObject::classCObject;
}

void LinkClassChainLocked(CRuntimeClass* pClass) {
  // Stops at the first registered class, since linking a class links its bases in the same pass.
  // For a new CCalf over a new CCow, the list becomes CCow, CCalf, then the old head.
  for (; pClass != nullptr && !IsClassRegisteredLocked(pClass); pClass = pClass->m_pBaseClass) {
    std::atomic_ref(pClass->m_pNextClass).store(RegistryHead(), std::memory_order_release);
    RegistryHead() = pClass;
  }
}

template <class Char>
bool SameName(LPCSTR className, const Char* name) {
  for (; *className != '\0' && *name != 0; ++className, ++name) {
    if (static_cast<char32_t>(static_cast<unsigned char>(*className)) != static_cast<char32_t>(*name)) return false;
  }
  // Both names must end together, so a mere prefix does not match.
  return *className == '\0' && *name == 0;
}

template <class Char>
CRuntimeClass* FindClass(const Char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard lock(RegistryMutex());
  for (CRuntimeClass* pClass = RegistryHead(); pClass != nullptr; pClass = pClass->m_pNextClass) {
    if (SameName(pClass->m_lpszClassName, name)) return pClass;
  }
  return nullptr;
}

}  // namespace

namespace pl {

RuntimeClassRegistration::RuntimeClassRegistration(CRuntimeClass* pClass) : m_pClass(pClass) {
  std::lock_guard lock(RegistryMutex());
  LinkClassChainLocked(pClass);
}

void RegisterClassChain(CRuntimeClass* pClass) {
  std::lock_guard lock(RegistryMutex());
  LinkClassChainLocked(pClass);
}

RuntimeClassRegistration::~RuntimeClassRegistration() {
  std::lock_guard lock(RegistryMutex());
  // Walking the links rather than the classes lets the head and a middle entry be removed the same
  // way. Only this class leaves the list; its bases stay.
  for (CRuntimeClass** link = &RegistryHead(); *link != nullptr; link = &(*link)->m_pNextClass) {
    if (*link == m_pClass) {
      std::atomic_ref(*link).store(m_pClass->m_pNextClass, std::memory_order_release);
      std::atomic_ref(m_pClass->m_pNextClass).store(nullptr, std::memory_order_release);
      return;
    }
  }
}

CObject* CheckedStaticDowncast(const CRuntimeClass* pClass, CObject* pObject) {
  // Null passes through unchecked, as in a plain cast.
  if (pObject != nullptr && !pObject->IsKindOf(pClass)) AfxThrowInvalidArgException();
  return pObject;
}

}  // namespace pl

CObject* CRuntimeClass::CreateObject() {
  // Framework exceptions and failed allocations during construction become null; other exceptions
  // pass through to the caller.
  if (m_pfnCreateObject == nullptr) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (CException* e) {
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  // The walk starts at the class itself, so a class counts as derived from itself.
  for (const CRuntimeClass* pClass = this; pClass != nullptr; pClass = pClass->m_pBaseClass) {
    if (pClass == pBaseClass) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) { return FindClass(lpszClassName); }
CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName) { return FindClass(lpszClassName); }

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass != nullptr ? pClass->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass != nullptr ? pClass->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive&) {}

// The virtual call picks the object's actual class; for classes built with the macros it also
// registers that class.
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}
