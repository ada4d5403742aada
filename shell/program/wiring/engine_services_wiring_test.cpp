// The filled neighbours answer as the libraries they stand between do.
#include <gtest/gtest.h>

#include "foundation/neighbours/neighbour_services.h"
#include "platform/fs/native_path.h"
#include "shell/program/wiring/engine_services_wiring.h"

namespace {

// The conversions are reached through the service functions, so they have to be wired before each
// test.
class EngineServicesWiringTest : public ::testing::Test {
 protected:
  void SetUp() override { WireEngineServices(); }
  void TearDown() override { UnwireEngineServices(); }
};

TEST_F(EngineServicesWiringTest, FileAddressesGoThroughTheNetworkingLibrary) {
  const CString path(pl::FromNative("/tmp/a b/page.htm"));
  const CString address = ServiceLocalPathToURI(path);
  // The space becomes %20, and the third slash is the path's own after an empty host.
  EXPECT_EQ(address, CString(u"file:///tmp/a%20b/page.htm"));
  EXPECT_EQ(ServiceURIToLocalPath(address), path);
  EXPECT_EQ(ServiceURIToLocalPath(CString(u"http://host/page.htm")), CString());
  // C3 A9 is the two-byte UTF-8 form of U+00E9, so the bytes must be decoded together.
  EXPECT_EQ(ServiceUnescape(CString(u"a%C3%A9b")), CString(u"a\u00e9b"));
}

}  // namespace
