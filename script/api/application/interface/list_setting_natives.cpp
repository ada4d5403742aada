/*
 * Lets scripts read lists kept elsewhere in the program and change a few of its settings. A native
 * parses its arguments if it takes any, then reads a table or calls a settings function or a
 * neighbour slot. Lists go back to the script through SetSettingListResult. An empty font, refresh
 * or browser slot is passed over quietly, while an empty slot for the delete dialog goes to
 * ReportEmptySlot. Nothing is cached here, so each call reads the program's current state.
 */
#include "script/api/application/interface/list_setting_natives.h"

#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/config/app_folders.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/system/show_window.h"
#include "platform/fs/file_find.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/windows/window_state.h"
#include "script/api/application/application_documents.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/editing_settings.h"
#include "script/api/application/environment/text_natives.h"
#include "script/api/application/interface/window_natives.h"
#include "script/api/commands/command_call.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/frame_neighbours.h"

namespace {

// SetStringListProperty fills a property rather than returning a value, so the strings go onto a
// temporary object and are read back from it. The holder is rooted because the later calls can
// allocate and so collect garbage.
bool SetSettingListResult(JSContext* cx, const CStringArray& strings, JS::MutableHandleValue out) {
  JS::RootedObject holder(cx, JS_NewPlainObject(cx));
  if (!holder || !SetStringListProperty(cx, holder, "list", strings)) return false;
  return JS_GetProperty(cx, holder, "list", out);
}

bool GetFontList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CStringArray names;
  const auto fonts = GetApplicationNeighbours().frameFontNames;
  if (!fonts || !fonts(names)) return true;
  return SetSettingListResult(cx, names, args.rval());
}

// The shown encodings by name (compared with case), their charset names at
// the same places.
void ShownEncodings(CStringArray& names, CStringArray& charsets) {
  const EncodingTable& table = GetEncodingTable();
  for (POSITION at = table.GetStartPosition(); at;) {
    const EncodingInfo* info = table.GetNextEncoding(at);
    if (!info || !info->listed) continue;
    // Finds the first name that sorts after the new one. With Arabic and Greek in place, Baltic
    // passes Arabic at 0, stops at Greek and goes in at 1. An equal name does not stop the search,
    // so duplicates keep the table's order.
    int index = 0;
    while (index < names.GetSize() && !(info->description < names[index])) ++index;
    names.InsertAt(index, info->description);
    // The shared index keeps the pairs together; sorting the two arrays separately would break
    // them.
    charsets.InsertAt(index, info->name);
  }
}

// Both forms build the two lists afresh in the same order, so a script can pair their results by
// index as long as the encoding table has not changed in between.
template <bool Charsets>
bool GetEncodings(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CStringArray names, charsets;
  ShownEncodings(names, charsets);
  return SetSettingListResult(cx, Charsets ? charsets : names, args.rval());
}

bool GetSiteNames(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const CSites& sites = CSites::Get();
  // Null is kept for having no sites at all. If there are only temporary sites, the result is made
  // from an array without entries instead.
  if (sites.GetCount() == 0) {
    args.rval().setNull();
    return true;
  }
  CStringArray entries;
  for (int i = 0; i < sites.GetCount(); ++i) {
    const CSiteInfo* site = sites.GetAt(i);
    if (site && !site->m_IsTemporary) entries.Add(SiteListEntry(*site));
  }
  return SetSettingListResult(cx, entries, args.rval());
}

bool SetTranslateServerSideIncludesNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool translate = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setTranslateServerSideIncludes", u"%B", &translate)) return false;
  ::SetTranslateServerSideIncludes(translate);
  // Comes after the setting is stored, so that the refreshed views can use the new value.
  if (const auto refresh = GetApplicationNeighbours().refreshViews) refresh();
  return true;
}

bool SetShowLastOpenDocsNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool show = false;
  if (!ParseJSArgs(cx, argc, args.array(), "setShowLastOpenDocs", u"%B", &show)) return false;
  SetShowLastOpenDocuments(show);
  return true;
}

bool MinimizeRestoreAll(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  bool minimize = false;
  if (!ParseJSArgs(cx, argc, args.array(), "minimizeRestoreAll", u"%B", &minimize)) return false;
  const int command = minimize ? SW_MINIMIZE : SW_RESTORE;
  // A page window kept unseen stays so: restoring would show it.
  for (CorvelFrame* frame : DocumentFrames()) {
    if (frame->m_hWnd && frame->IsWindowVisible()) ::ShowWindow(frame->m_hWnd, command);
  }
  FrameNeighbours& neighbours = GetFrameNeighbours();
  CWnd* site = neighbours.SiteWindow();
  // The site window is minimized only if visible and restored only if minimized. Without the
  // second test, SW_RESTORE would also shrink a maximized site window to its normal size.
  if (site && site->m_hWnd && (minimize ? ::IsWindowVisible(site->m_hWnd) : IsWindowMinimized(site->m_hWnd))) {
    ::ShowWindow(site->m_hWnd, command);
  }
  CWnd* find = neighbours.FindDialog();
  if (find && find->m_hWnd && ::IsWindowVisible(find->m_hWnd)) ::ShowWindow(find->m_hWnd, command);
  return true;
}

bool EnableAddToBookmarks(JSContext*, unsigned argc, JS::Value* vp) {
  CString address;
  const auto browser = GetApplicationNeighbours().activeBrowserAddress;
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(browser && browser(address) && !address.IsEmpty());
  return true;
}

// Looks for the first entry other than the "." and ".." that Windows lists. The folder must end in
// a backslash, because "*" is joined straight onto it. A folder that cannot be searched, such as a
// missing one, counts as empty.
bool FolderHasEntries(const CString& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(folder + u"*", &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  do {
    const CString name(found.cFileName);
    any = name != u"." && name != u"..";
  } while (!any && ::FindNextFileW(search, &found));
  ::FindClose(search);
  return any;
}

bool EnableDeleteBookmarks(JSContext*, unsigned argc, JS::Value* vp) {
  const CString favorites = GetFavoritesFolder();
  bool any = false;
  // With an empty favorites path the search would start at the root of the current drive, so it is
  // skipped.
  if (!favorites.IsEmpty()) {
    CString bookmarks;
    GetLocalizedString(bookmarks, u"favorites/quilloryBookmarks");
    any = FolderHasEntries(favorites + u"\\" + bookmarks + u"\\");
  }
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(any);
  return true;
}

bool DeleteFavorites(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgsFromVp(argc, vp).rval().setUndefined();
  const auto run = GetApplicationNeighbours().runFavoritesDeleteDialog;
  if (!run) return ReportEmptySlot(cx, "ApplicationNeighbours.runFavoritesDeleteDialog", "deleteFavorites");
  CorvelApp* app = GetCorvelApp();
  run(app ? app->GetLastEditorFrame() : nullptr);
  return true;
}

// Has no JS_FS_END, because it is handed out as a span, which carries its own length.
constexpr JSFunctionSpec kListSettingFunctions[] = {
    JS_GUARDED_FN("getFontList", GetFontList, 0, 0),
    JS_GUARDED_FN("getEncodingName", GetEncodings<false>, 0, 0),
    JS_GUARDED_FN("getEncodingCharset", GetEncodings<true>, 0, 0),
    JS_GUARDED_FN("getCZSiteNames", GetSiteNames, 0, 0),
    JS_GUARDED_FN("setTranslateServerSideIncludes", SetTranslateServerSideIncludesNative, 1, 0),
    JS_GUARDED_FN("setShowLastOpenDocs", SetShowLastOpenDocsNative, 1, 0),
    JS_GUARDED_FN("minimizeRestoreAll", MinimizeRestoreAll, 1, 0),
    JS_GUARDED_FN("enableAddToBookmarks", EnableAddToBookmarks, 0, 0),
    JS_GUARDED_FN("enableDeleteBookmarks", EnableDeleteBookmarks, 0, 0),
    JS_GUARDED_FN("deleteFavorites", DeleteFavorites, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationListSettingFunctions() { return kListSettingFunctions; }

CString SiteListEntry(const CSiteInfo& site) {
  CString address = site.GetRootURL();
  if (address.Left(7).CompareNoCase(u"http://") == 0) address = address.Mid(7);
  if (address.Left(4).CompareNoCase(u"www.") == 0) address = address.Mid(4);
  // Slashes are trimmed from the joined text, so "Shop - a//" becomes "Shop - a". Trimming stops
  // at the latest at the space of " - ", which protects slashes in the site name.
  CString entry = site.m_SiteName + u" - " + address;
  while (entry.GetLength() > 1 && entry.Right(1) == u"/") entry = entry.Left(entry.GetLength() - 1);
  return entry;
}
