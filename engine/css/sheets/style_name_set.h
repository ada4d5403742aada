// The selector texts a style folder already uses, so that a style made from
// another (a duplicate) can be offered under a name of its own.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class StyleFolder;

class StyleNameSet {
 public:
  // The printed selectors of the folder's rules (those of @media blocks
  // too) and of its child folders' rules, at any depth.
  explicit StyleNameSet(StyleFolder& folder);

  // True when a rule prints its selectors as name (letter case ignored).
  bool Contains(const CString& name) const;
  // Leaves an unused name alone; else appends the first number from 2 on
  // that makes it unused.
  void MakeUnique(CString& name) const;

 private:
  void AddFolder(StyleFolder& folder, std::vector<const StyleFolder*>& seen);

  std::vector<CString> names_;
};
