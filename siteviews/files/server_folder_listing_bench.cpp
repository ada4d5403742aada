// One folder of 5 000 files on a loopback FTP server listed into the file
// browser below its server configuration's row, as its expansion does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/res/resource_library.h"
#include "siteviews/files/file_view.h"

namespace {

namespace fs = std::filesystem;

struct ServerListingBenchSetup {
  ServerListingBenchSetup() {
    // The registry folder is redirected before the application parts start, so that the run keeps
    // its settings in the scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch / "registry").c_str(), 1);
    pl::InstallStringResourceLoader();
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
    gdi::EnsureGuiApplication();
    frame = new CFrameWnd;
    frame->Create(nullptr, u"bench", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400});
    view = new CFileView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 400}, frame, 1);
    fs::create_directories(server.root() + "/www");
    fs::create_directories(scratch / "local");
    auto made = std::make_unique<CSiteInfo>();
    made->m_SiteName = u"Bench";
    // The site is built in full before AddSite takes it over; the raw pointer that comes back
    // stays usable until RemoveAll.
    made->m_ServerConfiguration = true;
    made->m_UseMetafile = false;
    made->m_LocalDirectory = CString(pl::FromNative(scratch / "local")) + u"\\";
    CRemoteAccess& access = made->m_RemoteAccess;
    access.m_AccessType = kAccessFTP;
    access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server.port())));
    access.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
    access.m_Password = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
    access.m_SavePassword = true;
    // Matches the "/www" folder made above below the server's root, which is also where the
    // benchmark writes its files.
    access.m_RemoteDirectory = u"www";
    site = CSites::Get().AddSite(std::move(made));
  }
  ~ServerListingBenchSetup() {
    // The connection closes while the site and the server are still there: RemoveAll drops the
    // site just below, and the server member is destroyed after this body.
    GetVerIRAgent().Disconnect(site);
    frame->DestroyWindow();
    CSites::Get().RemoveAll();
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  pl::ScratchFolder scratch{"server-listing-bench"};
  QVVerIR::testing::FtpTestServer server;
  CFrameWnd* frame;
  CFileView* view;
  CSiteInfo* site;
};

// The files are written once, before timing starts. Each round then lists them into an empty tree,
// and the connection may stay open from one round to the next.
void BM_ListServerFolderOfEntries(benchmark::State& state) {
  ServerListingBenchSetup setup;
  for (int i = 0; i < state.range(0); ++i)
    std::ofstream(setup.server.root() + "/www/file" + std::to_string(i) + ".html") << "x";
  ServerFolderListing listing;
  listing.site = setup.site;
  listing.parentKey = setup.site->m_SiteName;
  listing.serverTop = true;
  int listed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Clearing runs with the clock stopped, so the time covers the listing alone. The records are
    // deleted while their rows still exist. Without the clearing, each round would add another set
    // of rows and measure a larger tree.
    setup.view->DeleteAllItemData();
    setup.view->Tree()->DeleteItem(-1);
    state.ResumeTiming();
    listed = setup.view->ListServerFolder(listing);
  }
  // A complete run reports as many rows as the argument asks for, 5000 here. A failed listing
  // would show up as a negative number instead of as a very fast time.
  state.counters["rows"] = listed;
}

BENCHMARK(BM_ListServerFolderOfEntries)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
