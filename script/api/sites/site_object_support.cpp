/*
 * Reduces the site window's state and a file URL to simple answers for the natives, and places
 * text or arrays in a call's return value. The window helpers test for the site frame first, so
 * without one they give false or kNone.
 */
#include "script/api/sites/site_object_support.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "script/api/sites/site_window_scripting.h"
#include "script/nodes/js_array_proxy.h"
#include "script/runtime/js_strings.h"

bool SiteWindowExists() { return CSites::Get().GetSiteFrame() != nullptr; }

bool IsSiteWindowCollapsed() { return SiteWindowExists() && GetSiteWindowScripting().IsCollapsed(); }

SiteViewFocus FocusedSitePane() { return SiteWindowExists() ? GetSiteViews().FocusedView() : SiteViewFocus::kNone; }

CString LocalPathOfFileURL(const CString& url) {
  CString unescaped, path;
  // Unescaping comes first, so a %20 is already a space when the path is built.
  UnescapeURL(url, unescaped, nullptr, -1);
  URLToPath(unescaped.GetString(), path);
  return path;
}

bool IsSiteUsableForURL(const CSiteInfo* site) {
  return site && site->IsRemoteDefined() && !site->m_ServerConfiguration;
}

bool SetSiteTextResult(JSContext* cx, const JS::CallArgs& args, const CString& text) {
  JSString* string = JSNewStringFromCString(cx, text);
  // Returning false without a value tells the script engine that the call failed.
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

bool SetSiteArrayResult(JSContext* cx, const JS::CallArgs& args, const std::vector<CString>& texts) {
  JSArrayProxy array(cx, std::span<const CString>(texts));
  if (!array.Array()) return false;
  args.rval().setObject(*array.Array());
  return true;
}
