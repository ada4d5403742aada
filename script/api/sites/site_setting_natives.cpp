/*
 * Script functions of the site object for selection, check-out names, permissions and cloaking,
 * with fixed answers for the rest. A native that takes arguments reads them with ParseJSArgs and
 * returns false when that fails; otherwise its result travels back through rval. Selections leave
 * as arrays of addresses and come in as file URLs that are turned into local paths before the site
 * commands see them. Questions about the remote pane go through GetSiteWindowScripting, so they
 * get neutral answers until an implementation is installed. The table at the end binds the script
 * names to the natives.
 */
#include <cstdlib>
#include <vector>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/steps/lock_files.h"
#include "SiteManager/site_manager.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/tl_file.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/utf.h"
#include "script/api/frame/native_stubs.h"
#include "script/api/sites/site_natives.h"
#include "script/api/sites/site_object_support.h"
#include "script/api/sites/site_window_scripting.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_report.h"

namespace {

// Windows code page identifier of UTF-8, given as the starting code page when a lock file is read.
constexpr int kUtf8 = 65001;

std::vector<CString> SiteFocusedSelection() {
  std::vector<CString> entries;
  GetFocusedSiteViewSelection(entries);
  return entries;
}

bool SiteGetSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  std::vector<CString> entries = SiteFocusedSelection();
  for (CString& entry : entries) {
    if (entry.Find(u"://") >= 0) continue;
    CString url;
    PathToFileURL(entry.GetString(), url);
    entry = url;
  }
  return SetSiteArrayResult(cx, JS::CallArgsFromVp(argc, vp), entries);
}

bool SiteGetRemoteSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The pane matters only when a site window exists; without one the selection is read directly.
  // Unlike getSelection, entries are handed out without conversion to URLs.
  if (SiteWindowExists() && FocusedSitePane() != SiteViewFocus::kRemote) {
    SetSiteArrayResult(cx, args, {});
    return false;
  }
  return SetSiteArrayResult(cx, args, SiteFocusedSelection());
}

bool SiteSetSelection(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CStringArray urls;
  if (!ParseJSArgs(cx, argc, args.array(), "setSelection", u"%@S", &urls)) return false;
  std::vector<CString> paths;
  for (int i = 0; i < urls.GetSize(); ++i) {
    CString url = urls[i];
    // Empty entries are dropped, so the selection can be shorter than the script's array.
    if (url.IsEmpty()) continue;
    if (url.Right(1) == u"/") url = url.Left(url.GetLength() - 1);
    paths.push_back(LocalPathOfFileURL(url));
  }
  // A hidden site window is brought up before the selection is set. With the neutral scripting
  // object this call does nothing and the selection is still passed on.
  if (CSites::Get().IsSiteWindowHidden()) GetSiteWindowScripting().ShowSiteFilesPanel(1);
  SiteFileCommands::Get().SetSiteSelection(paths);
  return true;
}

// The check-out name the file's lock holds; false without a readable lock.
bool SiteLookUpLockOwner(const CString& path, CString& name) {
  // The lock is a separate text file whose path is derived from the file's own path. Its text
  // holds a name and a mail address; the address is split off and dropped. On failure the caller's
  // name stays untouched.
  CString lock, text;
  CZSiteManager::GetLockFilePath(path, lock);
  int codePage = kUtf8;
  if (!ReadTextFileWithCodePage(lock.GetString(), text, codePage)) return false;
  CString mail;
  SplitLockText(text, name, mail);
  return true;
}

bool SiteGetCheckOutUserForFile(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString url, name;
  if (!ParseJSArgs(cx, argc, args.array(), "getCheckOutUserForFile", u"%S", &url)) return false;
  // A missing or unreadable lock is not an error: the call succeeds and the script sees undefined
  // instead of a name.
  if (!SiteLookUpLockOwner(LocalPathOfFileURL(url), name)) return true;
  return SetSiteTextResult(cx, args, name);
}

bool SiteGetPermissions(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (argc != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"getPermissions");
    return false;
  }
  CString which;
  if (!ParseJSArgs(cx, argc, args.array(), "getPermissions", u"%S", &which)) return false;
  // The only accepted argument is the selection keyword, in either case; a file address makes the
  // call fail.
  if (which.CompareNoCase(kSiteSelectionArgument) != 0) return false;
  int bits = 0;
  // Bits are put back to 0 on failure because the callee receives them by reference and may have
  // written to them. Without a focused remote file the script therefore gets "0".
  if (FocusedSitePane() != SiteViewFocus::kRemote || !GetSiteWindowScripting().FocusedRemotePermissions(bits)) bits = 0;
  CString octal;
  // Permissions are shown in octal without a prefix: bits of 420 give "644".
  octal.Format(u"%o", bits);
  return SetSiteTextResult(cx, args, octal);
}

bool SiteSetPermissions(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (argc != 2) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"setPermissions");
    return false;
  }
  CString url, mode;
  if (!ParseJSArgs(cx, argc, args.array(), "setPermissions", u"%S %S", &url, &mode)) return false;
  if (url.IsEmpty()) return false;
  CString unescaped;
  UnescapeURL(url, unescaped, nullptr, -1);
  // The mode is read as octal text, so "755" becomes 493. strtol stops at the first character that
  // is no octal digit and gives 0 when there is none at the start.
  const int bits = static_cast<int>(std::strtol(pl::ToUtf8(mode.View()).c_str(), nullptr, 8));
  // The integer result of the command replaces the undefined set at the top; it is passed on
  // without being interpreted.
  args.rval().setInt32(SiteFileCommands::Get().SetPermissions(unescaped, bits));
  return true;
}

bool SiteUncloakAll(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(SiteFileCommands::Get().UncloakAll());
  return true;
}

bool SiteSetCloakingEnabled(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool enabled = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setCloakingEnabled", u"%B", &enabled)) return false;
  SiteFileCommands::Get().SetCloakingEnabled(enabled);
  return true;
}

// The revert dialog does nothing in this program.
bool SiteDoRevertFileDlg(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JSDocChangeScope change;
  CString target;
  return ParseJSArgs(cx, argc, args.array(), "doRevertFileDlg", u"%S", &target);
}

// The script name is a template argument, so each use is a plain function the table can point to,
// yet parse errors still carry the right name. The answer stays false whatever the text says.
template <SiteNativeName Name>
bool SiteReadTextAnswerFalse(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setBoolean(false);
  CString text;
  return ParseJSArgs(cx, argc, args.array(), Name.value, u"%S", &text);
}

bool SiteSendFTPCommand(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString command;
  return ParseJSArgs(cx, argc, args.array(), "sendFTPCommand", u"%S", &command);
}

// Answers one text fixed at compile time and ignores its arguments.
template <SiteNativeName Text>
bool SiteFixedText(JSContext* cx, unsigned argc, JS::Value* vp) {
  return SetSiteTextResult(cx, JS::CallArgsFromVp(argc, vp), CString(Text.value));
}

// Each row gives the script name, the native, the declared argument count and flags. There is no
// end marker, so readers must take the length from the span.
constexpr JSFunctionSpec kSettingFunctions[] = {
    JS_GUARDED_FN("getSelection", SiteGetSelection, 0, 0),
    JS_GUARDED_FN("getRemoteSelection", SiteGetRemoteSelection, 0, 0),
    JS_GUARDED_FN("setSelection", SiteSetSelection, 1, 0),
    JS_GUARDED_FN("getCheckOutUserForFile", SiteGetCheckOutUserForFile, 1, 0),
    JS_GUARDED_FN("selectCheckedOutFiles", JSNativeReturnTrue, 0, 0),
    JS_GUARDED_FN("canSelectCheckedOutFiles", JSNativeReturnFalse, 0, 0),
    JS_GUARDED_FN("getPermissions", SiteGetPermissions, 1, 0),
    JS_GUARDED_FN("setPermissions", SiteSetPermissions, 2, 0),
    JS_GUARDED_FN("uncloakAll", SiteUncloakAll, 0, 0),
    JS_GUARDED_FN("setCloakingEnabled", SiteSetCloakingEnabled, 0, 0),
    JS_GUARDED_FN("getCloakingEnabled", JSNativeReturnFalse, 0, 0),
    JS_GUARDED_FN("showCloakingSettings", JSNativeReturnTrue, 0, 0),
    JS_GUARDED_FN("doRevertFileDlg", SiteDoRevertFileDlg, 1, 0),
    JS_GUARDED_FN("canDoRevertFileDlg", SiteReadTextAnswerFalse<"canDoRevertFileDlg">, 1, 0),
    JS_GUARDED_FN("sendFTPCommand", SiteSendFTPCommand, 1, 0),
    JS_GUARDED_FN("getConnectionState", JSNativeReturnFalse, 0, 0),
    JS_GUARDED_FN("getAppServerAccessType", SiteFixedText<"none">, 0, 0),
    JS_GUARDED_FN("getAppServerPathToFiles", SiteFixedText<"">, 0, 0),
    JS_GUARDED_FN("getServerModelNameForSite", SiteFixedText<"">, 0, 0),
    JS_GUARDED_FN("getServerDisplayNameForSite", SiteFixedText<"">, 0, 0),
    JS_GUARDED_FN("getAppURLPrefixForSite", SiteFixedText<"">, 0, 0),
    JS_GUARDED_FN("getCheckOutUser", SiteFixedText<"">, 0, 0),
    JS_GUARDED_FN("remoteIsValid", JSNativeReturnFalse, 0, 0),
    JS_GUARDED_FN("canEditColumns", JSNativeReturnFalse, 0, 0),
    JS_GUARDED_FN("showTestingServerBinDeployDialog", JSNativeReturnFalse, 0, 0),
    JS_GUARDED_FN("getNeedToDeployTestingServerBin", JSNativeReturnTrue, 0, 0),
    JS_GUARDED_FN("deployFilesToTestingServerBin", JSNativeReturnTrue, 0, 0),
};

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const JSFunctionSpec> SiteSettingFunctions() { return kSettingFunctions; }
