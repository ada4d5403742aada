/*
 * Turns a link to a numbered slide into the presentation's own address: both addresses are parsed,
 * the link's file name is checked as a slide number, and its place is compared with the page's
 * folder.
 */
#include "workflow/workspace/browsing/presentation_slides.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

namespace {

bool IsPositiveNumber(const std::string& text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  // Zeros alone are refused, so "0" and "000" fail while "10" passes; the digits are never
  // converted, so a long number cannot overflow.
  return std::any_of(text.begin(), text.end(), [](char c) { return c != '0'; });
}

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

bool GetPresentationSlideURL(const CString& pageAddress, const CString& linkAddress, CString& out) {
  QVVerIR::URI page, link;
  if (!QVVerIR::URI::UnknownToURI(pl::ToUtf8(pageAddress.View()), page) ||
      !QVVerIR::URI::UnknownToURI(pl::ToUtf8(linkAddress.View()), link))
    return false;
  if (LowerCase(page.GetExtension()) != "ppt" || !link.GetFragment().empty()) return false;
  const std::string slide = link.GetFilename();
  if (!IsPositiveNumber(slide)) return false;
  QVVerIR::URI folder = page;
  // The slash is kept: "/talks/deck.ppt" becomes "/talks/". Without a slash, npos + 1 wraps to 0
  // and leaves an empty path.
  folder.SetPath(page.GetPath().substr(0, page.GetPath().rfind('/') + 1));
  if (folder.GetRelation(link, true) != 3) return false;
  page.SetFragment(slide);
  out = CString(pl::FromUtf8(page.ToString()));
  return true;
}
