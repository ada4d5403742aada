// What the framework's collection templates share: positions, element
// comparison, the framework's hash functions, and element serialisation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "platform/base/objects/archive.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct QuilloryPosition__ {};
using POSITION = QuilloryPosition__*;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<INT_PTR>(-1)))

template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

// The framework's string hash, over the units up to the first NUL.
template <class Char>
UINT HashString(const Char* key) {
  UINT nHash = 0;
  if (key != nullptr) {
    while (*key) nHash = (nHash << 5) + nHash + static_cast<UINT>(static_cast<std::make_unsigned_t<Char>>(*key++));
  }
  return nHash;
}

inline UINT HashKey(LPCWSTR key) { return HashString(key); }
inline UINT HashKey(LPCSTR key) { return HashString(key); }
inline UINT HashKey(const CString& key) { return HashString(key.GetString()); }
inline UINT HashKey(const CStringA& key) { return HashString(key.GetString()); }

// Integers and pointers hash to their value shifted right by four bits, as
// the framework does (so sixteen consecutive small integers share a bucket).
// Other key types need their own HashKey overload or specialisation.
template <class ARG_KEY>
UINT HashKey(ARG_KEY key) {
  using Key = std::remove_cvref_t<ARG_KEY>;
  if constexpr (std::is_pointer_v<Key> && (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<Key>>, char16_t> ||
                                           std::is_same_v<std::remove_cv_t<std::remove_pointer_t<Key>>, char>)) {
    return HashString(key);
  } else if constexpr (std::is_pointer_v<Key>) {
    return static_cast<UINT>(reinterpret_cast<DWORD_PTR>(key) >> 4);
  } else if constexpr (std::is_integral_v<Key> || std::is_enum_v<Key>) {
    return static_cast<UINT>(static_cast<DWORD_PTR>(key) >> 4);
  } else {
    static_assert(std::is_pointer_v<Key>, "this key type needs a HashKey overload");
  }
}

namespace pl {

// Archives of untrusted size are loaded in steps of this many elements, so a
// corrupt count fails at the end of the stream instead of allocating it.
constexpr INT_PTR kLoadStepElements = 65536;

template <class T>
concept ArchiveSerializable = requires(CArchive& ar, T& value) {
  ar << value;
  ar >> value;
};

inline INT_PTR CheckedLoadCount(CArchive& ar, DWORD_PTR nCount) {
  if (nCount > static_cast<DWORD_PTR>(PTRDIFF_MAX)) {
    AfxThrowArchiveException(CArchiveException::badIndex,
                             ar.GetStream() != nullptr ? ar.GetStream()->GetFilePath() : CString());
  }
  return static_cast<INT_PTR>(nCount);
}

}  // namespace pl

// Plain data is written as its bytes; strings and values with archive
// operators through them; framework objects as object references. Other
// elements (raw pointers, classes without archive operators) cannot be
// archived: CNotSupportedException, unless a specialisation says how.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  if constexpr (std::is_pointer_v<TYPE>) {
    using Pointee = std::remove_cv_t<std::remove_pointer_t<TYPE>>;
    if constexpr (std::is_base_of_v<CObject, Pointee>) {
      for (INT_PTR i = 0; i < nCount; ++i) {
        if (ar.IsStoring()) {
          ar << pElements[i];
        } else {
          pElements[i] = static_cast<TYPE>(ar.ReadObject(Pointee::GetThisClass()));
        }
      }
    } else {
      (void)ar, (void)pElements, (void)nCount;
      AfxThrowNotSupportedException();
    }
  } else if constexpr (std::is_trivially_copyable_v<TYPE>) {
    auto* bytes = reinterpret_cast<BYTE*>(pElements);
    size_t nBytes = static_cast<size_t>(nCount) * sizeof(TYPE);
    constexpr size_t kStep = 1u << 30;
    while (nBytes > 0) {
      const UINT nStep = static_cast<UINT>(std::min(nBytes, kStep));
      if (ar.IsStoring()) {
        ar.Write(bytes, nStep);
      } else if (ar.Read(bytes, nStep) != nStep) {
        AfxThrowArchiveException(CArchiveException::endOfFile,
                                 ar.GetStream() != nullptr ? ar.GetStream()->GetFilePath() : CString());
      }
      bytes += nStep;
      nBytes -= nStep;
    }
  } else if constexpr (pl::ArchiveSerializable<TYPE>) {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring()) {
        ar << pElements[i];
      } else {
        ar >> pElements[i];
      }
    }
  } else {
    (void)ar, (void)pElements, (void)nCount;
    AfxThrowNotSupportedException();
  }
}
