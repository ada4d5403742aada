// The page browser's costs for scripts/bench, never a timed test: every
// ".html" page of a site folder (the sample site by default) browsed over
// "file:" and over a loopback http server, timed from Navigate to the
// DocumentComplete of the page with its pictures, and the page's
// DrawContent into a memory device context. Prints key=value lines.
//   quillory_browser [FOLDER]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/page_files.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/view/services/view_services_double.h"
#include "media/browser/tl_browser.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/afx/window_dc.h"
#include "platform/fs/file_url.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/loopback_http_server.h"
#include "platform/win/windows/window_automation.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::MillisecondsSince;

// Counts completed page loads. Browse compares the running total with the one it took before
// navigating, so the count is never reset.
class CompletionCounter : public TLBrowserListener {
 public:
  int ListenToMessage(TLBrowser*, const long& value) override {
    completed += value == DocumentComplete ? 1 : 0;
    return 0;
  }
  int completed = 0;
};

// Milliseconds from Navigate until the page and its pictures are complete.
double Browse(TLBrowser& browser, CompletionCounter& counter, const CString& url) {
  // Taken before Navigate, so a completion reported while Navigate is still running counts as
  // well.
  const int before = counter.completed;
  const Clock::time_point start = Clock::now();
  browser.Navigate(url, 0);
  // Both conditions must clear: a new DocumentComplete has arrived and the browser is no longer
  // busy. Events are pumped here because nothing else in this loop dispatches them, and the sleep
  // makes the result coarse by about 200 microseconds.
  while (counter.completed == before || browser.IsBusy()) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return MillisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  gdi::EnsureGuiApplication();
  DocumentTestServices services;
  ViewServicesDouble viewServices;
  CWinApp app;
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(pl::SourceDir()) / "samples" / "site";
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Only pages directly in the folder are taken, since the iterator does not descend into
    // subfolders.
    if (entry.path().extension() == ".html") pages.push_back(entry.path());
  }
  // Directory order is unspecified; sorting browses the pages in the same order on each run.
  std::sort(pages.begin(), pages.end());

  pl::LoopbackHttpServer server([&folder](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    // The leading slash is cut because joining an absolute path would replace the folder:
    // "/a.html" becomes folder/a.html.
    const std::filesystem::path file = folder / request.target.substr(1);
    if (std::filesystem::is_regular_file(file))
      response.body = bench::ReadBytes(file);
    else
      response.status = 404;
    return response;
  });

  auto* frame = new CFrameWnd;
  frame->Create(nullptr, u"browser", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1044, 788});
  std::unique_ptr<TLBrowser> browser(CreateTLBrowserWithView(kPageBrowser, WS_CHILD | WS_VISIBLE, RECT{0, 0, 1024, 768},
                                                             frame, 59649, nullptr, 0, FALSE));
  frame->ShowWindow(SW_SHOW);
  CompletionCounter counter;
  // Must come before the first Navigate, or Browse would wait for a completion that the counter
  // never hears.
  counter.ListenTo(&browser->Listeners());

  std::vector<double> overFile, overHttp, drawing;
  for (const std::filesystem::path& page : pages) {
    overFile.push_back(Browse(*browser, counter, CString(pl::PathToFileURL(pl::FromUtf8(page.string())))));
    const std::string address = server.Url("/" + page.filename().string());
    // The http load comes second, so it is this copy of the page that DrawContent paints below.
    overHttp.push_back(Browse(*browser, counter, CString(pl::FromUtf8(address))));
    CClientDC screen(browser->GetView());
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made from the screen context, as a fresh memory context holds a one-pixel monochrome bitmap
    // and would give a monochrome one.
    bitmap.CreateCompatibleBitmap(&screen, 1024, 768);
    CBitmap* old = memory.SelectObject(&bitmap);
    const RECT rect{0, 0, 1024, 768};
    // The clock starts once the contexts and bitmap exist, so their set-up is left out.
    const Clock::time_point start = Clock::now();
    browser->DrawContent(&memory, &rect);
    drawing.push_back(MillisecondsSince(start));
    // The bitmap is destroyed before the memory context, being declared after it, so it must be
    // deselected first.
    memory.SelectObject(old);
  }
  std::printf("pages=%zu\nfile_complete_median_ms=%.2f\nhttp_complete_median_ms=%.2f\ndraw_content_median_ms=%.2f\n",
              pages.size(), Median(overFile), Median(overHttp), Median(drawing));
  // Teardown runs from the inside out: the listener lets go of the browser, then the browser goes
  // before the frame that is its parent.
  counter.StopListeningToAll();
  browser.reset();
  frame->DestroyWindow();
  PumpUntilIdle();
  return 0;
}
