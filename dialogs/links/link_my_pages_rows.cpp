/*
 * Merges the page sources into one list by adding them in order of priority, so that a page named
 * by several sources keeps the status and title of the first.
 */
#include "dialogs/links/link_my_pages_rows.h"

#include <algorithm>

#include "foundation/urls/url_escape.h"

CString MyPagesAddress(const CString& address) {
  CString plain;
  UnescapeURL(address, plain, nullptr, -1);
  return plain;
}

namespace {

class RowList {
 public:
  void Add(const CString& address, const CString& title, const char16_t* statusKey, bool titleFromPage) {
    if (address.IsEmpty()) return;
    // Decoding comes before the comparison, so caf%C3%A9.html and café.html make one row. The
    // search is linear, and the rows already held are never changed by a later duplicate.
    CString plain = MyPagesAddress(address);
    const bool listed =
        std::any_of(rows_.begin(), rows_.end(), [&](const MyPagesRow& row) { return row.address == plain; });
    if (!listed) rows_.push_back(MyPagesRow{std::move(plain), title, statusKey, titleFromPage});
  }
  std::vector<MyPagesRow> Take() { return std::move(rows_); }

 private:
  std::vector<MyPagesRow> rows_;
};

}  // namespace

std::vector<MyPagesRow> MyPagesRows(const MyPagesSources& sources) {
  RowList rows;
  rows.Add(sources.currentPage, CString(), u"link dialog/my pages mode/current page", true);
  for (const CString& page : sources.newPages) rows.Add(page, CString(), u"link dialog/my pages mode/new", true);
  for (const CString& page : sources.draftPages) rows.Add(page, CString(), u"link dialog/my pages mode/draft", true);
  for (const Workspace::LinkInfo& page : sources.recentPages)
    rows.Add(page.address, page.title, u"link dialog/my pages mode/published", false);
  return rows.Take();
}
