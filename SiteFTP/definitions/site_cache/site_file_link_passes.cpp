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
    // Without a shared copy there is nothing to refresh; a folder without a page document is
    // reloaded, but no page is restyled.
    if (std::shared_ptr<StyleFolder> folder = FindSharedStyleFolder(path)) {
      folder->Reload();
      if (IStyleDocument* page = folder->GetPageDocument()) RefreshDocumentStyles(*page);
    }
  } catch (const StyleFolder::Exception&) {
    // The pages keep the sheet they had; the file itself is written.
  }
}

}  // namespace

// Reads the sheet from disk and either reports its addresses and colors (scan mode) or rewrites
// the addresses. A sheet with nothing to replace counts as success and isn't written. The encoding
// found on reading is passed back on writing.
bool SiteFileLinkProcessor::ProcessStyleSheet() {
  // Sets mode_ back to idle on every way out, so a later pass can't run in a mode left over from
  // this one.
  struct Idle {
    int& mode;
    ~Idle() { mode = kIdle; }
  } idle{mode_};
  if (mode_ == kIdle) return false;
  const CString path = file_.GetLocalPath();
  CString text;
  StyleSheetEncoding encoding;
  if (path.IsEmpty() || !ReadStyleSheetFile(path, kSheetCodePage, text, &encoding)) return false;
  if (mode_ == kScanStyleSheet) {
    StyleParser::UnderConstructionStack stack(text);
    std::unique_ptr<StyleSheet> sheet;
    StyleParser::ParseStyleSheet(stack, sheet);
    if (!sheet) return true;
    bool changed = false;
    CollectCSSURLLinks(sheet.get(), this, nullptr, changed);
    ColorFinder colors;
    colors.ScanStyleSheet(sheet.get(), this);
    return true;
  }
  CString written;
  if (RewriteSheetAddresses(text, written) == 0) return true;
  if (!WriteStyleSheetFile(path, written, encoding)) return false;
  // ReloadOpenStyleSheet does nothing unless this is set, so it follows a successful write only.
  sheetWritten_ = true;
  GetSiteCacheHost().MarkSiteFilesChanged();
  ReloadSharedSheet(path);
  return true;
}

int SiteFileLinkProcessor::RewriteSheetAddresses(const CString& read, CString& out) {
  const StyleAddressAnswer answer = [this](const CString& address, CString& replacement, bool& stop) {
    // The two bits are read separately: an answer with both replaces this address and then ends
    // the search.
    const int bits = FoundLink(address, CString(), false, true, replacement);
    stop = (bits & LINK_STOP) != 0;
    return (bits & LINK_REPLACED) != 0;
  };
  return ReplaceStyleAddresses(read, answer, out);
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
    // The load service may be absent; that, an empty path and a failed load all give false.
    std::unique_ptr<VyrelMovieLinks> movie = load && !path.IsEmpty() ? load(path) : nullptr;
    if (!movie) return false;
    bool changed = false;
    // Urls and NewUrls are matched by index: an entry that differs between them is a replacement,
    // which the notes rely on.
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
  // An absent or empty count note starts the numbering at 0, so the first pair gets number 1.
  if (NotesCacheGetNote(path, CString(kReplaceCountNote), value) && !value.IsEmpty()) count = _wtoi(value.GetString());
  for (size_t i = 0; i < oldUrls.size() && i < newUrls.size(); ++i) {
    // Unchanged addresses take no number. With a noted count of 2 and a, b, c turned into a, x, c,
    // only b to x is noted, as old_3 and new_3, and the count becomes 3.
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
