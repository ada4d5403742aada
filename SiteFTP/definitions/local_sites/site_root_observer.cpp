#include "SiteFTP/definitions/local_sites/site_root_observer.h"

#include <algorithm>
#include <string_view>

#include "platform/base/strings/chartype.h"

namespace {

// The link without the white space around it, as CString::Trim leaves it.
std::u16string_view Trimmed(std::u16string_view link) {
  while (!link.empty() && _istspace(link.front())) link.remove_prefix(1);
  while (!link.empty() && _istspace(link.back())) link.remove_suffix(1);
  return link;
}

// "scheme:" before any separator: the link names another place.
bool LinkHasScheme(std::u16string_view link) {
  const size_t at = link.find_first_of(u":/\\?#");
  return at != std::u16string_view::npos && at > 0 && link[at] == u':';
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
  const std::u16string_view text = Trimmed(link.View());
  if (text.empty() || text[0] == u'#' || LinkHasScheme(text)) return 0;
  if (text[0] == u'/' || text[0] == u'\\') {
    // "//host/..." names another server, not this site's root.
    if (text.size() < 2 || (text[1] != u'/' && text[1] != u'\\')) rootRelative_ = true;
    return 0;
  }
  parentSteps_ = std::max(parentSteps_, ClimbOf(text));
  return 0;
}
