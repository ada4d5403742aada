// The small records a site definition holds: its users, the site map's
// hidden nodes and the widths of the site view's columns.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct SiteUserRecord {
  SiteUserRecord(CString id, CString name, CString role, BYTE flagByte)
      : userId(std::move(id)), userName(std::move(name)), roleName(std::move(role)), flag(flagByte) {}
  BYTE GetFlag() const { return flag; }

  // The user's e-mail address.
  CString userId;
  CString userName;
  CString roleName;
  BYTE flag;
};

struct SiteMapNodeInfo {
  CString source;
  CString destination;
  std::vector<CString> parents;
  bool hidden = false;
  bool expanded = false;
};

struct SiteViewColumn {
  int width = 0;
  int number = 0;
};
