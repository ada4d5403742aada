/*
 * Gathers the files that a page, style sheet or script on disk refers to, with FoundLink as the
 * meeting point of the different scanners. CollectDependents settles the local root first, then
 * sends a style sheet through the CSS parser and anything else through a direct scan, opening a
 * temporary document only when that scan returns false. FoundLink filters what is reported, and
 * AddDependent drops repeats while keeping dependents_ and flags_ equally long.
 */
#include "SiteFTP/transfer/dependent_files.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/document_extensions.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "engine/document/commands/page_link_scan.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/base/strings/utf.h"

namespace {

constexpr int kStyleSheetCodePage = 65001;

CString UpperExtension(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  CString extension = dot < 0 ? CString() : path.Mid(dot + 1);
  extension.MakeUpper();
  return extension;
}

}  // namespace

// CollectDependents does not repeat the XML exclusion, so a caller that wants XML left alone has
// to ask here first.
bool DependentFilesMgr::IsPageWithDependents() const {
  const CString extension = UpperExtension(pagePath_);
  return extension != u"XML" && IsDocumentExtension(extension);
}

void DependentFilesMgr::CollectDependents() {
  const CString extension = UpperExtension(pagePath_);
  const bool styleSheet = extension == u"CSS";
  if (!styleSheet && extension != u"JS" && !IsDocumentExtension(extension)) return;
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(pagePath_);
  CString page = pagePath_;
  page.Replace(u'\\', u'/');
  // Must be set before any scan starts, because StaysInsideLocalRoot reads it for each reported
  // link. Without a site, "C:\w\a.htm" gives "C:/w/".
  localRoot_ =
      site && !site->m_LocalDirectory.IsEmpty() ? site->m_LocalDirectory : page.Left(page.ReverseFind(u'/') + 1);
  // Read as markup a sheet names nothing: the sheets it imports and the
  // pictures it uses would stay behind, and a copy of it would show other
  // styles.
  if (styleSheet) {
    CollectStyleSheetDependents();
    return;
  }
  // Links already reported by a scan that then returns false do no harm: the second route meets
  // them again and AddDependent drops them.
  if (ScanPageFileLinks(pagePath_, *this)) return;
  TempCorvelDoc document;
  int error = 0;
  if (!document.OpenWithErrorCode(pagePath_, &error) || !document.GetRootRun()) return;
  LinkFinder().FindLinks(document.GetRootRun(), this, nullptr, kUnspecifiedEncoding);
}

void DependentFilesMgr::CollectStyleSheetDependents() {
  CString text;
  if (!ReadStyleSheetFile(pagePath_, kStyleSheetCodePage, text)) return;
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<StyleSheet> sheet;
  StyleParser::ParseStyleSheet(stack, sheet);
  bool changed = false;
  CollectCSSURLLinks(sheet.get(), this, nullptr, changed);
}

// Works on path text alone, so the target need not exist. With root "/w/site" and page
// "/w/site/d/p.htm", "../i.gif" becomes "/w/site/i.gif", relative "i.gif", and is kept;
// "../../x.gif" becomes "/w/x.gif", relative "../x.gif", and is left out.
bool DependentFilesMgr::StaysInsideLocalRoot(const CString& url) const {
  if (!limitToLocalRoot_) return true;
  const int kind = ClassifyURL(url);
  if (kind == kLinkAbsolute && url.Left(5).CompareNoCase(u"file:") != 0) return true;
  if (kind == kLinkAbsolute) return false;
  CString unescaped;
  // The query and fragment are cut before unescaping, so that an escaped "?" or "#" stays part of
  // the file name.
  UnescapeURL(url.SpanExcluding(u"?#"), unescaped, nullptr, 65001);
  namespace fs = std::filesystem;
  // Either separator may come in the page's and the site's paths.
  std::string rootText = pl::ToUtf8(localRoot_);
  std::replace(rootText.begin(), rootText.end(), '\\', '/');
  std::string pageText = pl::ToUtf8(pagePath_);
  std::replace(pageText.begin(), pageText.end(), '\\', '/');
  while (rootText.size() > 1 && rootText.back() == '/') rootText.pop_back();
  const fs::path root = fs::path(rootText).lexically_normal();
  const fs::path base = kind == kLinkRootRelative ? root : fs::path(pageText).parent_path();
  // Leading slashes go because joining an absolute path to base would discard base; "/img/a.gif"
  // has to end up under the root.
  std::string relative = pl::ToUtf8(unescaped);
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  const fs::path target = (base / relative).lexically_normal();
  const fs::path inside = target.lexically_relative(root);
  // An empty result means that no relative path exists between the two, for instance with
  // different drives, and counts as outside.
  return !inside.empty() && *inside.begin() != "..";
}

int DependentFilesMgr::FoundLink(const CString& url, const CString&, bool isLink, bool isDependent, CString&) {
  if (isDependent && StaysInsideLocalRoot(url)) AddDependent(url, dependents_, isLink ? 1 : 0, &flags_);
  return 0;
}

void DependentFilesMgr::AddDependent(const CString& text, std::vector<CString>& list, int flag,
                                     std::vector<int>* flags) {
  if (text.IsEmpty() || std::find(list.begin(), list.end(), text) != list.end()) return;
  list.push_back(text);
  if (flags) flags->push_back(flag);
}
