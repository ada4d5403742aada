#include "SiteFTP/definitions/local_sites/site_root_observer.h"

#include <algorithm>
#include <string_view>

namespace {

// "scheme:" before any separator: the link names another place.
bool LinkHasScheme(const CString& link) {
  for (int i = 0; i < link.GetLength(); ++i) {
    const char16_t c = link[i];
    if (c == u':') return i > 0;
    if (c == u'/' || c == u'\\' || c == u'?' || c == u'#') return false;
  }
  return false;
}

// How far above its page's folder the link's path reaches: "a/../../x"
// climbs one folder, "../../x" two.
int ClimbOf(std::u16string_view link) {
  link = link.substr(0, std::min(link.find_first_of(u"?#"), link.size()));
  int depth = 0;
  int lowest = 0;
  size_t start = 0;
  while (start < link.size()) {
    const size_t stop = std::min(link.find_first_of(u"/\\", start), link.size());
    const std::u16string_view segment = link.substr(start, stop - start);
    // Only segments followed by a separator are folders.
    if (segment == u"..") {
      lowest = std::min(lowest, --depth);
    } else if (stop < link.size() && !segment.empty() && segment != u".") {
      ++depth;
    }
    start = stop + 1;
  }
  return -lowest;
}

}  // namespace

int SiteRootObserver::FoundLink(const CString& link, const CString& /*extra*/, bool /*isLink*/, bool /*isDependent*/,
                                CString& /*newUrl*/) {
  CString text = link;
  text.Trim();
  if (text.IsEmpty() || text[0] == u'#' || LinkHasScheme(text)) return 0;
  if (text[0] == u'/' || text[0] == u'\\') {
    // "//host/..." names another server, not this site's root.
    if (text.GetLength() < 2 || (text[1] != u'/' && text[1] != u'\\')) rootRelative_ = true;
    return 0;
  }
  parentSteps_ = std::max(parentSteps_, ClimbOf(text.View()));
  return 0;
}
