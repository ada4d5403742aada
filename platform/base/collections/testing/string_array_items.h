// Tests compare a string array's texts with a list of the texts expected.
#pragma once

#include <vector>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

namespace collection_testing {

inline std::vector<CString> Items(const CStringArray& array) {
  std::vector<CString> items;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) items.push_back(array[i]);
  return items;
}

}  // namespace collection_testing
