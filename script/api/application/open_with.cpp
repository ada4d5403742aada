/*
 * Lets a script open a file with a program the user picks. OpenWithBrowseDialog takes either a
 * file address or text naming a site and a path in it; for a site it fetches the file, builds the
 * local path with JoinSiteRelativePath and refreshes the site's files. The resulting path goes to
 * the openWith hook, whose outcome decides whether a message is shown. The hooks live in one
 * shared OpenWithNeighbours object and have to be installed before the script calls.
 */
#include "script/api/application/open_with.h"

#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "script/api/commands/command_call.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

// The two outcomes of openWith that lead to a message; any other value ends quietly.
constexpr int kCannotStart = 2;
constexpr int kInvalidPath = 4;
constexpr UINT kMsgCannotStartProgram = 3047;
constexpr UINT kMsgOpenWithProgram = 3048;

// Case is ignored, and of several sites with the same name the first in the list wins.
CSiteInfo* FindSiteByName(const CString& name) {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    if (site && site->m_SiteName.CompareNoCase(name) == 0) return site;
  }
  return nullptr;
}

void Show(const CString& text) {
  if (const auto show = GetOpenWithNeighbours().showMessage) show(text);
}

void ShowInvalidPath() {
  CString text;
  Show(GetLocalizedString(text, u"launch and edit/invalid path"));
}

}  // namespace

OpenWithNeighbours& GetOpenWithNeighbours() {
  static OpenWithNeighbours neighbours;
  return neighbours;
}

bool JoinSiteRelativePath(const CString& localRoot, const CString& relative, CString& out) {
  std::vector<CString> segments;
  CString segment;
  // The added slash ends the last segment, so the loop stores it like the others: "a/../b.htm"
  // pushes a, pops it, then pushes b.htm.
  const CString text = relative + u"/";
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c != u'/' && c != u'\\') {
      segment += c;
      continue;
    }
    if (segment == u"..") {
      // With no segment left, ".." would climb above the root. The return comes before out is
      // written, so the caller's string is unchanged.
      if (segments.empty()) return false;
      segments.pop_back();
    } else if (!segment.IsEmpty() && segment != u".") {
      segments.push_back(segment);
    }
    segment.Empty();
  }
  out = localRoot;
  // An empty root gets no separator, which leaves the joined path relative.
  if (!out.IsEmpty() && out.Right(1) != u"\\" && out.Right(1) != u"/") out += u"\\";
  for (size_t i = 0; i < segments.size(); ++i) out += (i ? u"\\" : u"") + segments[i];
  return true;
}

bool OpenWithBrowseDialog(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  if (!JSMayOpenDocuments()) {
    JSReportErrorFormat(cx, kMsgMayNotOpenDocuments);
    return false;
  }
  if (CorvelDoc* running = GetJSCurrentDocument(); running && running->GetEditStatus() == 2) host::EndEdit(running);
  if (argc != 1) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"openWithBrowseDialog");
    return false;
  }
  CString text;
  if (!JSValueToCString(cx, args[0], text)) return false;
  const OpenWithNeighbours& n = GetOpenWithNeighbours();
  if (!n.openWith) return ReportEmptySlot(cx, "OpenWithNeighbours.openWith", "openWithBrowseDialog");
  CString path;
  const int server = text.Find(u"%%SERVER%%");
  if (server >= 0) {
    // 10 is the length of the marker. "%%SERVER%%bakery/images/a.gif" gives the site bakery and
    // the relative path images/a.gif; without a slash the whole rest is the site name.
    const CString rest = text.Mid(server + 10);
    const int slash = rest.Find(u'/');
    const CString siteName = slash >= 0 ? rest.Left(slash) : rest;
    const CString relative = slash >= 0 ? rest.Mid(slash + 1) : CString();
    CSiteInfo* site = FindSiteByName(siteName);
    path = text;
    // Both hooks are checked before the fetch, so no file is fetched when the refresh could not
    // follow.
    if (site && !n.fetchSiteFile) {
      return ReportEmptySlot(cx, "OpenWithNeighbours.fetchSiteFile", "openWithBrowseDialog");
    }
    if (site && !n.refreshSiteFiles) {
      return ReportEmptySlot(cx, "OpenWithNeighbours.refreshSiteFiles", "openWithBrowseDialog");
    }
    if (site && n.fetchSiteFile(site->m_SiteName, relative)) {
      // A path that climbs out of the site's root is no file of the site.
      if (!JoinSiteRelativePath(site->m_LocalDirectory, relative, path)) {
        ShowInvalidPath();
        return true;
      }
      n.refreshSiteFiles(site->m_SiteName);
    }
  } else {
    CString unescaped;
    int position = 0;
    UnescapeURL(text, unescaped, &position, 65001);
    FileURLToPath(unescaped.GetString(), path);
    // When the conversion yields no path, the unescaped text itself is used as one.
    if (path.IsEmpty()) path = unescaped;
  }
  const int outcome = n.openWith(path);
  if (outcome == kCannotStart) {
    Show(FormatScriptMessage(kMsgCannotStartProgram, FormatScriptMessage(kMsgOpenWithProgram)));
  } else if (outcome == kInvalidPath) {
    ShowInvalidPath();
  }
  return true;
}
