/*
 * Measures a document for the download size estimate by walking its links for embedded files and
 * writing its markup into a stream that counts bytes. The two functions in the unnamed namespace
 * are installed as hooks, through which the estimate reaches the active frame and its page.
 */
#include "shell/app/frames/download/download_page.h"

#include "SiteFTP/transfer/dependent_files.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/markup/writer/html_output.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/byte_count_stream.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr char16_t kSavedLineBreak = 0;  // CR LF

class EmbeddedFileCollector final : public LinkFinderObserver {
 public:
  explicit EmbeddedFileCollector(std::vector<CString>& urls) : urls_(urls) {}
  int FoundLink(const CString& link, const CString& /*extra*/, bool, bool isDependent, CString&) override {
    // Links that are not dependent, such as an anchor's target, are passed over; returning 0 lets
    // the walk go on.
    if (isDependent) DependentFilesMgr::AddDependent(link, urls_, 0, nullptr);
    return 0;
  }

 private:
  std::vector<CString>& urls_;
};

CorvelFrame* ActiveDocumentFrame() {
  CorvelApp* app = GetCorvelApp();
  return app ? dynamic_cast<CorvelFrame*>(app->GetActiveFrame()) : nullptr;
}

bool FramePages(CorvelFrame* frame, std::vector<DownloadPage>& pages) {
  CZCorvelDoc* document = frame->DocumentViewDocument();
  // A frame without a document is no failure: it adds no page and still answers true.
  if (!document) return true;
  DownloadPage page;
  if (!CollectDownloadPage(*document, page)) return false;
  pages.push_back(std::move(page));
  return true;
}

}  // namespace

bool CollectDownloadPage(CorvelDoc& document, DownloadPage& page) {
  EmbeddedFileCollector collector(page.dependentURLs);
  // A document with no root run has no links to walk and is still measured.
  if (document.GetRootRun() &&
      !LinkFinder().FindLinks(document.GetRootRun(), &collector, nullptr, kUnspecifiedEncoding))
    return false;
  // The counter is given the document's own code page, since the byte count of the same text
  // depends on its encoding. If writing fails, markupBytes keeps its initial value.
  CorvelStreamByteCount counter(document.GetWritingEncoder().GetCodePage());
  if (document.WriteDocumentToStream(counter, kWriteModeSource, kSavedLineBreak)) page.markupBytes = counter.Bytes();
  page.baseURL = document.GetBaseURL();
  page.siteRootURL = document.GetSiteRootURL();
  return true;
}

void InstallDownloadSizeNeighbours() {
  DownloadSizeNeighbours& neighbours = GetDownloadSizeNeighbours();
  neighbours.activeFrame = ActiveDocumentFrame;
  neighbours.framePages = FramePages;
}
