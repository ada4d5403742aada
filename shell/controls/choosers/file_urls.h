// Local paths and the "file:" URLs the program writes into pages
// (C:\site\a.gif is file:///C|/site/a.gif: "\" as "/", the drive colon as
// "|", nothing escaped), and the component walkers the address code shares.
// Texts these do not recognise pass through unchanged.
#pragma once

#include "foundation/urls/url_components.h"
#include "platform/base/strings/cstring.h"

// Strips "file:///", else "file://localhost/", else "file:" (any case);
// "/" becomes "\" and "|" ":"; with cutQuery the text from the first "?" is
// dropped. The result names the file as the file system stores it.
void FileURLToLocalPath(const CString& url, CString& path, BOOL cutQuery);
// A text beginning with "file://" (any case) is copied; any other becomes
// "file:///" + path with ":" as "|" and "\" as "/" from its ninth character.
void LocalPathToFileURL(const CString& path, CString& url);
// Local and network paths become file URLs; addresses with a scheme (and the
// empty text) are copied.
void PathOrURLToURL(const CString& text, CString& url);
// A typed address: one shorter than three characters, a network path or a
// drive path becomes a file URL (PathToFileURL); any other is copied.
void AddressToURL(const CString& address, CString& url);
// The "\" components joined with "/", each one's first ":" as "|".
CString PathToURLPath(const CString& path);
// The components after the scheme (and, for "file", the host) joined with
// "\", each one's first "|" as ":".
CString URLToLocalPath(const CString& url);

// Splits at "\": the component from index, and the index after its
// separator (-1 after the last component).
int FirstPathComponent(const CString& path, CString& component);
int NextPathComponent(const CString& path, int index, CString& component);
// The index after the scheme's ":" and up to two "/"; 0 without a ":".
int URLPathStart(const CString& url);
// As NextPathComponent, at "/".
int NextURLComponent(const CString& url, int index, CString& component);
// Appends "/" and the component, its first ":" as "|".
void AppendURLComponent(CString& url, const CString& component);
// Cuts before the last "/" that is not the final character, or after a ":"
// or "|" met first from the end, so a drive or scheme stays.
void RemoveLastURLComponent(CString& url);
// Removes one final "/".
void RemoveTrailingSlash(CString& url);
// scheme + "://" + rest; the file variant writes "file:///".
CString PrefixURLScheme(const CString& scheme, const CString& rest);
CString PrefixURLSchemeFile(const CString& scheme, const CString& rest);

// Scheme tests, any case ("file:" is url_components.h's IsFileURL).
BOOL IsFTPURL(const CString& text);
BOOL IsHTTPURL(const CString& text);
BOOL IsHTTPSURL(const CString& text);
