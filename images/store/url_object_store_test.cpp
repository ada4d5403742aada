/*
 * Exercises the store through its public calls: how sources become keys and shared objects, how
 * references decide what a purge may free, how changed files are picked up, and how remote
 * pictures arrive through a downloaded copy. Pictures are written into a scratch folder in
 * different sizes, so that a width tells which file, or which state of it, an object holds.
 * TestStoreHost stands in for the program: tests move its clocks, describe its site, and read back
 * the idle handlers and transfers it recorded.
 */
#include "images/store/url_object_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "images/store/local_copies.h"
#include "images/store/store_test_support.h"

namespace {

constexpr COLORREF kSilverKey = 0xC0C0C0;

class URLObjectStoreTest : public testing::Test {
 protected:
  // The store is made once the members below exist and ended before they go, since it looks up
  // bitmaps when made and may call the host when destroyed.
  void SetUp() override { store_ = std::make_unique<CorvelURLObjectStore>(); }
  void TearDown() override { store_.reset(); }

  // Each call takes one more reference. Tests that do not depend on counts may leave it, as the
  // store deletes its objects when it ends.
  StoredURLObject* Get(const CString& documentURL, const CString& src) {
    return store_->ResolveAndGet(documentURL, CString(), src);
  }

  SourceResources resources_;
  TestStoreHost host_;
  pl::ScratchFolder folder_;
  std::unique_ptr<CorvelURLObjectStore> store_;
};

TEST_F(URLObjectStoreTest, BuiltInPicturesAreMadeAtStartAndNamedByNumberColourOrName) {
  const int startObjects = store_->GetObjectCount();
  EXPECT_EQ(startObjects, 51);
  StoredURLObject* applet = Get(CString(), u"tlres:6102");
  EXPECT_EQ(applet, store_->GetResourceImage(6102, RGB(1, 2, 3))) << "the start-up object, whatever colour";
  // One reference from the store's start, one from Get and one from GetResourceImage; both lookups
  // arrive at the same key.
  EXPECT_EQ(applet->GetRefCount(), 3);
  EXPECT_EQ(applet->GetKind(), kUrlObjectBuiltIn);
  // Red, the colour given at the start; RGB(1, 2, 3) from the later lookup has no effect.
  EXPECT_EQ(applet->GetTransparentColor(), 0x0000FFu);
  EXPECT_TRUE(applet->GetFlags() & kUrlObjectHasTransparency) << "the key colour is in the picture";
  EXPECT_EQ(applet->GetSize().cx, 18);

  // The colour in the address is written red first, so #FF0000 is the COLORREF 0x0000FF. The
  // longer address is a key of its own, hence a second object although the colour is the same.
  StoredURLObject* keyed = Get(CString(), u"tlres:6102/#FF0000");
  EXPECT_NE(keyed, applet);
  EXPECT_EQ(keyed->GetURL(), u"tlres:6102/#FF0000");
  EXPECT_EQ(keyed->GetTransparentColor(), 0x0000FFu);
  EXPECT_EQ(Get(CString(), u"tlres:6102/#FF0000"), keyed);

  // The name is matched without regard to case, and the object answers with the number form of its
  // address.
  for (const char16_t* name : {u"qvres://FILEICON_IMG_SMALL.GIF", u"qvres://fileicon_img_small.gif"}) {
    StoredURLObject* icon = Get(CString(), name);
    EXPECT_EQ(icon->GetURL(), u"tlres:6195");
    EXPECT_EQ(icon->GetSize().cx, 16);
    EXPECT_FALSE(icon->GetFlags() & kUrlObjectLoadFailed);
  }
  EXPECT_EQ(store_->GetResourceImage(9999, 0), nullptr) << "no such bitmap";
  // Three new entries: the address with a colour and the two spellings of the icon name, each a
  // key of its own. The lookup of 9999 left none.
  EXPECT_EQ(store_->GetObjectCount(), startObjects + 3);
}

// Buttons and picture controls hold the pictures they are given; the store
// hands its reference back once they have them.
class RecordingButton : public ButtonImageTarget, public PictureTarget {
 public:
  // The references added here must be in place on return, because the store releases its own
  // straight after the call.
  int SetImages(CorvelURLObject* normal, CorvelURLObject* pressed, CorvelURLObject* hot,
                CorvelURLObject* disabled) override {
    images = {normal, pressed, hot, disabled};
    for (CorvelURLObject* image : images)
      if (image) image->AddRef();
    return 7;
  }
  int SetImage(CorvelURLObject* image) override {
    images = {image};
    if (image) image->AddRef();
    return 5;
  }
  std::vector<CorvelURLObject*> images;
};

TEST_F(URLObjectStoreTest, ButtonsAndControlsGetBuiltInPicturesByNumber) {
  RecordingButton button;
  EXPECT_EQ(store_->SetButtonImages(&button, 6248, 0, 9999, kSilverKey), 7);
  ASSERT_EQ(button.images.size(), 4u);
  EXPECT_EQ(button.images[0], store_->GetResourceImage(6248, kSilverKey));
  EXPECT_EQ(button.images[1], nullptr) << "no number";
  EXPECT_EQ(button.images[2], nullptr) << "no such bitmap";
  EXPECT_EQ(button.images[3], nullptr) << "no disabled picture";
  EXPECT_EQ(store_->GetResourceImage(6248, kSilverKey)->GetRefCount(), 4) << "the store's, the button's and two here";

  EXPECT_EQ(store_->SetResourceBitmapImage(&button, 6195, kSilverKey), 5);
  ASSERT_EQ(button.images.size(), 1u);
  EXPECT_EQ(static_cast<StoredURLObject*>(button.images[0])->GetURL(), u"tlres:6195");
  // 6195 is not among the pictures made at the start, so the button's reference is the only one
  // left.
  EXPECT_EQ(static_cast<StoredURLObject*>(button.images[0])->GetRefCount(), 1);
  // The target answers 5, but this call answers 1 whatever happened, and the missing bitmap clears
  // the picture.
  EXPECT_EQ(store_->SetControlImage(&button, 9999, kSilverKey), 1);
  EXPECT_EQ(button.images[0], nullptr);
}

TEST_F(URLObjectStoreTest, AnEmptySourceIsTheBrokenObjectOfTheEmptyKey) {
  StoredURLObject* empty = Get(FileURL(folder_ / "page.htm"), CString());
  EXPECT_EQ(empty->GetURL(), u"");
  EXPECT_TRUE(empty->GetFlags() & kUrlObjectLoadFailed);
  EXPECT_EQ(empty->GetKind(), kUrlObjectOther);
  SIZE size;
  // GetSize answers 1 for a broken object and fills in the size of the fallback; a loaded picture
  // answers 0.
  EXPECT_EQ(empty->GetSize(&size), 1);
  EXPECT_EQ(size.cx, 32);
  EXPECT_EQ(size.cy, 32);
  store_->GetImageDimensions(&size, CString(), CString(), CString(), false, false);
  EXPECT_EQ(size.cx, -1);
  EXPECT_EQ(size.cy, -1);
  store_->GetImageDimensions(&size, CString(), CString(), CString(), false, true);
  EXPECT_EQ(size.cx, 32);
  // The document plays no part in the key of an empty source, so a lookup without one finds the
  // same object.
  EXPECT_EQ(Get(CString(), CString()), empty);

  // Content that is no picture, and a missing file, are broken too.
  folder_.Write("notes.txt", "not a picture");
  for (const char* name : {"notes.txt", "missing.png"}) {
    StoredURLObject* broken = Get(FileURL(folder_ / "page.htm"), CString(name));
    EXPECT_TRUE(broken->GetFlags() & kUrlObjectLoadFailed) << name;
    EXPECT_FALSE(broken->HoldsPicture()) << name;
    EXPECT_EQ(broken->GetMimeType(), CString(u"*/*"));
  }
}

TEST_F(URLObjectStoreTest, RelativeSourcesAreKeyedByAddressRootedOnesAsWritten) {
  // The same relative path in two folders: widths 7 and 9 tell the files apart.
  WritePng(folder_, "one/images/a.png", 7, 5, Qt::blue);
  WritePng(folder_, "two/images/a.png", 9, 3, Qt::green);
  const CString pageOne = FileURL(folder_ / "one/page.htm");
  const CString pageTwo = FileURL(folder_ / "two/page.htm");
  StoredURLObject* one = Get(pageOne, u"images/a.png");
  StoredURLObject* two = Get(pageTwo, u"images/a.png");
  ASSERT_NE(one, two);
  EXPECT_EQ(one->GetURL(), FileURL(folder_ / "one/images/a.png"));
  EXPECT_EQ(one->GetLocalPath(), WindowsPath(folder_ / "one/images/a.png"));
  EXPECT_EQ(one->GetSize().cx, 7);
  EXPECT_EQ(two->GetSize().cx, 9);
  EXPECT_EQ(one->GetMimeType(), CString(u"image/png"));
  EXPECT_EQ(one->GetKind(), kUrlObjectPng);
  ULONGLONG bytes = 0;
  EXPECT_EQ(one->GetFileSize(&bytes), S_OK);
  EXPECT_EQ(bytes, std::filesystem::file_size(folder_ / "one/images/a.png"));
  // The leading ./ is resolved away before the key is formed.
  EXPECT_EQ(Get(pageOne, u"./images/a.png"), one);
  EXPECT_EQ(store_->IsLoaded(pageOne, CString(), u"images/a.png"), 1);
  EXPECT_EQ(store_->IsLoaded(pageOne, CString(), u"images/b.png"), 0);

  // A site-rooted reference: one object for every page that writes it,
  // with the local file of the first lookup, read through the site.
  host_.site.url = u"http://bakery.test/";
  host_.site.localRoot = WindowsPath(folder_ / "one") + u"\\";
  StoredURLObject* rooted = Get(FileURL(folder_ / "one/news/page.htm"), u"/images/a.png");
  EXPECT_EQ(rooted->GetURL(), u"/images/a.png");
  EXPECT_EQ(rooted->GetLocalPath(), WindowsPath(folder_ / "one/images/a.png"));
  EXPECT_EQ(rooted->GetSize().cx, 7);
  // Page two lies outside the site's folder and has an images/a.png beside it, yet the key as
  // written is found and its own local file is not considered.
  EXPECT_EQ(Get(pageTwo, u"/images/a.png"), rooted);
}

TEST_F(URLObjectStoreTest, AReleasedObjectIsFoundAgainUntilAPurgeAndAChangedFileReloadsOnLookup) {
  const std::string file = WritePng(folder_, "a.png", 4, 4, Qt::red);
  const CString page = FileURL(folder_ / "page.htm");
  StoredURLObject* picture = Get(page, u"a.png");
  // The count reaches 0, but the store still owns the object, so the pointer stays usable until
  // the purge.
  EXPECT_EQ(picture->Release(), 0);
  WritePng(folder_, "a.png", 6, 6, Qt::red);
  // Within ten seconds of the last check the file is not looked at.
  host_.tick += 5000;
  EXPECT_EQ(Get(page, u"a.png"), picture);
  EXPECT_EQ(picture->GetSize().cx, 4) << "not reloaded";
  picture->Release();
  // Now 15000 milliseconds have passed since the load, more than ten seconds, so the lookup
  // compares the stamp and reads the 6 x 6 file.
  host_.tick += 10000;
  EXPECT_EQ(Get(page, u"a.png"), picture);
  EXPECT_EQ(picture->GetSize().cx, 6) << "reloaded once the stamp was checked";
  picture->Release();

  const int held = store_->GetObjectCount();
  // Asked before the purge, which deletes the object.
  EXPECT_EQ(picture->GetDepth(), 24);
  // 6 * 6 pixels of 24 bits are 108 bytes; with the 51 added to them the estimate is 159.
  EXPECT_EQ(store_->Purge(0), 6 * 6 * 24 / 8 + 51);
  EXPECT_EQ(store_->GetObjectCount(), held - 1);
  EXPECT_EQ(store_->IsLoaded(page, CString(), u"a.png"), 0);
  (void)file;
}

TEST_F(URLObjectStoreTest, PurgesAreScheduledOnceAndRunInIdleTime) {
  for (const char* name : {"a.png", "b.png", "c.png"}) WritePng(folder_, name, 2, 2, Qt::gray);
  const CString page = FileURL(folder_ / "page.htm");
  for (const char* name : {"a.png", "b.png", "c.png"}) Get(page, CString(name))->Release();
  const int held = store_->GetObjectCount();

  // Without idle time nothing is noted, so a later request still queues.
  host_.refuseIdle = true;
  EXPECT_EQ(store_->SchedulePurge(kPurgeWhenIdle), 0);
  EXPECT_FALSE(store_->IsPurgeScheduled());
  host_.refuseIdle = false;

  EXPECT_EQ(store_->SchedulePurge(kPurgeWhenIdle | kPurgeOneObject), 0);
  host_.now += 30;
  // This request adds no handler. Had its flags replaced the first ones, the next pass would free
  // all three objects at once.
  EXPECT_EQ(store_->SchedulePurge(kPurgeWhenIdle), 0);
  ASSERT_EQ(host_.idle.size(), 1u) << "one idle handler";
  EXPECT_EQ(host_.idle[0].handler, store_.get());
  EXPECT_EQ(host_.idle[0].priority, kPurgeIdlePriority);
  // The first call's flags stand: one object per idle pass.
  EXPECT_TRUE(store_->OnIdle(0));
  EXPECT_EQ(store_->GetObjectCount(), held - 1);
  // A pass answers TRUE as long as it freed something; the fourth finds nothing, removes the
  // handler and answers FALSE.
  EXPECT_TRUE(store_->OnIdle(1));
  EXPECT_TRUE(store_->OnIdle(2));
  EXPECT_EQ(store_->GetObjectCount(), held - 3);
  EXPECT_FALSE(store_->OnIdle(3)) << "nothing left to free";
  EXPECT_EQ(host_.removed.size(), 1u);
  EXPECT_FALSE(store_->IsPurgeScheduled());
  EXPECT_EQ(store_->GetObjectCount(), 51) << "the built-in pictures stay";

  for (const char* name : {"a.png", "b.png"}) Get(page, CString(name))->Release();
  // 2 * 2 pixels of 24 bits are 12 bytes, so one object counts 63; freeing both would give 126.
  EXPECT_EQ(store_->SchedulePurge(kPurgeNow | kPurgeOneObject), 2 * 2 * 24 / 8 + 51);
  EXPECT_EQ(store_->GetObjectCount(), 52) << "at most one freed";
  EXPECT_EQ(store_->SchedulePurge(kPurgeNow), 2 * 2 * 24 / 8 + 51);
  EXPECT_EQ(host_.idle.size(), 1u);
}

TEST_F(URLObjectStoreTest, ChangedFilesOfHeldPicturesReloadAndGoToTheirSite) {
  WritePng(folder_, "site/a.png", 3, 3, Qt::red);
  WritePng(folder_, "site/b.png", 3, 3, Qt::red);
  host_.site.url = u"http://bakery.test/";
  host_.site.localRoot = WindowsPath(folder_ / "site") + u"\\";
  host_.site.transfer = true;
  const CString page = FileURL(folder_ / "site/page.htm");
  StoredURLObject* a = Get(page, u"a.png");
  Get(page, u"b.png")->Release();  // nobody holds b
  EXPECT_FALSE(store_->CheckForChangedFiles());

  // Stamps are in seconds: the edit must look different by its size.
  WritePng(folder_, "site/a.png", 8, 5, Qt::red);
  // b changes as well, but the check skips objects without a reference, so only a is sent.
  WritePng(folder_, "site/b.png", 8, 5, Qt::red);
  EXPECT_TRUE(store_->CheckForChangedFiles());
  EXPECT_EQ(a->GetSize().cx, 8);
  ASSERT_EQ(host_.transferred.size(), 1u);
  EXPECT_EQ(host_.transferred[0], WindowsPath(folder_ / "site/a.png"));
  // The reload took over the new state of the file, so the same change is not reported twice.
  EXPECT_FALSE(store_->CheckForChangedFiles());

  // A picture whose file could not be read is read once it can.
  StoredURLObject* later = Get(page, u"later.png");
  EXPECT_TRUE(later->GetFlags() & kUrlObjectLoadFailed);
  WritePng(folder_, "site/later.png", 2, 2, Qt::red);
  EXPECT_TRUE(store_->CheckForChangedFiles());
  EXPECT_FALSE(later->GetFlags() & kUrlObjectLoadFailed);
  EXPECT_EQ(later->GetSize().cx, 2);
}

// Every holder sees an object through the same operations: queries, the
// reserved operations, and a stale mark that a reload clears.
TEST_F(URLObjectStoreTest, ObjectsAnswerThroughTheirOperationList) {
  const std::string file = WritePng(folder_, "q.png", 3, 2, Qt::red);
  CorvelURLObject* object = Get(FileURL(folder_ / "page.htm"), u"q.png");
  CString text;
  object->GetURL(&text);
  EXPECT_EQ(text, FileURL(file));
  object->GetLocalPath(&text);
  EXPECT_EQ(text, WindowsPath(file));
  object->GetMimeType(&text);
  EXPECT_EQ(text, u"image/png");
  ULONGLONG size = 0;
  EXPECT_EQ(object->GetFileSize(&size), S_OK);
  EXPECT_EQ(size, std::filesystem::file_size(file));
  EXPECT_EQ(object->ReservedOperation(7), E_FAIL);
  EXPECT_EQ(object->ReservedOperation(1, 2, 3, 4), E_FAIL);
  SIZE picture;
  EXPECT_EQ(object->GetSize(&picture), 0);
  EXPECT_EQ(picture.cx, 3);
  // The mark is separate from the file check: NeedsReload and Reload(0) go by the file and find
  // nothing to do, while Reload(1) reads regardless and clears the mark.
  object->MarkStale();
  EXPECT_TRUE(object->GetFlags() & kUrlObjectStale);
  EXPECT_FALSE(object->NeedsReload(0)) << "the file is as it was read";
  EXPECT_EQ(object->Reload(0), 1);
  EXPECT_EQ(object->Reload(1), 0);
  EXPECT_FALSE(object->GetFlags() & kUrlObjectStale);

  CorvelURLObject* broken = Get(FileURL(folder_ / "page.htm"), u"none.png");
  EXPECT_EQ(broken->GetFileSize(&size), E_FAIL);
  EXPECT_EQ(size, static_cast<ULONGLONG>(-1));
  EXPECT_EQ(broken->GetSize(&picture), 1);
  EXPECT_EQ(picture.cx, 32);
  broken->GetMimeType(&text);
  EXPECT_EQ(text, u"*/*");
  object->Release();
  broken->Release();
}

// On a display of 256 colours pictures are mapped to the halftone palette.
TEST_F(URLObjectStoreTest, PicturesLoadIntoTheHalftonePaletteOnA256ColourDisplay) {
  struct Case {
    int bitsPerPixel;
    const char* name;
    // At 8 bits 100, 150 and 200 become 102, 153 and 204, the nearest multiples of 51, which are
    // the steps of the palette's colours.
    COLORREF drawn;
  } cases[] = {{32, "true.png", RGB(100, 150, 200)}, {8, "mapped.png", RGB(102, 153, 204)}};
  for (const Case& c : cases) {
    // Set before the lookup, because the mapping happens while the picture loads. Each case has
    // its own file name, since a known key would hand back the object loaded before.
    host_.bitsPerPixel = c.bitsPerPixel;
    WritePng(folder_, c.name, 4, 4, QColor(100, 150, 200));
    StoredURLObject* picture = Get(FileURL(folder_ / "page.htm"), CString(c.name));
    TestCanvas canvas(4, 4);
    picture->DrawPart(&canvas.dc, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4});
    EXPECT_EQ(canvas.At(1, 1), c.drawn) << c.bitsPerPixel;
    picture->Release();
  }
}

// Pictures whose local file is missing are read from a downloaded copy.
class FileCopyFetcher : public UrlFetcher {
 public:
  FetchResult Fetch(const CString& address, const CString& path) override {
    asked.push_back(address);
    if (source.empty()) return FetchResult::kNotOpened;
    // Without overwrite_existing the copy would throw if a file already stood at path.
    std::filesystem::copy_file(source, NativeOf(path), std::filesystem::copy_options::overwrite_existing);
    return FetchResult::kComplete;
  }
  // The store's path is in Windows form, while std::filesystem needs the system's own.
  static std::string NativeOf(const CString& path) {
    std::string native;
    pl::ToNative(path.View(), pl::PathLookup::kLexical, native);
    return native;
  }
  std::string source;
  std::vector<CString> asked;
};

TEST_F(URLObjectStoreTest, RemotePicturesLoadFromDownloadedCopies) {
  // The cache folder and the fetcher are set outside the store, and fetcher lives on this
  // function's stack, so both are reset at the end to keep later loads from using them.
  SetUrlCacheFolder(WindowsPath(folder_ / "cache") + u"\\");
  FileCopyFetcher fetcher;
  SetUrlFetcher(&fetcher);
  fetcher.source = WritePng(folder_, "remote.png", 5, 4, Qt::darkGreen);
  StoredURLObject* remote = Get(FileURL(folder_ / "page.htm"), u"http://pictures.test/remote.png");
  EXPECT_EQ(remote->GetURL(), u"http://pictures.test/remote.png");
  ASSERT_EQ(fetcher.asked.size(), 1u);
  EXPECT_EQ(fetcher.asked[0], u"http://pictures.test/remote.png");
  EXPECT_TRUE(remote->WasDownloaded());
  EXPECT_EQ(remote->GetSize().cx, 5);
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "cache")) << "the copy went with its lock";

  fetcher.source.clear();
  StoredURLObject* unreachable = Get(CString(), u"http://pictures.test/none.png");
  EXPECT_TRUE(unreachable->GetFlags() & kUrlObjectLoadFailed);
  SetUrlFetcher(nullptr);
  SetUrlCacheFolder(CString());
}

}  // namespace
