/*
 * Gives scripts the start page's data through getters that build their array or number anew on
 * each read, and passes an action on to the page's browser. Connection state, document types,
 * template categories and navigation come through the StartPageNeighbours function pointers. The
 * list getters share one path: each gathers label and link pairs, then EntriesResult turns them
 * into script objects. An unset slot gives an empty list or 0, while doAction hands it to
 * ReportEmptySlot. The connection answer alone is kept between calls, until
 * ForgetInternetConnectionState drops it.
 */
#include "script/api/application/start_page_class.h"

#include <optional>

#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/drawing/ui_look.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/afx/recent_file_list.h"
#include "platform/afx/win_app.h"
#include "platform/reg/profile.h"
#include "script/api/commands/command_call.h"
#include "script/api/frame/native_stubs.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "script/runtime/js_strings.h"
#include "shell/app/look/ui_colors.h"

namespace {

constexpr JSClass kStartPageClass = {"StartPage", 0, nullptr, nullptr, nullptr, nullptr};
constexpr JSClass kTagLibraryClass = {"TagLibrary", 0, nullptr, nullptr, nullptr, nullptr};

// How many template categories the start page has room for, and the
// number the first one's link carries.
constexpr int kStartPageTemplateCategories = 6;
constexpr int kFirstTemplateCategoryNumber = 4;

// An empty optional means that nothing has been asked yet, which a plain bool could not tell from
// a remembered false.
std::optional<bool>& InternetConnectionState() {
  static std::optional<bool> connected;
  return connected;
}

struct StartPageEntry {
  CString label;
  CString url;
};

// Builds an array of objects with label and url, in the order of the entries; no entries give an
// empty array, not null. Allocations may run the garbage collector, so the array, the current
// object and its text are rooted throughout. The result is set last, so a failed step returns
// false and leaves it untouched.
bool EntriesResult(JSContext* cx, const std::vector<StartPageEntry>& entries, JS::MutableHandleValue out) {
  JS::RootedObject array(cx, JS::NewArrayObject(cx, entries.size()));
  if (!array) return false;
  JS::RootedObject entry(cx);
  JS::RootedValue text(cx);
  for (size_t i = 0; i < entries.size(); ++i) {
    entry = JS_NewPlainObject(cx);
    if (!entry) return false;
    // The pairs point into entries instead of copying the texts, so entries must stay unchanged
    // while the loop runs.
    for (const auto& [name, value] : {std::pair{"label", &entries[i].label}, std::pair{"url", &entries[i].url}}) {
      JSString* string = JSNewStringFromCString(cx, *value);
      if (!string) return false;
      text.setString(string);
      if (!JS_DefineProperty(cx, entry, name, text, JSPROP_ENUMERATE)) return false;
    }
    JS::RootedValue element(cx, JS::ObjectValue(*entry));
    if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), element)) return false;
  }
  out.setObject(*array);
  return true;
}

// The first read asks the neighbour and later reads reuse its answer. An unset slot counts as
// false, and that false is remembered too: filling the slot afterwards changes nothing until the
// state is forgotten.
bool IsConnectedToInternet(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::optional<bool>& state = InternetConnectionState();
  if (!state) {
    const auto connected = GetStartPageNeighbours().internetConnected;
    state = connected && connected();
  }
  // Scripts get the number 1 or 0, not a boolean, so two connected reads add up to 2.
  args.rval().setInt32(*state ? 1 : 0);
  return true;
}

bool ShouldShow(JSContext*, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // Without a stored setting the default is true, so scripts read 1.
  args.rval().setInt32(pl::AppProfile().GetProfileBool(u"General Preferences", u"Show Start Page", true) ? 1 : 0);
  return true;
}

// Each path as its file URL; the label is the folder and file name.
bool RecentFileList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::vector<StartPageEntry> entries;
  CWinApp* app = AfxGetApp();
  // Without an application object or a recent list the result is an empty array, not an error.
  if (CRecentFileList* recent = app ? app->m_pRecentFileList.get() : nullptr) {
    for (int i = 0; i < recent->GetSize(); ++i) {
      const CString& path = (*recent)[i];
      // Empty slots are dropped, so the script's indexes can differ from those of the recent list.
      if (path.IsEmpty()) continue;
      CString url;
      PathToFileURL(path, url);
      const int last = url.ReverseFind(u'/');
      const int beforeLast = last > 0 ? url.Left(last).ReverseFind(u'/') : -1;
      entries.push_back({url.Mid(beforeLast + 1), kOpenDocumentLink + url});
    }
  }
  return EntriesResult(cx, entries, args.rval());
}

bool NewFileList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::vector<StartPageEntry> entries;
  if (const auto ids = GetStartPageNeighbours().newFileTypeIds) {
    for (const CString& id : ids()) {
      // An id without a registered document type is left out, since there would be no title to
      // show for it.
      if (BlankDocumentProfile* type = FindDocumentType(id)) entries.push_back({type->title, kNewDocumentLink + id});
    }
  }
  return EntriesResult(cx, entries, args.rval());
}

bool TemplateList(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::vector<StartPageEntry> entries;
  const auto categories = GetStartPageNeighbours().templateCategories;
  // Without templates there are no categories to list.
  if (!categories) NoteEmptySlot("StartPageNeighbours.templateCategories");
  if (categories) {
    for (const CString& category : categories()) {
      // The number of entries made so far serves as both the limit and the link number: the first
      // category gets 4, the sixth 9, and a seventh ends the loop.
      if (static_cast<int>(entries.size()) == kStartPageTemplateCategories) break;
      CString url;
      url.Format(u"%s%d", kNewDocumentCategoryLink, kFirstTemplateCategoryNumber + static_cast<int>(entries.size()));
      entries.push_back({category, url});
    }
  }
  return EntriesResult(cx, entries, args.rval());
}

// The start page's gradient runs from the accent to the lighter workspace.
bool GradientColors(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const ThemeColorSet& colors = GetThemeColorSet();
  // The values sit in a rooted array because creating the script array may run the garbage
  // collector. Scripts rely on the order: accent first, then the lighter workspace.
  JS::RootedValueArray<2> pair(cx);
  pair[0].setNumber(static_cast<double>(colors.accent));
  pair[1].setNumber(static_cast<double>(colors.workspaceLighter));
  JSObject* array = JS::NewArrayObject(cx, pair);
  if (!array) return false;
  args.rval().setObject(*array);
  return true;
}

bool DoAction(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  CString action;
  // Arguments are checked before the slot, so a call without an address fails as a doAction
  // argument error even when no browser is connected.
  if (!ParseJSArgs(cx, args.length(), args.array(), "doAction", u"%S", &action)) return false;
  const auto navigate = GetStartPageNeighbours().navigate;
  if (!navigate) return ReportEmptySlot(cx, "StartPageNeighbours.navigate", "doAction");
  navigate(action);
  return true;
}

// Without setters all are read-only; the lists are enumerable.
constexpr unsigned kReadOnly = 0;
constexpr unsigned kListed = JSPROP_ENUMERATE;

constexpr JSPropertySpec kStartPageProperties[] = {
    JS_PSG("isConnectedToInternet", JSGuardedNative<IsConnectedToInternet>, kReadOnly),
    JS_PSG("shouldShow", JSGuardedNative<ShouldShow>, kReadOnly),
    JS_PSG("recentFileList", JSGuardedNative<RecentFileList>, kListed),
    JS_PSG("newFileList", JSGuardedNative<NewFileList>, kListed),
    JS_PSG("templateList", JSGuardedNative<TemplateList>, kListed),
    JS_PSG("gradientColors", JSGuardedNative<GradientColors>, kListed),
    JS_PS_END,
};

constexpr JSFunctionSpec kStartPageFunctions[] = {
    JS_GUARDED_FN("doAction", DoAction, 1, 0),
    JS_FS_END,
};

}  // namespace

// The one shared table, returned by reference so that other code can fill its slots. Callers must
// test a slot for null before calling it.
StartPageNeighbours& GetStartPageNeighbours() {
  static StartPageNeighbours neighbours;
  return neighbours;
}

void ForgetInternetConnectionState() { InternetConnectionState().reset(); }

// The properties and functions go on the prototype, which is what JS_InitClass returns; null means
// that the class could not be made.
JSObject* InitStartPageJSClass(JSContext* cx, JS::HandleObject window) {
  return JS_InitClass(cx, window, nullptr, &kStartPageClass, JSNativeReturnTrue, 0, kStartPageProperties,
                      kStartPageFunctions, nullptr, nullptr);
}

JSObject* InitTagLibraryJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto) {
  return JS_InitClass(cx, window, parentProto, &kTagLibraryClass, JSNativeReturnTrue, 0, nullptr, nullptr, nullptr,
                      nullptr);
}
