// The resource symbols scripts name in the dialog test functions, sorted by
// name without case once, then found by halves.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"

struct ResourceSymbol {
  const char16_t* name;
  int id;
};

std::span<const ResourceSymbol> ResourceSymbolTable();
// 0 for a name that is no symbol.
int LookupResourceSymbol(const CString& name);
