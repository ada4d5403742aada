// Files dropped on a real view of a page in a scratch copy of the sample
// site: the file lists are real WM_DROPFILES handles and OLE file lists,
// the files real files in the site.
#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/drop/drop_services_double.h"
#include "engine/view/drop/dropped_file_kinds.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "platform/base/system/global_memory.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/system/message_box.h"

namespace {

// The one paragraph gives the tests a known word, Start, to find, place the caret in and measure
// insertions against.
constexpr const char* kDropPage = "<html><head><title>Drop</title></head><body><p>Start here</p></body></html>";

// Depth-first search of the parsed runs below the given one, which must not be null. It compares
// the attribute as the parser read it, so escaping in the page's markup plays no part, and stops
// at the first match.
bool HoldsEmbedOf(Run* run, const CString& source) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == TAG_EMBED && CString(child->GetAttribute(ATTR_SRC, u"", false)) == source)
      return true;
    if (child->IsContainer() && HoldsEmbedOf(child, source)) return true;
  }
  return false;
}

// Fixture for drops on an open page. A test opens the page, makes files, calls Drop and then looks
// at the page body, the recorded script commands or the message boxes. Its store is registered in
// the constructor and unregistered in the destructor body, which runs before the members are
// destroyed, so the registered pointer does not outlive the store.
class DroppedFilesTest : public ViewWindowTest {
 protected:
  DroppedFilesTest() { SetURLObjectStore(&store_); }
  ~DroppedFilesTest() override { SetURLObjectStore(nullptr); }

  // The caret goes to offset 5, just past the five letters of Start, so an insertion at offset 0
  // can be told from one at the caret. Returns null when the page did not open; each test asserts
  // on that before dropping anything.
  CorvelView* OpenDropPage() {
    WritePage("drop.html", kDropPage);
    CorvelView* view = Open("drop.html");
    if (view) {
      EXPECT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetRootRun(), u"Start"), 5}));
    }
    return view;
  }
  std::string Make(const std::string& name, const std::string& bytes = "x") {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before a drop can read it.
    std::ofstream(SitePath(name), std::ios::binary) << bytes;
    return SitePath(name);
  }
  // A WM_DROPFILES handle of the native paths, dropped at the client point.
  static HDROP Handle(const std::vector<std::string>& paths, POINT at = {4, 4}) {
    std::u16string names;
    // Each path ends in a null and the list in one more: two files a and b become a, null, b,
    // null, null. An empty list is a single null.
    for (const std::string& path : paths) names += pl::FromNative(path) + u'\0';
    names += u'\0';
    // The first field is the offset of the names, which start right behind the header. FALSE marks
    // the point as client coordinates, TRUE the names as UTF-16, which is why the sizes below
    // count two bytes a character.
    DROPFILES header{sizeof(DROPFILES), at, FALSE, TRUE};
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof header + names.size() * 2);
    // A movable block has no fixed address until it is locked, hence the lock around the two
    // copies.
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + sizeof header, names.data(), names.size() * 2);
    GlobalUnlock(block);
    // The block is not freed here: by the WM_DROPFILES convention the receiving window releases
    // the handle.
    return reinterpret_cast<HDROP>(block);
  }
  void Drop(CorvelView* view, const std::vector<std::string>& paths) {
    // SendMessage returns after the view has handled the drop; pumping then lets work it left in
    // the queue finish before the test checks anything.
    view->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(Handle(paths)), 0);
    PumpUntilIdle();
  }
  // The box of the key was the last one shown.
  bool Showed(const char16_t* key) {
    CString text;
    GetLocalizedString(text, key);
    // The count must have grown since the last call, so an older box with the same text does not
    // pass for a new one.
    const bool shown = boxes_.Shown().size() > boxesSeen_ && boxes_.Shown().back().text == text.View();
    // Updated on failure too: each call uses up the boxes shown so far, and a second call after
    // the same drop returns false.
    boxesSeen_ = boxes_.Shown().size();
    return shown;
  }
  size_t boxesSeen_ = 0;

  DropServicesDouble drops_;
  pl::ScriptedMessageBoxes boxes_;
  TestStoreHost storeHost_;
  // Declared after its host, so it is destroyed before it.
  CorvelURLObjectStore store_;
};

TEST_F(DroppedFilesTest, DocumentsFoldersAndLinksByKindAndPreference) {
  CorvelView* view = OpenDropPage();
  ASSERT_NE(view, nullptr);
  const std::string untouched = Body();
  Drop(view, {Make("a.doc"), Make("b.doc")});
  EXPECT_TRUE(Showed(u"drag and drop/multipleFilesError"));
  // A folder of a linked kind that is no archive.
  std::filesystem::create_directory(SitePath("Tools.exe"));
  Drop(view, {SitePath("Tools.exe")});
  EXPECT_TRUE(Showed(u"dragdrop/folderError"));
  Drop(view, {SitePath("missing.doc")});
  EXPECT_TRUE(Showed(u"workspace error handling/file not found"));
  // None of the three refused drops may have changed the page or reached a script command.
  EXPECT_EQ(Body(), untouched);
  EXPECT_TRUE(drops_.commands.empty());

  // A zip archive the system shows as a folder is linked all the same.
  std::filesystem::create_directory(SitePath("Archive.Zip"));
  Drop(view, {SitePath("Archive.Zip")});
  // The link text is the file name without its extension, while the address keeps the full name.
  EXPECT_NE(Body().find(">Archive</a>"), std::string::npos) << Body();
  EXPECT_NE(Body().find("Archive.Zip\""), std::string::npos) << "the address keeps the file's case";

  double_.SetString(u"General Preferences", u"Drop Office Action", u"link");
  Drop(view, {Make("report.final.doc")});
  // The text is cut at the first dot, not the last: report.final.doc gives report.
  EXPECT_NE(Body().find(">report</a>"), std::string::npos) << Body();
  EXPECT_TRUE(drops_.commands.empty());
}

TEST_F(DroppedFilesTest, OfficeAndOtherDocumentsGoToTheScriptCommands) {
  CorvelView* view = OpenDropPage();
  ASSERT_NE(view, nullptr);
  const std::string untouched = Body();
  double_.SetString(u"General Preferences", u"Drop Office Action", u"content");
  const std::string slides = Make("Slides.PPT");
  Drop(view, {slides});
  // Asserted rather than expected, because the next line indexes the list.
  ASSERT_EQ(drops_.commands.size(), 1u);
  const DropServicesDouble::Command& prompt = drops_.commands[0];
  EXPECT_EQ(prompt.name, u"DropOffice");
  ASSERT_EQ(prompt.args.size(), 4u);
  EXPECT_EQ(std::u16string(prompt.args[0].value.text.View()), pl::FromNative(slides));
  // The recorder notes whether an argument came inside an array: the second did, the third and
  // fourth are plain flags.
  EXPECT_TRUE(prompt.args[1].inArray && prompt.args[1].value.flag);
  EXPECT_TRUE(!prompt.args[2].inArray && prompt.args[2].value.flag && prompt.args[3].value.flag);

  // Emptied so that the next drop's commands count from 0; the prompt reference above is not valid
  // after this.
  drops_.commands.clear();
  // The answer the double gives to SkellionOptions; it must come back as the last argument of
  // InsertSkellion.
  drops_.skellionOptions = u"pdf";
  Drop(view, {Make("notes.txt")});
  ASSERT_EQ(drops_.commands.size(), 2u);
  EXPECT_EQ(drops_.commands[0].name, u"SkellionOptions");
  EXPECT_EQ(drops_.commands[0].args[1].value.kind, DropScriptValue::kText);
  const DropServicesDouble::Command& insert = drops_.commands[1];
  EXPECT_EQ(insert.name, u"InsertSkellion");
  ASSERT_EQ(insert.args.size(), 3u);
  // Searching backwards from position 0 can match only there, so this tests for a prefix.
  EXPECT_EQ(std::u16string(insert.args[0].value.text.View()).rfind(u"file:///", 0), 0u);
  EXPECT_TRUE(insert.args[1].inArray && insert.args[1].value.kind == DropScriptValue::kNull);
  EXPECT_EQ(insert.args[2].value.text, u"pdf");
  EXPECT_EQ(Body(), untouched);
}

TEST_F(DroppedFilesTest, ImagesAndMediaGoInAtTheDropPointKeepingTheirCase) {
  CorvelView* view = OpenDropPage();
  ASSERT_NE(view, nullptr);
  // Offset 0 of Start, while the caret stands at offset 5, so an image before the word shows that
  // the drop point was used.
  drops_.dropAt = RunPos{FindText(doc_->GetRootRun(), u"Start"), 0};
  // A real picture of unequal sides, so that the width and height expected below, 40 and 30,
  // cannot be swapped unnoticed.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(Qt::red));
  ASSERT_TRUE(picture.save(QString::fromStdString(SitePath("Pictures.PNG")), "PNG"));
  Drop(view, {SitePath("Pictures.PNG")});
  ASSERT_EQ(drops_.caretPoints.size(), 1u);
  const std::string body = Body();
  const size_t image = body.find("<img");
  ASSERT_NE(image, std::string::npos) << body;
  EXPECT_LT(image, body.find("Start")) << "at the dropped point, not the old caret";
  EXPECT_NE(body.find("Pictures.PNG\"", image), std::string::npos) << body;
  EXPECT_NE(body.find("width=\"40\"", image), std::string::npos) << body;
  EXPECT_NE(body.find("height=\"30\"", image), std::string::npos) << body;

  // Video markup for a movie of a player; one no player takes adds nothing.
  Drop(view, {Make("Clip One.MOV")});
  EXPECT_NE(Body().find("Clip%20One.MOV"), std::string::npos) << Body();
  const std::string before = Body();
  Drop(view, {Make("clip.m4v")});
  EXPECT_EQ(Body(), before);

  // The parsed movie markup gives back the file's own address.
  const std::string odd = Make("say \"hi\" <now>.swf");
  Drop(view, {odd});
  const CString expected = ServiceLocalPathToURI(CString(pl::FromNative(odd)));
  EXPECT_TRUE(HoldsEmbedOf(doc_->GetRootRun(), expected)) << Body();
}

TEST_F(DroppedFilesTest, AStopKeepsWhatWentInBeforeIt) {
  CorvelView* view = OpenDropPage();
  ASSERT_NE(view, nullptr);
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(QColor(Qt::blue));
  ASSERT_TRUE(picture.save(QString::fromStdString(SitePath("first.png")), "PNG"));
  // The picture comes first in the list and goes in; the document then stops the drop, since
  // several files are being dropped.
  Drop(view, {SitePath("first.png"), Make("second.doc")});
  EXPECT_TRUE(Showed(u"drag and drop/multipleFilesError"));
  EXPECT_NE(Body().find("first.png"), std::string::npos) << Body();
  EXPECT_EQ(Body().find("second"), std::string::npos) << Body();
}

// Mixed-case names must match as lower case does, and a bare .mov, an extension with no file name,
// is no video.
TEST(DroppedFileKinds, ExtensionsAreFoundInALowerCaseCopy) {
  const struct {
    const char16_t* path;
    bool video;
    bool movie;
    bool alwaysLink;
  } cases[] = {
      {u"C:\\Clips\\A.MOV", true, false, false},
      {u"C:\\a.Swf", false, true, false},
      {u"C:\\x.DIR", false, true, false},
      {u"C:\\Setup.EXE", false, false, true},
      {u".mov", false, false, false},
      {u"C:\\pack.zip", false, false, true},
  };
  ViewServicesDouble settings;
  for (const auto& c : cases) {
    EXPECT_EQ(IsVideoFile(c.path), c.video) << std::string(c.path, c.path + 3);
    EXPECT_EQ(IsMovieFile(c.path), c.movie);
    EXPECT_EQ(IsAlwaysLinkExtension(c.path), c.alwaysLink);
  }
  // The same extension is accepted or refused by the second argument alone, whatever its case.
  EXPECT_TRUE(IsInsertableOfficeFile(u"a.PPT", false));
  EXPECT_FALSE(IsInsertableOfficeFile(u"a.ppt", true));
  EXPECT_FALSE(IsInsertableOfficeFile(u"a.doc", true)) << "Word is not there to insert it";
  EXPECT_FALSE(IsInsertableOfficeFile(u"a.txt", false));
}

TEST_F(DroppedFilesTest, ARoleLimitedToTextInsertsNoDroppedPictures) {
  CorvelView* view = OpenDropPage();
  ASSERT_NE(view, nullptr);
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(QColor(Qt::red));
  ASSERT_TRUE(picture.save(QString::fromStdString(SitePath("limited.png")), "PNG"));
  // The same file is dropped twice with just this flag changed, so the second insertion shows that
  // the flag caused the first refusal.
  drops_.roleRestricts = true;
  Drop(view, {SitePath("limited.png")});
  EXPECT_EQ(Body().find("limited.png"), std::string::npos) << Body();
  drops_.roleRestricts = false;
  Drop(view, {SitePath("limited.png")});
  EXPECT_NE(Body().find("limited.png"), std::string::npos) << Body();
}

}  // namespace
