// The selected image or movie handed to an outside editor on real pages in a
// real frame, with recording editors: the file edited is the one the
// element names, movies go to the animation editor only, and what each
// launcher result shows.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/workflow/page_notes.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/selection/outside_editor_launchers.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"

namespace {

// Runs the view's LaunchAndEdit against fake launchers. The fixture fills the global launcher
// table with lambdas that write into one LaunchRecord, and hooks message boxes into a list. A test
// writes a page, selects its element, calls LaunchAndEdit, then compares the returned number, the
// record and the boxes. The lambdas in the table capture nothing and reach the record through the
// launchRecord pointer, so the fixture sets it up before a launch and clears it last among the
// fakes.
struct LaunchRecord {
  std::vector<std::string> launched;  // "editor|file"
  std::vector<std::string> roundTrips;
  std::vector<std::string> checkedOut;
  // Handed back by the fake launchExternalEditor, so a test can change it between two launches.
  int launchResult = kEditorLaunched;
  // While false, animationEditorPath gives an empty path, which is how a test says that no
  // animation editor is installed.
  bool animationEditor = true;
};
// Set only while a fixture is alive. The launcher lambdas dereference it without a check, so they
// must not outlive the fixture.
LaunchRecord* launchRecord = nullptr;

::Run* FirstLaunchTagged(::Run* run, int tag) {
  // Depth first, in document order: a child is tested before its own children. The run passed in
  // is never tested itself, and a null run gives null.
  for (::Run* child = run ? run->FirstChildRaw() : nullptr; child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == tag) return child;
    if (::Run* found = FirstLaunchTagged(child, tag)) return found;
  }
  return nullptr;
}

std::string FileNameOf(const CString& path) {
  const std::string text = pl::ToUtf8(path.View());
  // Both separators count, as program paths use backslashes. Without one, find_last_of gives npos,
  // and npos + 1 wraps to 0, so the whole text is the name.
  return text.substr(text.find_last_of("/\\") + 1);
}

class LaunchAndEditTest : public ViewWindowTest {
 protected:
  LaunchAndEditTest() {
    // Kept before the handle is replaced, so that the destructor can put it back for later tests.
    before_ = AfxGetResourceHandle();
    const std::string resources = std::string(pl::SourceDir()) + "/resources";
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(resources).c_str()));
    launchRecord = &record_;
    // Member initializers have run by now, so notesLibrary_ already holds the earlier binding that
    // the destructor restores.
    BindBuiltInNotesLibrary();
    OutsideEditorLaunchers& l = GetOutsideEditorLaunchers();
    // The same editor is named for every extension, so a movie could reach it if the launch code
    // asked for one here.
    l.editorForExtension = [](const CString&, CString& editor) {
      editor = u"/opt/editors/paint";
      return true;
    };
    l.launchExternalEditor = [](const CString& editor, const CString& file) {
      launchRecord->launched.push_back(pl::ToUtf8(editor.View()) + "|" + FileNameOf(file));
      return launchRecord->launchResult;
    };
    l.animationEditorPath = [] { return launchRecord->animationEditor ? CString(u"/opt/vyrel") : CString(); };
    l.isAnimationEditor = [](const CString& editor) { return editor == u"/opt/vyrel"; };
    // Both handled and the return value say that the round trip was taken; the test then sees
    // whether the ordinary launcher was left alone.
    l.animationEditorRoundTrip = [](CorvelDoc*, const CString& file, const CString&, bool& handled, bool, ::Run*) {
      launchRecord->roundTrips.push_back(FileNameOf(file));
      handled = true;
      return true;
    };
    l.checkOutSiteFiles = [](const std::vector<CString>& files) {
      for (const CString& file : files) launchRecord->checkedOut.push_back(FileNameOf(file));
    };
    // The hook captures this fixture, so it has to be removed before the fixture is gone. Each box
    // is answered at once with answer_.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(request);
      return answer_;
    });
    // The files must exist on disk, as a missing one ends in a message box. The content of
    // clip.SWT does not matter to the fakes.
    std::filesystem::copy_file(SitePath("images/logo.gif"), SitePath("pic.gif"));
    WritePage("clip.SWT", "movie");
  }
  // Pages close first, while the fakes and the record are still there. The launcher table is
  // emptied before launchRecord becomes null, so no lambda is left to use the null pointer.
  ~LaunchAndEditTest() override {
    CloseAll();
    CSites::Get().RemoveAll();
    NotesCacheClear();
    BoundNotesLibrary() = notesLibrary_;
    pl::SetMessageBoxHook(nullptr);
    GetOutsideEditorLaunchers() = OutsideEditorLaunchers();
    launchRecord = nullptr;
    AfxSetResourceHandle(before_);
  }

  // The page with the element, which is selected.
  CorvelView* OpenSelected(const std::string& body, int tag) {
    WritePage("edit.html", "<html><head><title>e</title></head><body>" + body + "</body></html>");
    CorvelView* view = Open("edit.html");
    if (!view) return nullptr;
    ::Run* element = FirstLaunchTagged(doc_->GetBodyRun(), tag);
    if (!element) return nullptr;
    RunRange range;
    // Both ends name the same run, which selects exactly this element.
    range.SetRunSpan(element, element);
    return view->SelectRunRange(range) ? view : nullptr;
  }

  // A file of the site as the program writes paths.
  CString ProgramPath(const std::string& name) const {
    std::string path = SitePath(name);
    // SitePath gives forward slashes here, and the program's paths use backslashes.
    std::replace(path.begin(), path.end(), '/', '\\');
    return CString(pl::FromUtf8(path));
  }
  // A design note of a file of the site.
  void Note(const std::string& name, const char16_t* key, const CString& value) {
    CString address;
    PathToFileURL(ProgramPath(name).GetString(), address);
    // A failed ASSERT leaves only this helper: the test is marked as failed but carries on after
    // the call.
    ASSERT_TRUE(SetFileDesignNote(address, CString(key), value));
  }
  CString NoteOf(const std::string& name, const char16_t* key) {
    CString address;
    CString value;
    PathToFileURL(ProgramPath(name).GetString(), address);
    GetFileDesignNote(address, CString(key), value);
    return value;
  }

  NotesLibraryEntryPoints notesLibrary_ = BoundNotesLibrary();
  LaunchRecord record_;
  std::vector<pl::MessageBoxRequest> boxes_;
  int answer_ = IDOK;
  HINSTANCE before_ = nullptr;
};

TEST_F(LaunchAndEditTest, TheFileAnImageNamesGoesToTheUsersEditorWithoutItsQuery) {
  CorvelView* view = OpenSelected("<p>a <img src=\"pic.gif?v=2\" width=10 height=10> b</p>", TAG_IMG);
  ASSERT_NE(view, nullptr);
  // The address carries the query as the page has it, while the file on disk is plain pic.gif.
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"pic.gif?v=2"), 1);
  // Comparing the whole list also proves that the editor was started just once.
  EXPECT_EQ(record_.launched, std::vector<std::string>{"/opt/editors/paint|pic.gif"});
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(LaunchAndEditTest, AMovieGoesToTheAnimationEditorOnlyWhenThereIsOne) {
  CorvelView* view = OpenSelected("<p><embed src=\"clip.SWT\" width=50 height=50></p>", TAG_EMBED);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"clip.SWT"), 1);
  EXPECT_EQ(record_.roundTrips, std::vector<std::string>{"clip.SWT"});
  // The record is not cleared, so the round trip of the first launch stays in it, and a size still
  // at 1 means that the second launch added none.
  record_.animationEditor = false;
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"clip.SWT"), 0);
  EXPECT_EQ(record_.roundTrips.size(), 1U);
  EXPECT_TRUE(record_.launched.empty()) << "the user's editor never takes a movie";
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(LaunchAndEditTest, EachLauncherResultIsToldWithItsOwner) {
  struct ResultCase {
    int result;
    int answer;
    bool shown;
    bool owned;
  };
  // Each row gives the launcher's result, the number LaunchAndEdit returns, whether a box appears
  // and whether it has an owner window. kEditorLaunched and 7 both show nothing, but the first
  // returns 1 and the last 0.
  const ResultCase cases[] = {
      {kEditorLaunched, 1, false, false}, {kEditorNotStarted, 1, true, true},   {kEditorFailed, 1, true, true},
      {kEditorNotValid, 1, true, true},   {kEditorPathRefused, 1, true, false}, {7, 0, false, false},
  };
  CorvelView* view = OpenSelected("<p><img src=\"pic.gif\" width=10 height=10></p>", TAG_IMG);
  ASSERT_NE(view, nullptr);
  for (const ResultCase& c : cases) {
    // Cleared for each row, so the count below belongs to this launch alone.
    boxes_.clear();
    record_.launchResult = c.result;
    EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"pic.gif"), c.answer) << c.result;
    // An ASSERT, because the next check reads boxes_[0] and must not run on an empty list.
    ASSERT_EQ(boxes_.size(), c.shown ? 1U : 0U) << c.result;
    if (c.shown) {
      EXPECT_EQ(boxes_[0].owner != nullptr, c.owned) << c.result;
    }
  }
}

TEST_F(LaunchAndEditTest, AMissingFileIsToldWithThePathAndNothingStarts) {
  CorvelView* view = OpenSelected("<p><img src=\"nowhere.gif\" width=10 height=10></p>", TAG_IMG);
  ASSERT_NE(view, nullptr);
  // The answer is 1 although no editor started, so 1 does not by itself mean that a launch took
  // place.
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"nowhere.gif"), 1);
  ASSERT_EQ(boxes_.size(), 1U);
  EXPECT_NE(pl::ToUtf8(boxes_[0].text).find("nowhere.gif"), std::string::npos);
  EXPECT_TRUE(record_.launched.empty());
}

TEST_F(LaunchAndEditTest, AnImageWithoutFileInAnUnsavedPageAsksFirstAndCancelDoesNothing) {
  // Opened only to get a document whose template can make the new page.
  ASSERT_NE(Open("about.html"), nullptr);
  // A null path makes a new, untitled document, which has no folder to resolve an image address
  // against.
  CDocument* fresh = doc_->GetDocTemplate()->OpenDocumentFile(nullptr);
  auto* page = dynamic_cast<CorvelDoc*>(fresh);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->ReplaceContentFromNewSource(u"<html><body><p><img src=\"\" width=10 height=10></p></body></html>"));
  auto* view = dynamic_cast<CorvelView*>(page->GetViews().front());
  ::Run* image = FirstLaunchTagged(page->GetBodyRun(), TAG_IMG);
  ASSERT_NE(image, nullptr);
  RunRange range;
  range.SetRunSpan(image, image);
  ASSERT_TRUE(view->SelectRunRange(range));
  // Must be set before the launch, since the hook answers with the value it finds when the box
  // comes up.
  answer_ = IDCANCEL;
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, CString()), 0);
  ASSERT_EQ(boxes_.size(), 1U);
  EXPECT_EQ(CString(boxes_[0].text.c_str()), CString(LookupNumberedString(2534)));
  // The mask keeps only the button bits, so the icon and other flags of the box are free to
  // differ.
  EXPECT_EQ(boxes_[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
  // Still without a path: the cancelled question did not save the page.
  EXPECT_TRUE(page->GetPathName().IsEmpty());
  EXPECT_TRUE(record_.launched.empty());
}

TEST_F(LaunchAndEditTest, AnImageMapGoesToTheImagesNoteForTheEditor) {
  CorvelView* view = OpenSelected(
      "<map name=\"shop\"><area shape=\"rect\" coords=\"0,0,5,5\" href=\"about.html\"></map>"
      "<p><img src=\"pic.gif\" usemap=\"#shop\" width=10 height=10></p>",
      TAG_IMG);
  ASSERT_NE(view, nullptr);
  // The launch itself writes the note, so it is read only afterwards. The usemap value #shop leads
  // to the map named shop, whose link and coordinates must both be in the text.
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"pic.gif"), 1);
  const std::string note = pl::ToUtf8(NoteOf("pic.gif", u"tl_new_image_map").View());
  EXPECT_NE(note.find("about.html"), std::string::npos) << note;
  EXPECT_NE(note.find("0,0,5,5"), std::string::npos) << note;
}

TEST_F(LaunchAndEditTest, TheBitmapEditorsSlicesAndSpacerAreCheckedOutFirst) {
  OutsideEditorLaunchers& l = GetOutsideEditorLaunchers();
  l.editorForExtension = [](const CString&, CString& editor) {
    editor = u"/opt/tindral";
    return true;
  };
  // This makes the chosen editor count as the image editor, so the file takes imageEditorRoundTrip
  // instead of the plain launcher.
  l.isImageEditor = [](const CString& editor) { return editor == u"/opt/tindral"; };
  l.imageEditorRoundTrip = [](CorvelDoc*, const CString& file, const CString&, bool, ::Run*) {
    launchRecord->roundTrips.push_back(FileNameOf(file));
    return true;
  };
  CSiteInfo site;
  site.m_SiteName = u"bakery";
  // The site's local root is the folder of the test pages, so the files below belong to a site
  // with check-out switched on.
  site.m_LocalDirectory = ProgramPath("");
  site.m_pRemoteAccess->m_AccessType = kAccessLocalFolder;
  site.m_pRemoteAccess->m_EnableCheckInOut = true;
  CSites::Get().Add(std::move(site));
  WritePage("art.png", "source");
  for (const char* name : {"slice.gif", "other.jpg", "spacer.gif", "alone.jpeg"}) {
    std::filesystem::copy_file(SitePath("images/logo.gif"), SitePath(name));
  }
  CString source;
  PathToFileURL(ProgramPath("art.png").GetString(), source);
  // pic.gif and slice.gif name the same source, other.jpg names one elsewhere, and spacer.gif and
  // alone.jpeg get no note.
  Note("pic.gif", u"kq_source", source);
  Note("slice.gif", u"kq_source", source);
  Note("other.jpg", u"kq_source", u"file:///elsewhere/art.png");
  CorvelView* view = OpenSelected("<p><img src=\"pic.gif\" width=10 height=10></p>", TAG_IMG);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"pic.gif"), 1);
  // Sorted because the order in which files are checked out is not part of what is tested.
  std::sort(record_.checkedOut.begin(), record_.checkedOut.end());
  // The source, the image, and slice.gif through its shared source are expected, with spacer.gif
  // in spite of having no note. other.jpg is left out for its different source and alone.jpeg for
  // having none.
  EXPECT_EQ(record_.checkedOut, (std::vector<std::string>{"art.png", "pic.gif", "slice.gif", "spacer.gif"}));
  EXPECT_EQ(record_.roundTrips, std::vector<std::string>{"pic.gif"});
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
