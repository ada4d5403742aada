/*
 * Turns a frame's pages into a byte total and that total into the text the frame shows.
 * UpdateDownloadSize starts the path: the installed callbacks supply the active frame and its
 * pages, each dependent URL is resolved to a local path, and the file sizes come from the size
 * cache. The sum is then formatted with the connection speed and handed to the frame. The
 * callbacks must be installed first, or the update ends without touching the frame.
 */
#include "shell/app/frames/download/download_size.h"

#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/reg/profile.h"
#include "shell/app/frames/download/file_size_cache.h"

namespace {

constexpr UINT kSizeAndTimeText = 11545;
constexpr UINT kTimeText = 11554;
constexpr int kDefaultSpeed = 57344;

// The 1 is added after the division, so 0 and 1023 bytes both give 1, while exactly 1024 gives 2.
int64_t Kilobytes(int64_t bytes) { return bytes / 1024 + 1; }

// A speed of zero or less gives 0 instead of a division by zero. The product is 64 bits wide: 7168
// * 8 / 57344 + 1 is 2, and 7167 bytes give 1.
int64_t Seconds(int64_t bytes, int bitsPerSecond) { return bitsPerSecond > 0 ? bytes * 8 / bitsPerSecond + 1 : 0; }

// The local file a dependent URL names; empty for an anchor or a URL that
// does not resolve.
CString DependentFilePath(const DownloadPage& page, const CString& url) {
  CString unescaped;
  // Escapes are undone before resolving, so a page's own%2Epng finds the file own.png.
  UnescapeURL(url, unescaped, nullptr, -1);
  CString absolute;
  const int resolved =
      MakeAbsoluteURL(page.baseURL.IsEmpty() ? nullptr : page.baseURL.GetString(),
                      page.siteRootURL.IsEmpty() ? nullptr : page.siteRootURL.GetString(), unescaped, absolute);
  if (resolved != kResolved) return CString();
  CString path;
  URLToPath(absolute, path);
  return path;
}

bool estimateInSeconds = false;

}  // namespace

DownloadSizeNeighbours& GetDownloadSizeNeighbours() {
  static DownloadSizeNeighbours neighbours;
  return neighbours;
}

int ConnectionSpeed() {
  return static_cast<int>(pl::AppProfile().GetProfileInt(u"Download Stats Preferences", u"Modem Speed", kDefaultSpeed));
}

int64_t TotalDownloadBytes(const std::vector<DownloadPage>& pages, FileSizeCache& cache) {
  int64_t total = 0;
  std::vector<CString> files;
  for (const DownloadPage& page : pages) {
    for (const CString& url : page.dependentURLs) {
      if (url.IsEmpty()) continue;
      const CString path = DependentFilePath(page, url);
      if (!path.IsEmpty()) files.push_back(path);
    }
    total += page.markupBytes;
  }
  for (const CString& path : files)
    if (const int64_t size = cache.Lookup(path); size > 0) total += size;
  return total;
}

bool DownloadEstimateInSeconds() { return estimateInSeconds; }
void SetDownloadEstimateInSeconds(bool seconds) { estimateInSeconds = seconds; }

void FormatDownloadEstimate(CString& text, int64_t bytes, int mode, int bitsPerSecond) {
  switch (mode) {
    case 0: text.Format(u"%I64dK", Kilobytes(bytes)); break;
    case 1: FormatNumberedString(text, kTimeText, Seconds(bytes, bitsPerSecond)); break;
    case 2: FormatNumberedString(text, kSizeAndTimeText, Kilobytes(bytes), Seconds(bytes, bitsPerSecond)); break;
    default: break;
  }
}

void UpdateDownloadSize() {
  const DownloadSizeNeighbours& neighbours = GetDownloadSizeNeighbours();
  CorvelFrame* frame = neighbours.activeFrame ? neighbours.activeFrame() : nullptr;
  if (!frame) return;
  std::vector<DownloadPage> pages;
  // Pages gathered before a failed walk are dropped, so no partial total is shown.
  if (!neighbours.framePages || !neighbours.framePages(frame, pages)) return;
  CString text;
  // The speed is a default argument, evaluated at this call, so the preference is asked for on
  // each update.
  FormatDownloadEstimate(text, TotalDownloadBytes(pages, GetFileSizeCache()), 2);
  frame->SetDownloadSizeText(text);
}
