// New addresses put into a page's text where the old ones stand: the site
// page parser finds every address the site's cache keeps of the page, with
// where it is written, and an address the answer changes is replaced there
// and nowhere else, so that the rest of the page keeps its every byte (its
// markup as written, its line breaks, its quoting), which a load and save
// through the editor would not.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

class SiteDocParser;

// The LINK_* answer bits of a link observer for one address; newUrl is read
// when LINK_REPLACED is set.
using PageAddressAnswer = std::function<int(const CString& url, bool isLink, CString& newUrl)>;

// out: the text with the new addresses; replaced: how many changed. False
// when an address to change is not written as the parser reported it
// (out is then not made).
bool RewritePageAddresses(SiteDocParser& parser, const CString& text, const PageAddressAnswer& answer, CString& out,
                          int& replaced);

// The same over the page's file, written back only when an address changed
// and only when the bytes outside the addresses write back as they were
// read; false when it cannot be read, placed or written.
bool RewritePageFile(SiteDocParser& parser, const CString& path, const PageAddressAnswer& answer, int& replaced);
