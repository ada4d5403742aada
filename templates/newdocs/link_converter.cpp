/*
 * Rewrites dependent references in a page or a style sheet, either to absolute addresses or to
 * bare file names. SetBase works out the folder and site root, a scanner then calls FoundLink for
 * the references it meets, and the mode decides what is handed back. A page is changed in place,
 * while a sheet is parsed and printed to a new string.
 */
#include "templates/newdocs/link_converter.h"

#include <algorithm>
#include <memory>

#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"

namespace {

constexpr int kConverterSheetCodePage = 65001;

}  // namespace

bool IsPageWithMarkup(CorvelDoc& document) { return document.IsMarkupDocument() || document.GetHTMLRun() != nullptr; }

void LinkConverter::SetBase(const CString& path) {
  changed_ = false;
  // Each new base also resets the mode, so a caller wanting bare names must set the mode after
  // this call.
  mode_ = kMakeAbsolute;
  base_ = path;
  baseURL_.Empty();
  folderURL_.Empty();
  siteRootURL_.Empty();
  if (path.IsEmpty()) return;
  PathToFileURL(path.GetString(), baseURL_);
  MakeFolderFileURLs(path, folderURL_, siteRootURL_);
}

bool LinkConverter::ConvertDocumentLinks(CorvelDoc& document) {
  SetBase(document.GetPathName());
  if (!IsPageWithMarkup(document)) return changed_;
  if (base_.IsEmpty() || folderURL_.IsEmpty()) return false;
  LinkFinder finder;
  finder.FindLinks(document.GetRootRun(), this, &document, kUnspecifiedEncoding);
  return changed_;
}

bool LinkConverter::ConvertStyleSheetFile(const CString& path, CString& out, int mode) {
  out.Empty();
  if (path.IsEmpty() || path.Right(4).CompareNoCase(u".css") != 0) return false;
  SetBase(path);
  // SetBase has just put the mode back to absolute.
  mode_ = mode;
  CString text;
  if (!ReadStyleSheetFile(path, kConverterSheetCodePage, text) || text.IsEmpty()) return false;
  return ConvertStyleSheetText(text, out, mode);
}

bool LinkConverter::ConvertStyleSheetText(const CString& text, CString& out, int mode) {
  out.Empty();
  mode_ = mode;
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<StyleSheet> sheet;
  StyleParser::ParseStyleSheet(stack, sheet);
  if (!sheet) return false;
  bool changed = false;
  // Absolute links depend on the folder last given to SetBase, which this method does not set
  // itself.
  CollectCSSURLLinks(sheet.get(), this, nullptr, changed);
  if (changed) sheet->Print(out);
  changed_ = changed;
  return changed;
}

int LinkConverter::FoundLink(const CString& url, const CString&, bool, bool isDependent, CString& newUrl) {
  if (!isDependent) return 0;
  if (mode_ == kMakeAbsolute) {
    if (MakeAbsoluteURL(folderURL_.GetString(), siteRootURL_.GetString(), url.GetString(), newUrl) != kResolved)
      return 0;
    changed_ = true;
    return LINK_REPLACED;
  }
  if (mode_ != kBareFileNames || url.IsEmpty()) return 0;
  CString unescaped;
  UnescapeURL(url, unescaped, nullptr, 65001);
  CString path;
  URLToPath(unescaped.GetString(), path);
  // "images/a.gif" becomes "a.gif". changed_ is not touched here, as ConvertStyleSheetText sets it
  // from the scanner's own flag.
  newUrl = path.Mid(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1);
  return LINK_REPLACED;
}
