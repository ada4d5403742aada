/*
 * Opens a URL or page in an outside browser for a script, choosing the route by the number of
 * arguments. With two, the name is looked up in the browser list, and the page goes through the
 * frame's preview command if it is open, or straight to the browser as a local path if not. Three
 * arguments ask for help, and other counts open the URL externally. One flag shared by all calls
 * keeps previews from nesting.
 */
#include "script/api/application/browser_preview.h"

#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "media/preview/browser_list.h"
#include "media/preview/external_browser.h"
#include "script/api/application/application_commands.h"
#include "script/api/commands/command_call.h"
#include "script/nodes/js_document_reference.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

constexpr UINT kIdPreviewInBrowser = 30200;
constexpr UINT kMsgUnknownBrowser = 9523;
constexpr int kHelpContentsContext = -65536;

bool g_browsing = false;

// Doubles the running hash and adds each character; the sign bit shifted out comes back as bit 0.
// From 0, "ab" gives 97, then 98 + 194 = 292. Passing a previous result as h chains two texts into
// one hash.
int Hash(const CString& text, int h) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const auto hash = static_cast<uint32_t>(h);
    h = static_cast<int>((text[i] + 2 * hash) ^ (h < 0 ? 1u : 0u));
  }
  return h;
}

// A URL the calling page names, as a local path.
CString LocalPath(JSContext* cx, const JS::CallArgs& args, const CString& url) {
  CString unescaped, pageURL, path;
  int position = 0;
  UnescapeURL(url, unescaped, &position, 65001);
  CorvelDoc* page = args.thisv().isObject() ? GetJSObjectDocument(&args.thisv().toObject()) : nullptr;
  // Called as the window's open, the running page is the caller.
  if (!page) page = GetJSCurrentDocument();
  // A page never saved has no path, so pageURL stays empty and the URL is resolved without a base.
  if (page && !page->GetPathName().IsEmpty()) PathToFileURL(page->GetPathName().GetString(), pageURL);
  (void)cx;
  FileURLToPath(ResolveScriptURL(pageURL, unescaped).GetString(), path);
  return path;
}

// Holds the flag for one call and clears it on every return path, errors included. It must be made
// only after the flag was found clear, or the inner guard would clear it for the outer call.
class BrowseGuard {
 public:
  BrowseGuard() { g_browsing = true; }
  ~BrowseGuard() { g_browsing = false; }
  BrowseGuard(const BrowseGuard&) = delete;
  BrowseGuard& operator=(const BrowseGuard&) = delete;
};

}  // namespace

BrowserNeighbours& GetBrowserNeighbours() {
  static BrowserNeighbours neighbours;
  return neighbours;
}

// Each entry's hash covers its name and path, not its storage.
int BrowserListSignature() {
  const BrowserList& list = GetBrowserList();
  uint32_t sum = 0;
  for (int i = 0; i < list.Count(); ++i)
    sum += static_cast<uint32_t>(Hash(list.At(i).programPath, Hash(list.At(i).name, 0)));
  return static_cast<int>(sum);
}

// The first match in list order wins, whether it matches by role or by name.
int FindBrowserIndex(const CString& name) {
  const BrowserList& list = GetBrowserList();
  const bool primary = name.IsEmpty() || name.CompareNoCase(u"primary") == 0;
  const bool secondary = name.CompareNoCase(u"secondary") == 0;
  for (int i = 0; i < list.Count(); ++i) {
    const BrowserMenuItem& b = list.At(i);
    if ((primary && b.role == kBrowserRolePrimary) || (secondary && b.role == kBrowserRoleSecondary) ||
        b.name.CompareNoCase(name) == 0) {
      return i;
    }
  }
  return -1;
}

bool BrowseDocument(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (argc == 0) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"browseDocument");
    return false;
  }
  CString url;
  if (!JSValueToCString(cx, args[0], url)) return false;
  // A preview can run script again, for example from a message box, and such a nested call ends
  // quietly with undefined.
  if (g_browsing) return true;
  BrowseGuard guard;
  const BrowserNeighbours& n = GetBrowserNeighbours();
  if (argc == 2) {
    CString name;
    const int index = JSValueToCString(cx, args[1], name) ? FindBrowserIndex(name) : -1;
    if (index < 0) {
      JSReportErrorFormat(cx, static_cast<ScriptMessageId>(kMsgUnknownBrowser));
      return false;
    }
    const CString path = url.IsEmpty() ? CString() : LocalPath(cx, args, url);
    if (url.IsEmpty() || (n.isOpenDocument && n.isOpenDocument(path))) {
      JSDocChangeScope change;
      // Command ids follow the list's order: index 1 sends 30201. An empty URL also comes this
      // way, with no path to compare.
      return RunFrameCommand(cx, "browseDocument", kIdPreviewInBrowser + index);
    }
    BrowserList& list = GetBrowserList();
    // Without a job nothing is started, and the script still sees success.
    if (PreviewJob* job = list.GetPreviewJob(index, 0)) list.PreviewInBrowser(*job, path, CString(), false);
    return true;
  }
  if (argc == 3) {
    if (n.showHelp) n.showHelp(kHelpContentsContext);
    return true;
  }
  if (url.IsEmpty()) return true;
  CString absolute = ResolveScriptURL(CString(), url);
  if (url.Right(1) == u"/" && absolute.Right(1) != u"/") absolute += u"/";
  OpenURLInExternalBrowser(absolute);
  return true;
}
