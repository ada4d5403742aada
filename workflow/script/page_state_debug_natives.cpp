// The test natives of the FileStateManager class act on the debug site: the
// site list's current site. Without one they parse their arguments and do
// nothing else.
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "workflow/script/page_state_natives.h"

namespace {

// Looked up again on each call, so a change of the current site takes effect with the next native.
// Callers must expect null.
CSiteInfo* FsmDebugSite() { return CSites::Get().GetCurrentSite(); }

// Parses one text; the site's field is set when there is a debug site.
template <CString CSiteInfoFields::*Field>
bool FsmSetDebugField(JSContext* cx, unsigned argc, JS::Value* vp) {
  // One body serves the site's plain text fields, the field being chosen at compile time by the
  // member pointer. Arguments are parsed before the site is looked up, so bad ones fail the call
  // even when there is no debug site.
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  if (!ParseJSArgs(cx, argc, args.array(), "debugOnlySet", u"%S", &text)) return false;
  args.rval().setUndefined();
  if (CSiteInfo* site = FsmDebugSite()) site->*Field = text;
  return true;
}

// Parses one argument of the format and changes nothing.
template <const char16_t* kFormat>
bool FsmParseOnly(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString text;
  bool flag = false;
  // The second character of the format picks the variable the value is parsed into: "%B" needs a
  // bool, "%S" a CString. A format of another type would need its own branch here.
  const bool parsed = kFormat[1] == u'B' ? ParseJSArgs(cx, argc, args.array(), "debugOnly", kFormat, &flag)
                                         : ParseJSArgs(cx, argc, args.array(), "debugOnly", kFormat, &text);
  args.rval().setUndefined();
  return parsed;
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char16_t kFsmOneText[] = u"%S";
constexpr char16_t kFsmOneFlag[] = u"%B";

// Ignores its arguments altogether, so a setter bound to it also accepts a call with none.
bool FsmNoValue(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

// The answer is fixed: debugOnlySetReviewEnabled parses its flag and drops it, so setting true
// still reads back false.
bool FsmGetReviewEnabled(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(false);
  return true;
}

bool FsmGetReviewerPrivateSiteRoot(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  return SetPageStateText(cx, CString(u"Not used anymore"), args.rval());
}

// "ftp://[login[:password]@]host/folder" or a file address.
bool FsmApplySiteRoot(CSiteInfo& site, const CString& address) {
  CRemoteAccess& access = site.m_RemoteAccess;
  if (address.Left(6) == u"ftp://") {
    // The search starts behind the scheme, so its own slashes do not count. Without a slash after
    // the host the address is refused before a field of the site is changed.
    const int slash = address.Find(u'/', 6);
    if (slash < 0) return false;
    const int at = address.Find(u'@', 6);
    const int colon = address.Find(u':', 6);
    int hostStart = 6;
    if (at < 0 || at > slash) {
      access.m_User = u"anonymous";
      // The mail address is copied as it stands now; a later debugOnlySetQuilloristEmail does not
      // change this password.
      access.m_Password = site.m_EmailAddress;
    } else if (colon < 0 || colon > at) {
      access.m_User = address.Mid(6, at - 6);
      access.m_Password.Empty();
      hostStart = at + 1;
    } else {
      access.m_User = address.Mid(6, colon - 6);
      access.m_Password = address.Mid(colon + 1, at - colon - 1);
      hostStart = at + 1;
    }
    access.m_Host = address.Mid(hostStart, slash - hostStart);
    access.m_RemoteDirectory = address.Mid(slash);
    access.m_AccessType = kAccessFTP;
    return true;
  }
  if (address.Left(7) != u"file://") return false;
  CString path;
  if (!FileURLToLocalPath(address, path)) return false;
  // The remote folder is kept with forward slashes for a local folder too. Host, user and password
  // keep their former values, as the access type alone is switched.
  path.Replace(u"\\", u"/");
  access.m_RemoteDirectory = path;
  access.m_AccessType = kAccessLocalFolder;
  return true;
}

bool FsmSetSiteRoot(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString address;
  if (!ParseJSArgs(cx, argc, args.array(), "debugOnlySetSiteRoot", u"%S", &address)) return false;
  args.rval().setUndefined();
  CSiteInfo* site = FsmDebugSite();
  // No debug site counts as success; with one, an address FsmApplySiteRoot refuses fails the
  // native.
  return site == nullptr || FsmApplySiteRoot(*site, address);
}

bool FsmSetPrivateSiteRoot(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString address;
  if (!ParseJSArgs(cx, argc, args.array(), "debugOnlySetQuilloristPrivateSiteRoot", u"%S", &address)) return false;
  args.rval().setUndefined();
  CSiteInfo* site = FsmDebugSite();
  CString path;
  // Unlike debugOnlySetSiteRoot, an address that is no file address is passed over quietly, and
  // both folders stay as they were.
  if (site == nullptr || !FileURLToLocalPath(address, path)) return true;
  site->m_LocalDirectory = path;
  // The image folder follows the site folder: "C:\site" gives "C:\site\images\". Both are set
  // together so that they stay in step.
  site->m_ImageDirectory = path + u"\\images\\";
  return true;
}

bool FsmGetPrivateSiteRoot(JSContext*, unsigned argc, JS::Value* vp) {
  CString address;
  if (CSiteInfo* site = FsmDebugSite()) LocalPathToFileAddress(site->m_LocalDirectory, address);
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  return true;
}

bool FsmGetSiteRoot(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  const CSiteInfo* site = FsmDebugSite();
  return site != nullptr && !site->m_RemoteAccess.m_RemoteDirectory.IsEmpty();
}

}  // namespace

// JS_DefineFunctions reads the table up to JS_FS_END, which must stay last. The number after each
// native is the length script sees on the function; it does not enforce an argument count.
const JSFunctionSpec kPageStateDebugNatives[] = {
    JS_GUARDED_FN("debugOnlySetQuilloristName", FsmSetDebugField<&CSiteInfo::m_UserAlias>, 1, 0),
    JS_GUARDED_FN("debugOnlySetQuilloristEmail", FsmSetDebugField<&CSiteInfo::m_EmailAddress>, 1, 0),
    JS_GUARDED_FN("debugOnlySetSiteURL", FsmSetDebugField<&CSiteInfo::m_RootURL>, 1, 0),
    JS_GUARDED_FN("debugOnlySetHomePage", FsmSetDebugField<&CSiteInfo::m_HomePage>, 1, 0),
    JS_GUARDED_FN("debugOnlySetSiteRoot", FsmSetSiteRoot, 1, 0),
    JS_GUARDED_FN("debugOnlySetQuilloristPrivateSiteRoot", FsmSetPrivateSiteRoot, 1, 0),
    JS_GUARDED_FN("debugOnlyGetQuilloristPrivateSiteRoot", FsmGetPrivateSiteRoot, 0, 0),
    JS_GUARDED_FN("debugOnlyGetSiteRoot", FsmGetSiteRoot, 0, 0),
    JS_GUARDED_FN("debugOnlyGetQuilloristName", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlyGetQuilloristEmail", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlyGetSiteURL", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlyGetHomePage", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlySetFriendlyRootURL", FsmParseOnly<kFsmOneText>, 1, 0),
    JS_GUARDED_FN("debugOnlyGetFriendlyRootURL", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlySetReviewEnabled", FsmParseOnly<kFsmOneFlag>, 1, 0),
    JS_GUARDED_FN("debugOnlyGetReviewEnabled", FsmGetReviewEnabled, 0, 0),
    JS_GUARDED_FN("debugOnlySetReviewerPrivateSiteRoot", FsmParseOnly<kFsmOneText>, 1, 0),
    JS_GUARDED_FN("debugOnlyGetReviewerPrivateSiteRoot", FsmGetReviewerPrivateSiteRoot, 0, 0),
    JS_GUARDED_FN("debugOnlySetReviewer", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlyGetReviewer", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlySetSharedSiteRoot", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlyGetSharedSiteRoot", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlySetShadowRoot", FsmNoValue, 0, 0),
    JS_GUARDED_FN("debugOnlyGetShadowRoot", FsmNoValue, 0, 0),
    JS_FS_END,
};
