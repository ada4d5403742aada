// Which rows the my-pages list shows, and in what order: the page being
// edited first, then new pages, drafts and recently published pages, each
// address once whatever its escaping.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "workflow/workspace/pages/recent_pages.h"

struct MyPagesRow {
  CString address;  // decoded, as the list compares and hands it out
  CString title;
  const char16_t* statusKey;
  bool titleFromPage;  // the title is still to be read from the page
};

struct MyPagesSources {
  CString currentPage;
  std::vector<CString> newPages;
  std::vector<CString> draftPages;
  std::vector<Workspace::LinkInfo> recentPages;
};

// The address as the list holds it.
CString MyPagesAddress(const CString& address);

std::vector<MyPagesRow> MyPagesRows(const MyPagesSources& sources);
