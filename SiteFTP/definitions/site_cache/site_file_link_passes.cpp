// The style-sheet and movie passes of the link processor.
#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_cache/movie_links.h"
#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_file_link_processor.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "engine/css/tokens/style_address_spans.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

constexpr int kSheetCodePage = 65001;
constexpr char16_t kReplaceCountNote[] = u"fl_replacelink_count";

// A shared copy of the sheet (pages that link it) shows the new text.
void ReloadSharedSheet(const CString& path) {
  try {
    if (std::shared_ptr<StyleFolder> folder = FindSharedStyleFolder(path)) {
      folder->Reload();
      if (IStyleDocument* page = folder->GetPageDocument()) RefreshDocumentStyles(*page);
    }
  } catch (const StyleFolder::Exception&) {
    // The pages keep the sheet they had; the file itself is written.
  }
}

}  // namespace

bool SiteFileLinkProcessor::ProcessStyleSheet() {
  struct Idle {
    int& mode;
    ~Idle() { mode = kIdle; }
  } idle{mode_};
  if (mode_ == kIdle) return false;
  const CString path = file_.GetLocalPath();
  CString text;
  StyleSheetEncoding encoding;
  if (path.IsEmpty() || !ReadStyleSheetFile(path, kSheetCodePage, text, &encoding)) return false;
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<StyleSheet> sheet;
  StyleParser::ParseStyleSheet(stack, sheet);
  if (!sheet) return true;
  CString unchangedPrint;
  if (mode_ != kScanStyleSheet) sheet->Print(unchangedPrint);
  sheetAddresses_.clear();
  bool changed = false;
  inSheetPass_ = true;
  CollectCSSURLLinks(sheet.get(), this, nullptr, changed);
  inSheetPass_ = false;
  if (mode_ == kScanStyleSheet) {
    ColorFinder colors;
    colors.ScanStyleSheet(sheet.get(), this);
    return true;
  }
  if (!changed) return true;
  // What the parser could not read would be lost from the file.
  if (!stack.GetErrors().empty()) return false;
  CString written;
  if (!RewrittenSheetText(text, unchangedPrint, *sheet, written)) return false;
  if (!WriteStyleSheetFile(path, written, encoding)) return false;
  sheetWritten_ = true;
  GetSiteCacheHost().MarkSiteFilesChanged();
  ReloadSharedSheet(path);
  return true;
}

bool SiteFileLinkProcessor::RewrittenSheetText(const CString& read, const CString& unchangedPrint, StyleSheet& sheet,
                                               CString& out) const {
  if (unchangedPrint == read) {
    sheet.Print(out);
    return true;
  }
  // Comments and spacing the model does not keep stay as they were.
  std::vector<StyleAddressSpan> spans;
  FindStyleAddresses(read, spans);
  // A pass that stopped early reported the addresses before its stop.
  if (spans.size() < sheetAddresses_.size()) return false;
  out.Empty();
  int from = 0;
  for (size_t i = 0; i < sheetAddresses_.size(); ++i) {
    const auto& [old, replacement] = sheetAddresses_[i];
    if (read.Mid(spans[i].start, spans[i].length) != old) return false;
    out += read.Mid(from, spans[i].start - from);
    out += old == replacement ? old : StyleAddressForSpan(spans[i], replacement);
    from = spans[i].start + spans[i].length;
  }
  out += read.Mid(from);
  return true;
}

bool SiteFileLinkProcessor::ProcessMovie() {
  struct Idle {
    int& mode;
    ~Idle() { mode = kIdle; }
  } idle{mode_};
  if (mode_ == kIdle) return false;
  try {
    const auto load = GetMovieLinkServices().load;
    const CString path = file_.GetLocalPath();
    std::unique_ptr<VyrelMovieLinks> movie = load && !path.IsEmpty() ? load(path) : nullptr;
    if (!movie) return false;
    bool changed = false;
    LinkFinder::ReportUrlList(this, movie->Urls(), movie->NewUrls(), changed);
    if (mode_ == kScanMovie || !changed) return true;
    NoteMovieReplacements(movie->Urls(), movie->NewUrls());
    return movie->Save();
  } catch (...) {
    // The movie and its notes stay as far as they got.
    return false;
  }
}

// The notes keep every replacement made in the movie, numbered on from the
// last one noted.
void SiteFileLinkProcessor::NoteMovieReplacements(const std::vector<CString>& oldUrls,
                                                  const std::vector<CString>& newUrls) {
  const CString path = file_.GetLocalPath();
  QVNotesCache cache(NotesCacheKeepOpen);
  CString value;
  int count = 0;
  if (NotesCacheGetNote(path, CString(kReplaceCountNote), value) && !value.IsEmpty()) count = _wtoi(value.GetString());
  for (size_t i = 0; i < oldUrls.size() && i < newUrls.size(); ++i) {
    if (oldUrls[i] == newUrls[i]) continue;
    ++count;
    CString key;
    key.Format(u"fl_replacelink_old_%d", count);
    NotesCacheSetNote(path, key, oldUrls[i]);
    key.Format(u"fl_replacelink_new_%d", count);
    NotesCacheSetNote(path, key, newUrls[i]);
  }
  value.Format(u"%d", count);
  NotesCacheSetNote(path, CString(kReplaceCountNote), value);
}
