/*
 * Runs editing sessions against a real store, with response files in a scratch folder and a host
 * that records what the store asks of it. A test creates a session, writes the editor's line with
 * Respond and calls CheckForChangedFiles, which reads the response and passes on the moves. The
 * tests cover a finished edit with its transfer and purge, a table of status words, and animation
 * sessions, including one replaced while still held.
 */
#include "images/store/response_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"

namespace {

// A host that knows one page, keeps the temporary files and moves it is
// given, and notes what the editors' responses set off.
class ResponseHost : public TestStoreHost {
 public:
  PageAddresses AddressesOfPage(CorvelDoc* page) override { return page ? addresses : PageAddresses(); }
  void AddTempFile(const CString& path) override { temps.push_back(path); }
  // Notes the path and then lets the base class do its part, since the first test also expects the
  // file itself to be gone.
  void RemoveTempFile(const CString& path) override {
    removedTemps.push_back(path);
    TestStoreHost::RemoveTempFile(path);
  }
  void ExecuteFileMoves(const std::vector<FileMove>& moves) override { executed.push_back(moves); }
  void PictureAddressChanged(const CString& address) override { changedPictures.push_back(address); }
  void ReloadSelectedMovie(CorvelDoc* page) override { movieReloads.push_back(page); }

  PageAddresses addresses;
  std::vector<CString> temps, removedTemps, changedPictures;
  std::vector<std::vector<FileMove>> executed;
  std::vector<CorvelDoc*> movieReloads;
};

class ResponseFilesTest : public testing::Test {
 protected:
  // The site and page addresses have to be in place first, because a session copies the page's
  // addresses when it is created.
  void SetUp() override {
    host_.site.url = u"http://bakery.test/";
    host_.site.localRoot = WindowsPath(folder_ / "site") + u"\\";
    host_.site.transfer = true;
    host_.addresses = {FileURL(folder_ / "site/page.htm"), FileURL(folder_ / "site") + u"/",
                       FileURL(folder_ / "site/page.htm")};
    store_ = std::make_unique<CorvelURLObjectStore>();
  }

  // The editor's answer: one more line in the response file, with a size
  // of its own so that the file's stamp changes.
  void Respond(const std::string& response, const std::string& line) {
    // Static, so the number of spaces grows with every call in the program: 1, then 2, then 3.
    // Earlier lines stay in the file, which is why the last line has to win.
    static int salt = 0;
    std::string text = pl::ScratchFolder::Read(folder_ / response) + std::string(++salt, ' ') + "\n" + line + "\n";
    folder_.Write(response, text);
  }

  CorvelResponseFile* Session(const std::string& response) {
    CString key;
    PathToFileURL(WindowsPath(folder_ / response), key);
    // The pointer handed back is borrowed: the session's own reference remains until Close, and
    // after that the store's entry keeps the object until a purge.
    auto* object = static_cast<CorvelResponseFile*>(store_->ResolveAndGet(CString(), CString(), key));
    object->Release();  // the lookup's reference
    return object;
  }

  SourceResources resources_;
  ResponseHost host_;
  pl::ScratchFolder folder_;
  std::unique_ptr<CorvelURLObjectStore> store_;
  CorvelDoc* const page_ = reinterpret_cast<CorvelDoc*>(&host_);  // only compared, never used
};

TEST_F(ResponseFilesTest, ADoneResponseMovesThePictureAndSendsTheNewFileToItsSite) {
  const std::string response = folder_.Write("tlkq1.tmp", "");
  const std::string html = folder_.Write("site/page.htm.TMP", "<html></html>");
  folder_.Write("site/images/new.gif", "GIF89a");
  ASSERT_EQ(store_->CreateKQResponseFile(page_, u"images/old.gif", WindowsPath(response), WindowsPath(html)), 1);
  CorvelResponseFile* session = Session("tlkq1.tmp");
  EXPECT_EQ(session->GetKind(), kUrlObjectKQResponse);
  EXPECT_EQ(session->GetMimeType(), u"*/*");
  EXPECT_EQ(session->GetLocalPath(), WindowsPath(response));
  EXPECT_EQ(session->GetRefCount(), 1) << "the session's own reference";
  EXPECT_EQ(session->GetLaunchAddress(), FileURL(folder_ / "site/images/old.gif"));
  EXPECT_EQ(session->GetHtmlFile(), WindowsPath(html));
  ASSERT_EQ(host_.temps.size(), 1u);
  // Response files are no pictures.
  SIZE size;
  EXPECT_EQ(session->GetSize(&size), E_FAIL);
  EXPECT_EQ(session->ReservedOperation(1), E_FAIL);
  TestCanvas canvas(4, 4);
  EXPECT_EQ(session->Draw(&canvas.dc, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, FALSE), 1);
  // The file still has the stamp taken in the constructor, so the check finds nothing to read.
  EXPECT_FALSE(store_->CheckForChangedFiles()) << "no answer yet";

  // The first word is skipped; the d of "done" is what records the new address and closes the
  // session.
  Respond("tlkq1.tmp", "tindral done \"" + pl::ToUtf8(WindowsPath(folder_ / "site/images/new.gif").View()) + "\"");
  EXPECT_TRUE(store_->CheckForChangedFiles());
  ASSERT_EQ(host_.executed.size(), 1u);
  ASSERT_EQ(host_.executed[0].size(), 1u);
  const FileMove& move = host_.executed[0][0];
  EXPECT_EQ(move.from, WindowsPath(folder_ / "site/images/old.gif"));
  EXPECT_EQ(move.to, WindowsPath(folder_ / "site/images/new.gif"));
  EXPECT_EQ(move.pageLocalURL, host_.addresses.pageLocalURL);
  EXPECT_EQ(move.siteRootURL, host_.addresses.siteRootURL);
  ASSERT_EQ(host_.transferred.size(), 1u);
  EXPECT_EQ(host_.transferred[0], WindowsPath(folder_ / "site/images/new.gif")) << "the new file goes to the site";
  ASSERT_EQ(host_.changedPictures.size(), 1u);
  EXPECT_EQ(host_.changedPictures[0], FileURL(folder_ / "site/images/old.gif"));
  EXPECT_EQ(session->GetCurrentAddress(), FileURL(folder_ / "site/images/new.gif"));
  EXPECT_TRUE(session->IsClosed());
  // Closing gave up the last counted reference, yet the object is still in the store and can be
  // read here until Purge.
  EXPECT_EQ(session->GetRefCount(), 0);
  EXPECT_EQ(host_.removedTemps, std::vector<CString>{WindowsPath(html)});
  EXPECT_FALSE(std::filesystem::exists(html));

  // Closed, the session is purged with its response file.
  EXPECT_FALSE(store_->CheckForChangedFiles());
  const int held = store_->GetObjectCount();
  EXPECT_GT(store_->Purge(0), 0);
  EXPECT_EQ(store_->GetObjectCount(), held - 1);
  EXPECT_FALSE(std::filesystem::exists(response));
}

// Each case is a response line after the session started; the launch
// address was changed by an earlier update when `updated` is set.
TEST_F(ResponseFilesTest, ResponsesCancelUpdateOrAreIgnoredAsTheirStatusWordSays) {
  // The picture named in the responses. It is never created, as only the addresses matter here.
  const std::string other = pl::ToUtf8(WindowsPath(folder_ / "site/images/other.gif").View());
  struct Case {
    const char* name;
    bool updated;
    std::string line;
    bool closed;
    const char* current;  // file under site/images after the check
    // Moves passed on by the last check alone: a cancel after an update gives 1, the move back to
    // old.gif.
    size_t moves;
  } cases[] = {
      {"update", false, "kq update \"" + other + "\"", false, "other.gif", 1},
      {"cancel after update", true, "kq cancel \"" + other + "\"", true, "old.gif", 1},
      {"two-word cancel", true, "kq Cancel", true, "old.gif", 1},
      {"two-word error", true, "kq error", false, "other.gif", 0},
      {"unknown status", false, "kq zzz \"" + other + "\"", false, "old.gif", 0},
      {"blank line", false, "   ", false, "old.gif", 0},
      {"oversized file", false, std::string(70000, 'x') + "\nkq update \"" + other + "\"", false, "old.gif", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case has a response file of its own, so one session never reads another's answer. The
    // oversized case writes over 70000 bytes, beyond the limit of 65536, so its valid last line is
    // not read.
    const std::string response = "tlkq-case" + std::to_string(++n) + ".tmp";
    folder_.Write(response, "");
    store_->CreateKQResponseFile(page_, u"images/old.gif", WindowsPath(folder_ / response), CString());
    CorvelResponseFile* session = Session(response);
    // The earlier update makes other.gif current, so that a cancel has something to undo and the
    // ignored error shows that other.gif stays.
    if (c.updated) {
      Respond(response, "kq update \"" + other + "\"");
      store_->CheckForChangedFiles();
    }
    // Drops the move of the earlier update, which would otherwise be found at index 0 below.
    host_.executed.clear();
    Respond(response, c.line);
    store_->CheckForChangedFiles();
    EXPECT_EQ(session->IsClosed(), c.closed) << c.name;
    EXPECT_EQ(session->GetCurrentAddress(), FileURL(folder_ / (std::string("site/images/") + c.current))) << c.name;
    EXPECT_EQ(host_.executed.empty() ? 0u : host_.executed[0].size(), c.moves) << c.name;
    if (!c.closed) session->Close();
  }
}

TEST_F(ResponseFilesTest, AnimationResponsesReloadTheMovieAndAReplacedSessionLivesWhileHeld) {
  const std::string response = folder_.Write("tlvr1.tmp", "");
  store_->CreateVyrelResponseFile(page_, u"movie.swf", WindowsPath(response), CString());
  CorvelResponseFile* first = Session("tlvr1.tmp");
  EXPECT_EQ(first->GetKind(), kUrlObjectVyrelResponse);
  host_.movieReloads.clear();
  Respond("tlvr1.tmp", "vyrel update \"" + pl::ToUtf8(WindowsPath(folder_ / "site/movie2.swf").View()) + "\"");
  EXPECT_TRUE(store_->CheckForChangedFiles());
  EXPECT_EQ(host_.movieReloads, std::vector<CorvelDoc*>{page_});
  EXPECT_TRUE(host_.executed.empty()) << "an animation response moves nothing";
  EXPECT_TRUE(host_.transferred.empty());

  // A new session over the same response file replaces the entry; the old
  // object stays usable until nobody holds it.
  store_->CreateVyrelResponseFile(page_, u"movie.swf", WindowsPath(response), CString());
  CorvelResponseFile* second = Session("tlvr1.tmp");
  EXPECT_NE(second, first);
  // The store has let go of the first object, and the session's own reference is what keeps it
  // alive.
  EXPECT_EQ(first->GetRefCount(), 1);
  // This releases the last reference to the first object, so the test does not use it afterwards.
  first->Close();
  second->Close();
  const int held = store_->GetObjectCount();
  store_->Purge(0);
  // Taken after both sessions closed, the count falls by one: the second session's entry, as the
  // first had left the store already.
  EXPECT_EQ(store_->GetObjectCount(), held - 1);
}

}  // namespace
