// The selected image or movie handed to an outside editor on real pages in a
// real frame, with recording editors: the file edited is the one the
// element names, movies go to the animation editor only, and what each
// launcher result shows.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/selection/outside_editor_launchers.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/view_test_window.h"
#include "platform/base/strings/utf.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"

namespace {

struct LaunchRecord {
  std::vector<std::string> launched;  // "editor|file"
  std::vector<std::string> roundTrips;
  int launchResult = kEditorLaunched;
  bool animationEditor = true;
};
LaunchRecord* launchRecord = nullptr;

::Run* FirstLaunchTagged(::Run* run, int tag) {
  for (::Run* child = run ? run->FirstChildRaw() : nullptr; child; child = child->NextRaw()) {
    if (child->IsTagged() && child->tag == tag) return child;
    if (::Run* found = FirstLaunchTagged(child, tag)) return found;
  }
  return nullptr;
}

std::string FileNameOf(const CString& path) {
  const std::string text = pl::ToUtf8(path.View());
  return text.substr(text.find_last_of("/\\") + 1);
}

class LaunchAndEditTest : public ViewWindowTest {
 protected:
  LaunchAndEditTest() {
    before_ = AfxGetResourceHandle();
    const std::string resources = std::string(pl::SourceDir()) + "/resources";
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromUtf8(resources).c_str()));
    launchRecord = &record_;
    OutsideEditorLaunchers& l = GetOutsideEditorLaunchers();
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
    l.animationEditorRoundTrip = [](CorvelDoc*, const CString& file, const CString&, bool& handled, bool, ::Run*) {
      launchRecord->roundTrips.push_back(FileNameOf(file));
      handled = true;
      return true;
    };
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(request);
      return answer_;
    });
    std::filesystem::copy_file(SitePath("images/logo.gif"), SitePath("pic.gif"));
    WritePage("clip.SWT", "movie");
  }
  ~LaunchAndEditTest() override {
    CloseAll();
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
    range.SetRunSpan(element, element);
    return view->SelectRunRange(range) ? view : nullptr;
  }

  LaunchRecord record_;
  std::vector<pl::MessageBoxRequest> boxes_;
  int answer_ = IDOK;
  HINSTANCE before_ = nullptr;
};

TEST_F(LaunchAndEditTest, TheFileAnImageNamesGoesToTheUsersEditorWithoutItsQuery) {
  CorvelView* view = OpenSelected("<p>a <img src=\"pic.gif?v=2\" width=10 height=10> b</p>", TAG_IMG);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"pic.gif?v=2"), 1);
  EXPECT_EQ(record_.launched, std::vector<std::string>{"/opt/editors/paint|pic.gif"});
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(LaunchAndEditTest, AMovieGoesToTheAnimationEditorOnlyWhenThereIsOne) {
  CorvelView* view = OpenSelected("<p><embed src=\"clip.SWT\" width=50 height=50></p>", TAG_EMBED);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"clip.SWT"), 1);
  EXPECT_EQ(record_.roundTrips, std::vector<std::string>{"clip.SWT"});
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
  const ResultCase cases[] = {
      {kEditorLaunched, 1, false, false}, {kEditorNotStarted, 1, true, true},   {kEditorFailed, 1, true, true},
      {kEditorNotValid, 1, true, true},   {kEditorPathRefused, 1, true, false}, {7, 0, false, false},
  };
  CorvelView* view = OpenSelected("<p><img src=\"pic.gif\" width=10 height=10></p>", TAG_IMG);
  ASSERT_NE(view, nullptr);
  for (const ResultCase& c : cases) {
    boxes_.clear();
    record_.launchResult = c.result;
    EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"pic.gif"), c.answer) << c.result;
    ASSERT_EQ(boxes_.size(), c.shown ? 1U : 0U) << c.result;
    if (c.shown) {
      EXPECT_EQ(boxes_[0].owner != nullptr, c.owned) << c.result;
    }
  }
}

TEST_F(LaunchAndEditTest, AMissingFileIsToldWithThePathAndNothingStarts) {
  CorvelView* view = OpenSelected("<p><img src=\"nowhere.gif\" width=10 height=10></p>", TAG_IMG);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetViewSelection()->LaunchAndEdit(view, u"nowhere.gif"), 1);
  ASSERT_EQ(boxes_.size(), 1U);
  EXPECT_NE(pl::ToUtf8(boxes_[0].text).find("nowhere.gif"), std::string::npos);
  EXPECT_TRUE(record_.launched.empty());
}

}  // namespace
