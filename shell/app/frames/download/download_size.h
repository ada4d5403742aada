// How large the active page is with everything it loads, and how long it
// takes at the user's connection speed, for the document frame's status bar.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelFrame;
class FileSizeCache;

// One page of a frame, as the download size counts it.
struct DownloadPage {
  int64_t markupBytes = 0;
  CString baseURL;      // the URL of the page's folder
  CString siteRootURL;  // may be empty
  // Each dependent file's URL once, as the page names it.
  std::vector<CString> dependentURLs;
};

// What the computation takes from the frame's views and pages (the frameset
// view's editing views, the dependent-file collector, the markup writer's
// measure). Until both slots are installed the frame's text stays as it is.
struct DownloadSizeNeighbours {
  // The pages of the frame's views in order; false when a walk over a
  // page's runs stopped early.
  bool (*framePages)(CorvelFrame* frame, std::vector<DownloadPage>& pages) = nullptr;
  // The active document frame, null without one.
  CorvelFrame* (*activeFrame)() = nullptr;
};
DownloadSizeNeighbours& GetDownloadSizeNeighbours();

// The preference "Download Stats Preferences"/"Modem Speed" (bits per second).
int ConnectionSpeed();

// Whether download estimates are given in seconds rather than kilobytes
// ("Download Stats Preferences"/"Units"), as the preferences last read it.
bool DownloadEstimateInSeconds();
void SetDownloadEstimateInSeconds(bool seconds);

// The pages' markup plus every dependent file that resolves to a local
// file, a file named by several pages counting once for each.
int64_t TotalDownloadBytes(const std::vector<DownloadPage>& pages, FileSizeCache& cache);

// Mode 0: "%dK" of bytes / 1024 + 1; mode 1: numbered text 11554 with the
// seconds, bytes * 8 / speed + 1; mode 2: numbered text 11545 with both.
// Other modes leave the text alone.
void FormatDownloadEstimate(CString& text, int64_t bytes, int mode, int bitsPerSecond = ConnectionSpeed());

// Recomputes the active frame's text and hands it to the frame; a stopped
// walk leaves the frame's text as it was.
void UpdateDownloadSize();
