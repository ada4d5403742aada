/*
 * Works in two runs over the same references: one lists the files a sample page depends on, the
 * other points the page at their copies. CollectDependents sets the base addresses and the
 * destination, then hands itself to the link scanners, which call FoundLink for the references
 * they meet. An empty destination makes FoundLink list files, a filled one makes it return new
 * links. Style sheets on the list are then parsed with their own folder as base. The addresses
 * last only for one run, while the list stays for the copying.
 */
#include "templates/newdocs/dependent_files.h"

#include <algorithm>
#include <memory>

#include "SiteFTP/transfer/notes_cache.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "shell/controls/choosers/relative_links.h"
#include "templates/newdocs/link_converter.h"
#include "templates/newdocs/sample_sources.h"

namespace {

constexpr int kDependentSheetCodePage = 65001;

CString LowerExtensionOf(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  // A dot before the last backslash belongs to a folder, so "C:\a.b\pic" has no extension.
  if (dot < 0 || dot < path.ReverseFind(u'\\')) return CString();
  CString extension = path.Mid(dot + 1);
  extension.MakeLower();
  return extension;
}

CString FileNameOf(const CString& path) {
  return path.Mid(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1);
}

bool IsStyleSheetPath(const CString& path) { return path.Right(4).CompareNoCase(u".css") == 0; }

CString LocalPathOfURL(const CString& url) {
  CString unescaped;
  // Escapes are undone first, so that "a%20b.gif" names the file "a b.gif".
  UnescapeURL(url, unescaped, nullptr, 65001);
  CString path;
  URLToPath(unescaped.GetString(), path);
  return path;
}

}  // namespace

void NDDDependentFilesList::AddOnce(std::vector<CString>& list, const CString& path) {
  const bool known = std::any_of(list.begin(), list.end(),
                                 [&](const CString& listed) { return listed.CompareNoCase(path.GetString()) == 0; });
  if (!known) list.push_back(path);
}

void NDDDependentFilesList::AddDependentFile(const CString& path) {
  // Finds made inside a sheet wait in their own list until all sheets are done. A sheet found only
  // there is listed but not scanned in that run.
  AddOnce(inStyleSheet_ ? sheetPaths_ : paths_, path);
}

bool IsInsideSiteRoot(const CString& url, const CString& siteRootURL) {
  if (siteRootURL.IsEmpty()) return false;
  CString root = siteRootURL;
  // The closing slash makes the prefix test respect folder names: "/w/site2/a.gif" begins with
  // "/w/site" but not with "/w/site/".
  if (root.Right(1) != u"/") root += u"/";
  return url.GetLength() >= root.GetLength() && url.Left(root.GetLength()).CompareNoCase(root.GetString()) == 0;
}

// Returning 0 leaves the reference as it is. LINK_REPLACED tells the scanner to put newUrl in its
// place.
int NDDDependentFilesList::FoundLink(const CString& url, const CString&, bool, bool isDependent, CString& newUrl) {
  if (!isDependent || url.IsEmpty() || sourceURL_.IsEmpty()) return 0;
  CString absolute;
  if (MakeAbsoluteURL(folderURL_.GetString(), siteRootURL_.GetString(), url.GetString(), absolute) != kResolved)
    return 0;
  if (IsInsideSiteRoot(absolute, siteRootURL_)) return 0;
  const CString path = LocalPathOfURL(absolute);
  if (path.IsEmpty()) return 0;
  if (destinationFolder_.IsEmpty() || destinationPage_.IsEmpty()) {
    AddDependentFile(path);
    const CString extension = LowerExtensionOf(path);
    const char16_t* key = nullptr;
    if (extension == u"gif" || extension == u"jpe" || extension == u"jpeg" || extension == u"jpg" ||
        extension == u"png")
      key = u"kq_source";
    else if (extension == u"swf")
      key = u"vy_source";
    CString source;
    if (key && NotesCacheGetNote(path, key, source) && !source.IsEmpty()) {
      CString ownFolderURL;
      PathToFileURL(path.Left(path.ReverseFind(u'\\') + 1).GetString(), ownFolderURL);
      CString sourceURL;
      // The source is resolved against the picture's folder, not the page's: for images/pic.gif a
      // note "src/pic.png" gives images/src/pic.png.
      if (MakeAbsoluteURL(ownFolderURL.GetString(), folderURL_.GetString(), source.GetString(), sourceURL) ==
          kResolved) {
        CString sourcePath;
        FileURLToPath(sourceURL.GetString(), sourcePath);
        if (!sourcePath.IsEmpty()) AddDependentFile(sourcePath);
      }
    }
    return 0;
  }
  CString target;
  // The folder is joined without a separator, so it must already end in one. Subfolders of the
  // sample are dropped: images/pic.gif becomes pic.gif.
  PathToFileURL((destinationFolder_ + FileNameOf(path)).GetString(), target);
  CString pageFolderURL;
  PathToFileURL(destinationPage_.Left(destinationPage_.ReverseFind(u'\\') + 1).GetString(), pageFolderURL);
  // A page without a site root uses its own folder instead, as an empty root would end the
  // rewriting just below.
  const CString siteRoot =
      document_ && !document_->GetSiteRootURL().IsEmpty() ? document_->GetSiteRootURL() : pageFolderURL;
  if (target.IsEmpty() || pageFolderURL.IsEmpty() || siteRoot.IsEmpty()) return 0;
  CString link;
  if (MakeRelativeLinkPath(pageFolderURL, siteRoot, target, link, kRelativeToDocument, FALSE) != kLinkMade ||
      link.IsEmpty())
    return 0;
  newUrl = link;
  return LINK_REPLACED;
}

void NDDDependentFilesList::CollectDependents(CorvelDoc* document, const CString& pagePath, const CString& folder) {
  if (!document) return;
  const CString sample = GetSourceSamplePath(*document);
  if (sample.IsEmpty()) return;
  document_ = document;
  PathToFileURL(sample.GetString(), sourceURL_);
  MakeFolderFileURLs(sample, folderURL_, siteRootURL_);
  if (pagePath.IsEmpty() || folder.IsEmpty()) {
    destinationPage_.Empty();
    destinationFolder_.Empty();
    paths_.clear();
    sheetPaths_.clear();
  } else {
    destinationPage_ = pagePath;
    destinationFolder_ = folder;
  }
  if (IsPageWithMarkup(*document)) {
    LinkFinder finder;
    finder.FindLinks(document->GetRootRun(), this, document, kUnspecifiedEncoding);
  }
  const CString pageFolderURL = folderURL_;
  const CString pageRootURL = siteRootURL_;
  for (const CString& path : std::vector<CString>(paths_)) {
    if (!IsStyleSheetPath(path)) continue;
    CString text;
    if (!ReadStyleSheetFile(path, kDependentSheetCodePage, text) || text.IsEmpty()) continue;
    StyleParser::UnderConstructionStack stack(text);
    std::unique_ptr<StyleSheet> sheet;
    StyleParser::ParseStyleSheet(stack, sheet);
    if (!sheet) continue;
    // Addresses in a sheet are relative to the sheet, so the base moves to its folder for the scan
    // and is put back afterwards.
    MakeFolderFileURLs(path, folderURL_, siteRootURL_);
    inStyleSheet_ = true;
    bool changed = false;
    // The parsed sheet is discarded after the scan, so the sample's file stays unchanged even in a
    // rewriting run.
    CollectCSSURLLinks(sheet.get(), this, nullptr, changed);
    inStyleSheet_ = false;
    folderURL_ = pageFolderURL;
    siteRootURL_ = pageRootURL;
  }
  for (const CString& path : sheetPaths_) AddOnce(paths_, path);
  document_ = nullptr;
  // With sourceURL_ empty, FoundLink ignores every call until the next run.
  sourceURL_.Empty();
  siteRootURL_.Empty();
  folderURL_.Empty();
  destinationFolder_.Empty();
  destinationPage_.Empty();
}
