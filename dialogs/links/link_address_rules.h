// The address and text rules of the link dialog and its pages that need no
// window: the link texts proposed for a path or an address, the e-mail
// prefix, fragments and queries, making an address absolute, and the
// target values of the target box.
#pragma once

#include "platform/base/strings/cstring.h"

// The file name of a local path: a trailing "\" dropped, the last part
// taken and cut before its last ".".
CString LinkTextForLocalPath(const CString& path);
// The last part of a web address; its extension is dropped unless it is
// one of the host endings "com", "net", "org" or "gov".
CString LinkTextForWebAddress(const CString& address);

// The e-mail box's text as a link address: empty stays empty, "mailto:" is
// added unless present.
CString EmailLinkAddress(const CString& boxText);
// True with the text after "mailto:" (any letter case) for a mail address.
bool EmailBoxText(const CString& address, CString& boxText);

CString WithoutFragmentAndQuery(const CString& address);
CString FragmentOf(const CString& address);
bool HasQuery(const CString& address);
// The address with the anchor as its fragment (a leading "#" dropped; an
// empty anchor takes the fragment off).
CString WithFragment(const CString& address, CString anchor);

// Where a relative address is resolved.
struct LinkAddressBases {
  // The document being edited: a bare "#name" or "?query" goes onto it.
  CString documentAddress;
  // The page shown in the window: other relative paths join it.
  CString pageAddress;
  // Rewrites a "file://" result through the sites' alternate addresses;
  // none leaves it.
  CString (*normalizeSiteAddress)(const CString& address) = nullptr;
};
CString AbsolutizeLinkAddress(const CString& address, const LinkAddressBases& bases);

// The address as a link on the page at documentAddress writes it: the
// page's own address with a fragment as "#" and the fragment, an address
// within the page's folder relative to it ("./" for the folder itself);
// empty when neither applies or either address is not absolute.
CString LinkAddressWithinOwnFolder(const CString& address, const CString& documentAddress);

// The target box's item values.
enum LinkTargetValue {
  kLinkTargetDefault = 0,
  kLinkTargetNewWindow = 1,
  kLinkTargetEntireWindow = 2,
  kLinkTargetFrame = 3
};
// The value a written target selects: -1 for a frame name.
int LinkTargetValueOf(const CString& target);
// The TARGET written for an item of the value with the text.
CString LinkTargetFor(int value, const CString& itemText);
