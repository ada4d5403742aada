// The rules of the address page: the typed text as an address, its port
// check, the probe that finds the site's root folder (and a start page
// when a page was typed), and the site's name from its home page's title.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

class CSites;
class CSiteInfo;

struct TypedAddress {
  // The parsed address's text, or the trimmed text when it does not parse.
  CString text;
  CString scheme;
  bool hasHost = false;
  bool portValid = true;
};

// "http" is assumed when no scheme is typed. The port must be written as
// the number it is: "080" and "8a" are not ports, "8080" is.
TypedAddress ReadTypedAddress(const CString& typed);

// One GET of an address: the status, and the page text into body.
using PageFetch = std::function<int(const CString& address, CString& body)>;

struct SiteRootProbe {
  CString root;
  CString startPage;
  int status = 0;
  CString body;
  bool fetched = false;
};

// For an address not ending with "/": tried as a folder first, then as a
// page (whose folder becomes the root). 401 stops the probe (the user
// cancelled a log-in). An address ending with "/" is left unfetched.
SiteRootProbe ProbeSiteRoot(const CString& address, const PageFetch& fetch);

// The name of a site from its home page's title: an empty or untitled one
// gives the list's next unnamed name; at most 50 characters; made unique
// among the other sites (any case) with " 1", " 2", ...
CString SiteNameFromTitle(const CString& title, const CSites& sites, const CSiteInfo* self);
