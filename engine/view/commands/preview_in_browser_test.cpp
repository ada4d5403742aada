// Previewing pages of a scratch copy of the sample site in real frames,
// with the browser list stood in for by a double whose launches are
// recorded: the temporary copy beside the page and where an untitled page's
// copy goes, names that never meet an existing file, the frameset question,
// the dependent pages' question, the own browser and an index past the
// list.
#include <QDir>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/view/commands/command_ids.h"
#include "engine/view/commands/preview_services.h"
#include "engine/view/commands/preview_temp_file.h"
#include "engine/view/frames/frameset_view_test_support.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"

namespace {

// One call of launchBrowser, with its strings in UTF-8. copy is empty when the page was shown from
// its own file.
struct Launch {
  int index;
  std::string file;
  std::string title;
  std::string copy;
};

// The lists and the question count record what the preview did; the other fields script how the
// services answer, and a test may change them between two previews.
struct PreviewDouble {
  std::vector<Launch> launches;
  std::vector<std::string> ownBrowser;
  int questions = 0;
  // IDOK lets a frameset preview go on to saving; IDCANCEL stops it.
  int answer = IDOK;
  bool browseView = false;
  bool temporaryFiles = true;
  std::vector<CString> dependents;
  CorvelDoc* openDependent = nullptr;
};
// The service doubles have no captures and find the running test's data here; valid only between
// the fixture's constructor and destructor.
PreviewDouble* previewDouble = nullptr;

// Returning true makes PreviewInBrowser report success, so a test can assert on its result.
bool RecordLaunch(int index, const CString& file, const CString& title, const CString& copy) {
  previewDouble->launches.push_back(
      {index, pl::ToUtf8(file.View()), pl::ToUtf8(title.View()), pl::ToUtf8(copy.View())});
  return true;
}

// Keeps the whole set of services and puts it back at the end, so a test may replace further slots
// without cleaning up. Slots not set here keep what they held before.
class PreviewTest : public FramesetViewTest {
 protected:
  PreviewTest() {
    previewDouble = &double_;
    // Copied before the reference below starts to change the shared object.
    before_ = GetPreviewServices();
    PreviewServices& s = GetPreviewServices();
    // Two browsers make 0 and 1 the valid indexes.
    s.browserCount = [] { return 2; };
    s.previewWithTemporaryFile = [] { return previewDouble->temporaryFiles; };
    s.launchBrowser = RecordLaunch;
    s.askRememberedQuestion = [](int, int, const CString&) {
      ++previewDouble->questions;
      return previewDouble->answer;
    };
    s.dependentFiles = [](CorvelDoc*) { return previewDouble->dependents; };
    // Recognises the page by the end of its path, whatever scratch folder it lies in; without an
    // openDependent the result is null.
    s.findOpenDocument = [](const CString& path) {
      CorvelDoc* doc = previewDouble->openDependent;
      return doc && pl::ToUtf8(path.View()).ends_with("contact.html") ? doc : nullptr;
    };
    s.showsBrowseView = [](CorvelFrame*) { return previewDouble->browseView; };
    s.showInOwnBrowser = [](CorvelFrame*, const CString& file) {
      previewDouble->ownBrowser.push_back(pl::ToUtf8(file.View()));
      return true;
    };
  }
  ~PreviewTest() override {
    GetPreviewServices() = before_;
    previewDouble = nullptr;
    // Only copies handed to launchBrowser are known here. A copy shown in the own browser is not
    // in this list, so the test that makes one removes it itself.
    for (const Launch& launch : double_.launches) {
      if (!launch.copy.empty()) std::filesystem::remove(launch.copy);
    }
  }
  static std::string Read(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so the searches in it fail and
    // nothing is thrown.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Accepts TMP, then digits and lower-case letters, then .htm. The 7 is the length of both fixed
  // parts: "TMP1a2b.htm" has 11 characters, so the middle is the 4 from position 3.
  static bool IsTemporaryName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.rfind("TMP", 0) != 0 || !name.ends_with(".htm")) return false;
    for (char c : name.substr(3, name.size() - 7)) {
      // isdigit is undefined for negative values, hence the cast for a plain char.
      if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'z')) return false;
    }
    return true;
  }

  PreviewDouble double_;
  PreviewServices before_;
};

TEST_F(PreviewTest, ATemporaryCopyBesideThePageIsWhatTheBrowserIsGiven) {
  // The title holds a bare line feed so that its change to CR LF can be seen in the launch.
  Write("preview.html",
        "<html><head><title>Preview\nme</title></head><body><a href=\"contact.html\">Contact</a>"
        "<img src=\"images/logo.gif\"></body></html>");
  ASSERT_NE(Open("preview.html"), nullptr);
  // The preview must work on a modified page without saving it, so the mark is set here and
  // checked again at the end.
  page_->SetModifiedFlag(TRUE);
  ASSERT_TRUE(frame_->PreviewInBrowser(1, false));
  ASSERT_EQ(double_.launches.size(), 1U);
  const Launch launch = double_.launches[0];
  EXPECT_EQ(launch.index, 1);
  EXPECT_EQ(launch.file, launch.copy) << "the recorded launch names the copy";
  // The copy lies in the page's own folder, which is why both relative links are expected
  // unchanged in it.
  EXPECT_EQ(std::filesystem::path(launch.file).parent_path(),
            std::filesystem::path(Path("preview.html")).parent_path());
  EXPECT_TRUE(IsTemporaryName(launch.file)) << launch.file;
  EXPECT_EQ(launch.title, "Preview\r\nme");
  const std::string copied = Read(launch.file);
  EXPECT_NE(copied.find("href=\"contact.html\""), std::string::npos) << copied;
  EXPECT_NE(copied.find("src=\"images/logo.gif\""), std::string::npos) << copied;
  EXPECT_TRUE(page_->IsModified()) << "the page keeps its modified mark";

  // A second preview at once gets a file of its own.
  ASSERT_TRUE(frame_->PreviewInBrowser(0, false));
  ASSERT_EQ(double_.launches.size(), 2U);
  EXPECT_NE(double_.launches[1].file, launch.file);
  // The first copy must outlive the second preview, as a browser may still be showing it.
  EXPECT_TRUE(std::filesystem::exists(launch.file));

  // An index past the browser list previews nothing.
  EXPECT_FALSE(frame_->PreviewInBrowser(5, false));
  EXPECT_EQ(double_.launches.size(), 2U);
}

TEST_F(PreviewTest, AnUntitledPageIsCopiedToTheSystemTemporaryFolder) {
  // A null path opens a new, untitled document, so the preview finds no folder for it.
  CDocument* fresh = pages_->OpenDocumentFile(nullptr);
  ASSERT_NE(fresh, nullptr);
  CorvelFrame* frame = nullptr;
  for (CView* view : fresh->GetViews()) frame = dynamic_cast<CorvelFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->PreviewInBrowser(0, false));
  ASSERT_EQ(double_.launches.size(), 1U);
  // The launch names the file in the program's path form; the standard library needs the native
  // one.
  std::string native;
  ASSERT_EQ(pl::ToNative(pl::FromUtf8(double_.launches[0].file), pl::PathLookup::kExisting, native), 0U);
  const std::filesystem::path copy(native);
  // The native path replaces the recorded one so that the destructor's remove finds the file.
  double_.launches[0].copy = native;
  EXPECT_TRUE(std::filesystem::exists(copy));
  // Both sides are resolved, because the temporary folder may be reached through a link and then
  // be spelled in two ways.
  EXPECT_EQ(std::filesystem::weakly_canonical(copy.parent_path()),
            std::filesystem::weakly_canonical(std::filesystem::temp_directory_path()));
  EXPECT_TRUE(IsTemporaryName(copy.string())) << copy;
}

// Each name is made into a file at once, so the next call has one more existing file to avoid.
TEST_F(PreviewTest, TemporaryNamesNeverMeetAFileThatIsThere) {
  const std::string folder = Path("names");
  std::filesystem::create_directories(folder);
  const CString windowsFolder(pl::FromUtf8(folder));
  std::set<std::string> made;
  // As many tick-made names as there are tries: made in one burst, the last
  // of them moves the tick part on past all the others.
  for (int i = 0; i < 2 * kPreviewNameTries; ++i) {
    // Odd rounds pass true for the system-folder argument and even rounds false, so both ways of
    // naming compete in one folder.
    const CString path = MakePreviewTempFile(windowsFolder, CString(), i % 2 == 1);
    ASSERT_FALSE(path.IsEmpty());
    const std::string native = pl::ToUtf8(path.View());
    // insert reports false for a name already in the set, which catches a repeat at the round that
    // made it.
    EXPECT_TRUE(made.insert(native).second) << "a name of its own: " << native;
    std::ofstream(native, std::ios::binary) << "kept " << i;
  }
  for (const std::string& path : made) {
    // An empty file would mean that a later call had truncated it while looking for a free name.
    EXPECT_EQ(Read(path).rfind("kept ", 0), 0U) << "no file was overwritten: " << path;
  }
  // 60466175 is 36 to the fifth power less 1, the largest number with five base-36 digits. Zero
  // must still give one digit.
  EXPECT_EQ(ToBase36(60466175), CString(u"zzzzz"));
  EXPECT_EQ(ToBase36(0), CString(u"0"));
  // A folder that cannot take the file: no name, and the user is told.
  const CString none = MakePreviewTempFile(CString(pl::FromUtf8(Path("missing"))), CString(), false);
  EXPECT_TRUE(none.IsEmpty()) << pl::ToUtf8(none.View());
}

// The same frameset is previewed twice. Saved, it asks nothing and is launched; modified, it asks
// once, and Cancel leaves the launches at 1.
TEST_F(PreviewTest, ASavedFramesetIsPreviewedWithoutTheFramesetQuestion) {
  CorvelFramesetView* pane = Open("frames/index.html");
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(pane->IsShowingFrameset());
  ASSERT_TRUE(frame_->PreviewInBrowser(0, false));
  EXPECT_EQ(double_.questions, 0);
  ASSERT_EQ(double_.launches.size(), 1U);
  // What is copied is the frameset page itself, not the page of one of its frames.
  EXPECT_NE(Read(double_.launches[0].file).find("<frameset"), std::string::npos);

  page_->SetModifiedFlag(TRUE);
  double_.answer = IDCANCEL;
  EXPECT_FALSE(frame_->PreviewInBrowser(0, false));
  EXPECT_EQ(double_.questions, 1) << "a part unsaved: the question";
  EXPECT_EQ(double_.launches.size(), 1U);
}

// With copies switched off the preview saves and shows the real file, the one path on which
// dependent pages are looked at.
TEST_F(PreviewTest, RefusingToSaveDependentPagesStillPreviewsFromTheSavedFile) {
  double_.temporaryFiles = false;
  CDocument* contact = pages_->OpenDocumentFile(pl::FromUtf8(Path("contact.html")).c_str());
  ASSERT_NE(contact, nullptr);
  contact->SetModifiedFlag(TRUE);
  double_.openDependent = dynamic_cast<CorvelDoc*>(contact);
  // The link is relative, so it reaches the open page only after being resolved against the
  // address of about.html.
  double_.dependents = {CString(u"contact.html")};
  ASSERT_NE(Open("about.html"), nullptr);
  pl::ScriptedMessageBoxes boxes;
  // Scripted before the preview starts, as the box comes up inside the call.
  boxes.Answer(IDNO);
  ASSERT_TRUE(frame_->PreviewInBrowser(0, false));
  ASSERT_EQ(boxes.Shown().size(), 1U);
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(LookupLocalizedString(u"pib/saveAllBeforePut")));
  ASSERT_EQ(double_.launches.size(), 1U);
  EXPECT_EQ(double_.launches[0].file, pl::ToUtf8(page_->GetPathName().View())) << "shown from its own file";
  EXPECT_TRUE(double_.launches[0].copy.empty());
  EXPECT_TRUE(contact->IsModified()) << "the dependent page is left unsaved";
}

// The same request is made twice and only the view's state changes: first it falls back to entry 0
// of the list, then it goes to the own browser and the launches stay at 1.
TEST_F(PreviewTest, TheOwnBrowserIsUsedOnlyInTheBrowseView) {
  ASSERT_NE(Open("about.html"), nullptr);
  ASSERT_TRUE(frame_->PreviewInBrowser(0, true));
  EXPECT_EQ(double_.launches.size(), 1U) << "not browsing: the list's browser";
  EXPECT_TRUE(double_.ownBrowser.empty());
  double_.browseView = true;
  ASSERT_TRUE(frame_->PreviewInBrowser(0, true));
  EXPECT_EQ(double_.launches.size(), 1U);
  ASSERT_EQ(double_.ownBrowser.size(), 1U);
  EXPECT_TRUE(IsTemporaryName(double_.ownBrowser[0]));
  // Not among the launches, so the destructor would leave this copy behind.
  std::filesystem::remove(double_.ownBrowser[0]);
}

TEST_F(PreviewTest, PreviewCommandsAskForABrowserListFirst) {
  ASSERT_NE(Open("about.html"), nullptr);
  // Static because the lambda below captures nothing; the assignment after it resets the count
  // when the test runs again in one process.
  static int preferencesShown = 0;
  preferencesShown = 0;
  GetPreviewServices().openPreferences = [](int page) { preferencesShown += page == kBrowserListPage ? 1 : 0; };
  GetPreviewServices().browserCount = [] { return 0; };
  // With no browsers the command opens the preferences, asks for the count again, still finds 0
  // and ends without a launch.
  frame_->SendMessage(WM_COMMAND, kPreviewPrimaryCommand, 0);
  EXPECT_EQ(preferencesShown, 1);
  EXPECT_TRUE(double_.launches.empty()) << "still no primary browser";
  // With one browser entry 0 exists, so the command launches directly and the preferences count
  // stays at 1.
  GetPreviewServices().browserCount = [] { return 1; };
  frame_->SendMessage(WM_COMMAND, kPreviewPrimaryCommand, 0);
  EXPECT_EQ(preferencesShown, 1);
  EXPECT_EQ(double_.launches.size(), 1U);
}

}  // namespace
