#include "shell/app/picture_services.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/layout/objects/layout_images.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "shell/app/cz_corvel_app.h"
#include "shell/app/program_test_fixture.h"

namespace {

// The program as it runs: its application object (made before the
// services start, as the program makes it) and its started services.
class PictureServicesTest : public ProgramServicesTest {
 protected:
  CZCorvelApp app_;
};

CString WindowsPath(const std::filesystem::path& native) { return CString(pl::FromNative(native.string()).c_str()); }
CString FileURLOf(const std::filesystem::path& native) {
  CString url;
  PathToFileURL(WindowsPath(native), url);
  return url;
}

void WritePicture(const std::filesystem::path& path, int width) {
  std::filesystem::create_directories(path.parent_path());
  QImage image(width, 4, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// The started program draws pages through its one store: page pictures by
// address, its own pictures by number; the application's store slot and
// its idle work reach that store.
TEST_F(PictureServicesTest, TheProgramsStoreServesLayoutAndPurgesThroughTheApplication) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  ASSERT_NE(store, nullptr);
  LayoutImageSource* source = GetLayoutImageSource();
  ASSERT_NE(source, nullptr);
  PageLocation page =
      PageLocationOfFile(CString(pl::FromUtf8(pl::SourceDir() + "/samples/site/index.html")), CString());
  CorvelURLObject* logo = source->ResolveAndGet(u"images/logo.gif", page);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetSize().cx, 160);
  EXPECT_FALSE(logo->GetFlags() & kUrlObjectLoadFailed);
  CorvelURLObject* applet = source->GetResourceImage(6102);
  ASSERT_NE(applet, nullptr) << "the resource library's pictures";
  applet->Release();

  // Pages ask for picture sizes through the foundation's neighbour slot.
  int width = 0, height = 0;
  ServiceGetImageDimensions(nullptr, page.documentURL.Left(page.documentURL.ReverseFind(u'/') + 1) + u"images/logo.gif",
                            width, height);
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 48);
  ServiceGetImageDimensions(nullptr, u"file:///Z|/no/such/picture.gif", width, height);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);

  // A purge in idle time runs from the application's idle scheduler.
  const int held = store->GetObjectCount();
  EXPECT_EQ(logo->Release(), 0);
  store->SchedulePurge(kPurgeWhenIdle);
  EXPECT_TRUE(store->IsPurgeScheduled());
  RunIdleWork();
  EXPECT_EQ(store->GetObjectCount(), held - 2) << "the logo and the missing picture, which nobody holds";
  EXPECT_FALSE(store->IsPurgeScheduled());

  // The application's slot purges the same store at once.
  std::unique_ptr<UrlObjectStoreService> slot(app_.Neighbours().CreateUrlObjectStore());
  ASSERT_NE(slot, nullptr);
  source->ResolveAndGet(u"images/logo.gif", page)->Release();
  EXPECT_GT(slot->SchedulePurge(2), 0);
  EXPECT_EQ(store->GetObjectCount(), held - 2);
  app_.urlObjectStore = slot.release();
  source->ResolveAndGet(u"images/logo.gif", page)->Release();
  app_.BeginDeferredDestroy();
  app_.EndDeferredDestroy();
  EXPECT_EQ(store->GetObjectCount(), held - 2) << "the end of deferred destruction purges";
}

// What the store asks of the program: the application's wait cursor,
// low-memory warning and temporary files, a page's addresses, and the
// sites' addresses.
TEST_F(PictureServicesTest, TheStoresHostIsTheApplicationAndTheSites) {
  URLObjectStoreHost& host = GetURLObjectStoreHost();
  host.BeginWaitCursor();
  EXPECT_EQ(app_.WaitCursorDepth(), 1);
  host.EndWaitCursor();
  EXPECT_EQ(app_.WaitCursorDepth(), 0);

  EXPECT_FALSE(app_.lowMemoryWarningPending);
  host.WarnLowMemory();
  EXPECT_TRUE(app_.lowMemoryWarningPending) << "queued for idle time";

  const std::filesystem::path site = scratch_ / "site";
  const std::string temp = (site / "page.htm.TMP").string();
  std::filesystem::create_directories(site);
  { std::ofstream(temp) << "x"; }
  host.AddTempFile(WindowsPath(temp));
  EXPECT_TRUE(app_.IsTempFile(WindowsPath(temp)));
  host.RemoveTempFile(WindowsPath(temp));
  EXPECT_FALSE(app_.IsTempFile(WindowsPath(temp)));
  EXPECT_FALSE(std::filesystem::exists(temp));

  CSiteInfo info;
  info.m_SiteName = u"bakery";
  info.m_RootURL = u"http://bakery.test/";
  info.m_LocalDirectory = WindowsPath(site) + u"\\";
  info.m_IsTemporary = true;
  CSites::Get().Add(std::move(info));
  CString normalized;
  CString local;
  PathToFileURL(WindowsPath(site / "images/a.gif"), local);
  EXPECT_TRUE(host.NormalizeSiteURL(local, normalized));
  EXPECT_EQ(normalized, u"http://bakery.test/images/a.gif") << "a local address as the site serves it";
  EXPECT_FALSE(host.NormalizeSiteURL(u"http://elsewhere.test/a.gif", normalized));
  StoreSite found;
  ASSERT_TRUE(host.FindSiteByLocalPath(WindowsPath(site / "images/a.gif"), found));
  EXPECT_TRUE(found.directEdit) << "a site made for files outside every site";
  EXPECT_FALSE(found.transfer) << "no transfer without the site transfer";

  CorvelDoc page;
  EXPECT_TRUE(host.AddressesOfPage(nullptr).pageURL.IsEmpty());
  page.SetPathName(WindowsPath(site / "page.htm"), FALSE);
  EXPECT_EQ(host.AddressesOfPage(&page).pageLocalURL, FileURLOf(site / "page.htm"));
  CSites::Get().RemoveAll();
}

// Coming back from an outside editor: a held picture changed on disk is
// read again and sent to its site when the site takes changed files.
TEST_F(PictureServicesTest, PicturesChangedOutsideAreReadAgainAndSentToTheirSite) {
  const std::filesystem::path site = scratch_ / "site";
  WritePicture(site / "images/a.png", 3);
  CSiteInfo info;
  info.m_SiteName = u"bakery";
  info.m_RootURL = u"http://bakery.test/";
  info.m_LocalDirectory = WindowsPath(site) + u"\\";
  CSites::Get().Add(std::move(info));
  static std::vector<CString> transferred;
  transferred.clear();
  DocumentSaveServices& saving = GetDocumentSaveServices();
  const DocumentSaveServices saved = saving;
  saving.findSiteByLocalPath = [](const CString&, SaveSiteSettings& settings) {
    settings.transferOnSave = true;
    return true;
  };
  saving.transferDocument = [](const CString& path, bool) {
    transferred.push_back(path);
    return 0;
  };

  CString page;
  PathToFileURL(WindowsPath(site / "page.htm"), page);
  StoredURLObject* picture = GetURLObjectStore()->ResolveAndGet(page, CString(), u"images/a.png");
  EXPECT_FALSE(CheckPicturesForOutsideChanges());
  WritePicture(site / "images/a.png", 7);
  EXPECT_TRUE(CheckPicturesForOutsideChanges());
  EXPECT_EQ(picture->GetSize().cx, 7);
  ASSERT_EQ(transferred.size(), 1u);
  EXPECT_EQ(transferred[0], WindowsPath(site / "images/a.png"));
  picture->Release();

  saving = saved;
  CSites::Get().RemoveAll();
}

}  // namespace
