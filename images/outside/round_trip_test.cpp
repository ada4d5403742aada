// The whole exchange with an outside bitmap editor: a stand-in editor reads
// its response file from its arguments and writes the answer line a real one
// would; the URL object store reads it and the page takes the new picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "images/outside/bitmap_editor_launch.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"

namespace {

class RoundTripHost : public TestStoreHost {
 public:
  PageAddresses AddressesOfPage(CorvelDoc* page) override { return page ? addresses : PageAddresses(); }
  void ExecuteFileMoves(const std::vector<FileMove>& moves) override { executed.push_back(moves); }
  void PictureAddressChanged(const CString& address) override { changedPictures.push_back(address); }
  PageAddresses addresses;
  std::vector<std::vector<FileMove>> executed;
  std::vector<CString> changedPictures;
};

class StorePage : public RoundTripPage {
 public:
  StorePage(CorvelURLObjectStore& store, CorvelDoc* page) : store_(store), page_(page) {}
  CString LocalPath() override { return {}; }
  bool WriteCopy(const CString&) override { return false; }
  void MarkPlaceholder(bool) override {}
  void WatchResponse(const CString& image, const CString& response, const CString& html) override {
    responseFile = response;
    store_.CreateKQResponseFile(page_, image, response, html);
  }
  CString responseFile;

 private:
  CorvelURLObjectStore& store_;
  CorvelDoc* page_;
};

class RoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUILLORY_REGISTRY_DIR", (folder_ / "registry").c_str(), 1);
    setenv("TMPDIR", folder_.path().c_str(), 1);
    host_.site.url = u"http://bakery.test/";
    host_.site.localRoot = WindowsPath(folder_ / "site") + u"\\";
    host_.addresses = {FileURL(folder_ / "site/page.htm"), FileURL(folder_ / "site") + u"/",
                       FileURL(folder_ / "site/page.htm")};
    // Answers with the line $FAKE_EDITOR_ANSWER into the file named by its
    // -qvresponsefile= argument.
    editor_ = folder_.Write("bin/editor", R"(#!/bin/sh
for a in "$@"; do case "$a" in -qvresponsefile=*) r="${a#-qvresponsefile=}";; esac; done
printf '%s\n' "$FAKE_EDITOR_ANSWER" >> "$r"
touch "$r.answered"
)");
    chmod(editor_.c_str(), 0755);
    store_ = std::make_unique<CorvelURLObjectStore>();
  }
  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("TMPDIR");
    unsetenv("FAKE_EDITOR_ANSWER");
  }

  void RunEditor(const std::string& answer, StorePage& page) {
    setenv("FAKE_EDITOR_ANSWER", answer.c_str(), 1);
    EXPECT_EQ(LaunchTindral(page, FileURL(folder_ / "site/images/old.gif"), WindowsPath(editor_), false), 1);
    std::string response;
    pl::ToNative(page.responseFile.View(), pl::PathLookup::kExisting, response);
    for (int i = 0; i < 200 && !std::filesystem::exists(response + ".answered"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_TRUE(std::filesystem::exists(response + ".answered"));
    std::filesystem::remove(response + ".answered");
    // As the program does when it is activated or idle.
    store_->CheckForChangedFiles();
  }

  SourceResources resources_;
  pl::ScratchFolder folder_{"round-trip"};
  RoundTripHost host_;
  std::string editor_;
  std::unique_ptr<CorvelURLObjectStore> store_;
  CorvelDoc* const page_ = reinterpret_cast<CorvelDoc*>(&host_);  // only compared, never used
};

TEST_F(RoundTripTest, ADoneAnswerMakesThePageTakeTheNewPicture) {
  folder_.Write("site/images/old.gif", "GIF89a");
  const std::string saved = folder_.Write("site/images/new.gif", "GIF89a");
  StorePage page(*store_, page_);
  RunEditor("x D \"" + saved + "\"", page);
  ASSERT_EQ(host_.changedPictures.size(), 1u);
  EXPECT_EQ(host_.changedPictures[0], FileURL(folder_ / "site/images/old.gif"));
  ASSERT_EQ(host_.executed.size(), 1u);
  ASSERT_EQ(host_.executed[0].size(), 1u);
  EXPECT_EQ(host_.executed[0][0].to, WindowsPath(saved));
}

TEST_F(RoundTripTest, ACancelAnswerChangesNothing) {
  folder_.Write("site/images/old.gif", "GIF89a");
  StorePage page(*store_, page_);
  RunEditor("x cancel", page);
  EXPECT_TRUE(host_.executed.empty());
  EXPECT_TRUE(host_.changedPictures.empty());
  // A finished session is dropped with its response file at the next purge.
  EXPECT_GT(store_->Purge(0), 0);
  std::string response;
  pl::ToNative(page.responseFile.View(), pl::PathLookup::kLexical, response);
  EXPECT_FALSE(std::filesystem::exists(response)) << "response file removed";
}

}  // namespace
