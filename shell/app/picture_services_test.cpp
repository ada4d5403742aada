#include "shell/app/picture_services.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/layout/objects/layout_images.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/neighbours/neighbour_services.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "shell/app/program_test_fixture.h"

namespace {

using PictureServicesTest = ProgramServicesTest;

// The started program draws pages through its one store: page pictures by
// address, its own pictures by number, and an idle pass runs a purge.
TEST_F(PictureServicesTest, TheProgramsStoreServesLayoutAndPurgesInIdleTime) {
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

  const int held = store->GetObjectCount();
  EXPECT_EQ(logo->Release(), 0);
  store->SchedulePurge(kPurgeWhenIdle);
  RunIdleWork();
  EXPECT_EQ(store->GetObjectCount(), held - 2) << "the logo and the missing picture, which nobody holds";
  RunIdleWork();
  EXPECT_FALSE(store->IsPurgeScheduled());
}

}  // namespace
