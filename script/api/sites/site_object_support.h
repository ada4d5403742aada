// What the site object's natives share: their names as template arguments,
// the site window's presence and layout, the pane with the focus, file URLs
// as local paths, and text and array results.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CSiteInfo;

// A native's script name, usable as a template argument.
template <size_t N>
struct SiteNativeName {
  constexpr SiteNativeName(const char (&text)[N]) { std::copy_n(text, N, value); }
  char value[N];
};

// The argument that means the panel's own selection.
inline constexpr char16_t kSiteSelectionArgument[] = u"site";

bool SiteWindowExists();
// The site window exists and shows its docked layout.
bool IsSiteWindowCollapsed();
// kNone without the site window.
SiteViewFocus FocusedSitePane();
// The file URL unescaped and turned into a local path.
CString LocalPathOfFileURL(const CString& url);
// Usable for a file operation by URL: remote access is defined and it is
// not a publishing-server site.
bool IsSiteUsableForURL(const CSiteInfo* site);
bool SetSiteTextResult(JSContext* cx, const JS::CallArgs& args, const CString& text);
bool SetSiteArrayResult(JSContext* cx, const JS::CallArgs& args, const std::vector<CString>& texts);
