/*
 * Finds, among the desktop's windows, a browser that still shows the last previewed page, and has
 * it shown. Activate goes by the window titles: a title must name the entry's browser kind and
 * also hold the last page's title or file name, and the first match ends the search.
 */
#include "foundation/strings/string_tables.h"
#include "media/preview/browser_list.h"
#include "platform/shell/desktop_windows.h"

namespace {

constexpr int kExplorerTitleText = 9519;
constexpr int kNetscapeTitleText = 9520;
constexpr int kBrowserTitleChars = 359;

// Whether the title is one of a browser of the kind: "- name" or "name -".
bool IsBrowserTitle(const CString& title, int kind) {
  const CString name(LookupNumberedString(kind == 1 ? kNetscapeTitleText : kExplorerTitleText));
  return title.Find(u"- " + name) >= 0 || title.Find(name + u" -") >= 0;
}

bool ShowsLastPage(const CString& title, const CString& lastURL, const CString& lastTitle) {
  if (title.Find(lastTitle) >= 0) return true;
  const char16_t separator = lastURL.Find(u'\\') >= 0 ? u'\\' : u'/';
  const int last = lastURL.ReverseFind(separator);
  // "C:\site\a.htm" is looked for as "a.htm"; an address without a separator gives -1 and does not
  // match.
  return last >= 0 && title.Find(lastURL.Mid(last + 1)) >= 0;
}

}  // namespace

void PreviewJob::Activate() {
  if (lastURL.IsEmpty() && lastTitle.IsEmpty()) return;
  if (entry->kind != 1 && entry->kind != 2) return;
  for (const pl::DesktopWindow& window : pl::ListDesktopWindows()) {
    const CString title(window.title.substr(0, kBrowserTitleChars).c_str());
    if (title.IsEmpty() || !IsBrowserTitle(title, entry->kind) || !ShowsLastPage(title, lastURL, lastTitle)) continue;
    pl::ShowDesktopWindow(window.id, window.visible);
    return;
  }
}
