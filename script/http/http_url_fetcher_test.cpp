/*
 * Runs local copies of addresses end to end, from the URL cache through the fetcher and the HTTP
 * request to a real server on loopback. One test installs the cache folder, the fetcher and the
 * user data folder as global settings, asks for a good page, a missing page and a stopped server,
 * and then takes the settings back.
 */
#include "script/http/http_url_fetcher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "foundation/neighbours/app_neighbours.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/loopback_http_server.h"
#include "script/http/http_settings.h"

namespace {

using pl::LoopbackHttpServer;
using pl::LoopbackRequest;
using pl::LoopbackResponse;

LoopbackResponse Serve(const LoopbackRequest& request) {
  LoopbackResponse r;
  if (request.target == "/images/logo.gif") {
    r.body = "GIF89a picture bytes";
    r.headers.emplace_back("Content-Type", "image/gif");
  } else {
    r.status = 404;
    r.reason = "Not Found";
    r.body = "nope";
  }
  return r;
}

CString FetcherWindowsPath(const std::string& native) { return CString(pl::FromNative(native).c_str()); }

std::string FetcherNative(const CString& path) {
  std::string native;
  pl::ToNative(path.View(), pl::PathLookup::kLexical, native);
  return native;
}

// Local copies of pages on a real server on loopback: readable until the
// lock goes, nothing for a missing page or a server that is gone.
TEST(HttpUrlFetcher, LocalCopiesOfLoopbackPagesLastUntilUnlocked) {
  // Keeps a proxy named in the environment from standing between the requests and the loopback
  // server.
  setenv("no_proxy", "*", 1);
  pl::ScratchFolder folder;
  GetAppNeighbours().getUserDataFolder = [](CString& out) {
    // Static, because the HTTP temporary folder is worked out once from this answer and has to
    // stay valid after the call.
    static pl::ScratchFolder data;
    out = FetcherWindowsPath(data.path()) + u"\\";
    return true;
  };
  SetHttpTimeout(5000);
  SetUrlCacheFolder(FetcherWindowsPath(folder / "cache") + u"\\");
  HttpUrlFetcher fetcher;
  SetUrlFetcher(&fetcher);
  std::string unreachable;
  {
    LoopbackHttpServer server(&Serve);
    CString path;
    UrlCacheFileLock lock;
    EXPECT_EQ(GetLocalFileForURL(CString(server.Url("/images/logo.gif").c_str()), &path, &lock), 1);
    ASSERT_NE(lock.handle, nullptr);
    EXPECT_EQ(pl::ScratchFolder::Read(FetcherNative(path)), "GIF89a picture bytes");
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(std::filesystem::exists(FetcherNative(path)));

    // Starts with text so that the check below shows the failed call emptied it.
    CString missing = u"left over";
    UrlCacheFileLock none;
    EXPECT_EQ(GetLocalFileForURL(CString(server.Url("/images/none.gif").c_str()), &missing, &none), 0);
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(none.handle, nullptr);
    // The address outlives the block, whose end destroys the server, so the next request finds
    // nobody listening.
    unreachable = server.Url("/images/logo.gif");
  }
  CString path = u"left over";
  UrlCacheFileLock lock;
  EXPECT_EQ(GetLocalFileForURL(CString(unreachable.c_str()), &path, &lock), 0) << "the server has stopped";
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_EQ(lock.handle, nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(folder / "cache"));

  // The fetcher is a local object, so the global pointer to it has to go before the test returns.
  SetUrlFetcher(nullptr);
  SetUrlCacheFolder(CString());
  GetAppNeighbours().getUserDataFolder = nullptr;
}

}  // namespace
