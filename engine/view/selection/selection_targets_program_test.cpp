// The selection's targets in the running program: Page > Open Linked Page
// on a link of the sample site's about page opens the linked page, and
// Format > Image > Edit in Outside Editor starts the helper-applications editor on the picture's
// file, with the file as its one argument.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/selection/view_selection_controller.h"

#include "platform/fs/test_files.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace selection_targets_program_test {

namespace fs = std::filesystem;

class SelectionTargetsProgramTest : public RunningProgramTest {
 protected:
  // The sample site copied into the pages, its about page open.
  CorvelDoc* OpenAboutPage() {
    fs::copy(fs::path(pl::SourceDir()) / "samples/site", PagePath("site"), fs::copy_options::recursive);
    auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(
        CString(pl::FromUtf8(PagePath("site/about.html"))), u"HTML", true, false));
    if (!frame) return nullptr;
    frame->ShowWindow(SW_SHOW);
    app_->GetFrameManager()->ActivateFrame(frame);
    PumpUntilIdle();
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }
  // The same page opened as the user opens a file, edited as a draft: a
  // copy with only the files it needs beside it.
  CorvelDoc* OpenAboutPageAsDraft() {
    fs::copy(fs::path(pl::SourceDir()) / "samples/site", PagePath("site"), fs::copy_options::recursive);
    app_->OpenFileForDirectEdit(CString(pl::FromUtf8(PagePath("site/about.html"))));
    PumpUntilIdle();
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }
  // The caret inside the text of the menu's "Home" link; then the menu's
  // Open Linked Page, whether it was offered and what it answered.
  std::string OpenTheHomeLink(CorvelDoc* page) {
    Evaluate(
        page,
        u"var dom = tl.getDocumentDOM(); var links = dom.getElementsByTagName('A'); var home = null;"
        u"for (var i = 0; i < links.length; ++i)"
        u"  if (links[i].getAttribute('href') == 'index.html' && links[i].childNodes[0].nodeType == 3) home = links[i];"
        u"var at = dom.nodeToOffsets(home.childNodes[0]); dom.setSelection(at[0] + 1, at[0] + 1);");
    return Evaluate(
        page,
        u"tl.isMenuItemEnabled('TLMenu_Page_OpenLinkedPage') + ' ' + tl.doMenuCommand('TLMenu_Page_OpenLinkedPage')");
  }

  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script.c_str(), u"targets.js", CString(), 1, u"test", &result, 0,
                                   true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    PumpUntilIdle();
    return pl::ToUtf8(result.View());
  }

  static std::string ActivePagePath() {
    CorvelView* view = GetActiveCorvelView();
    return view ? pl::ToUtf8(view->GetCorvelDocument()->GetPathName().View()) : std::string();
  }
};

TEST_F(SelectionTargetsProgramTest, OpenLinkedPageOpensTheLinkedPageOfTheSite) {
  CorvelDoc* about = OpenAboutPage();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(OpenTheHomeLink(about), "true true");
  // The linked page is edited as a draft of its own, a copy of the same name.
  EXPECT_TRUE(ActivePagePath().ends_with("\\index.html")) << ActivePagePath() << "\n" << messages_;
  EXPECT_EQ(messages_, "");
}

// The draft's folder holds the page and what it embeds, not the pages it
// links to: the link is followed from the page's own file.
TEST_F(SelectionTargetsProgramTest, OpenLinkedPageOnADraftOpensTheLinkedPageBesideThePagesFile) {
  CorvelDoc* about = OpenAboutPageAsDraft();
  ASSERT_NE(about, nullptr);
  const std::string draft = pl::ToUtf8(about->GetPathName().View());
  ASSERT_TRUE(draft.ends_with("\\about.html")) << draft << "\n" << messages_;
  ASSERT_EQ(draft.find("pages\\site\\"), std::string::npos) << "the page is edited as a copy: " << draft;
  EXPECT_EQ(OpenTheHomeLink(about), "true true");
  // The window's workspace takes the linked page in once it is idle.
  for (int round = 0; round < 5; ++round) {
    PumpUntilIdle();
    for (LONG count = 0; app_->OnIdle(count) && count < 200; ++count) {
    }
  }
  EXPECT_EQ(messages_, "");
  EXPECT_TRUE(ActivePagePath().ends_with("\\index.html")) << ActivePagePath();
}

struct FollowedLinkCase {
  const char* href;
  // What a message box said, "" for none.
  const char* message;
  // The page active afterwards, and the anchor selected in it.
  const char* activePage;
  const char* selectedAnchor;
};

const FollowedLinkCase kFollowedLinks[] = {
    {"#second", "", "links.html", "second"},
    {"##second", "", "links.html", "second"},
    {"http://example.invalid/a%20b.html", "http://example.invalid/a%20b.html", "links.html", ""},
    {"mailto:baker@example.invalid", "mailto:baker@example.invalid", "links.html", ""},
    {"gone.html", "pages\\gone.html", "links.html", ""},
    {"target.html#far", "", "target.html", "far"},
};

TEST_F(SelectionTargetsProgramTest, OpenLinkedPageSelectsAnchorsOpensFilesAndRefusesOtherTargets) {
  std::ofstream(PagePath("target.html")) << "<html><head><title>Target</title></head><body><p>top</p>"
                                         << "<p><a name=\"far\">far away</a></p></body></html>";
  for (const FollowedLinkCase& c : kFollowedLinks) {
    messages_.clear();
    ASSERT_NE(OpenPage("links.html", std::string("<html><body><p><a href=\"") + c.href +
                                         "\">the link</a></p><p><a name=\"second\">second</a></p></body></html>"),
              nullptr);
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    Evaluate(
        page,
        u"var dom = tl.getDocumentDOM(); var at = dom.nodeToOffsets(dom.getElementsByTagName('A')[0].childNodes[0]);"
        u"dom.setSelection(at[0] + 2, at[0] + 2);");
    EXPECT_EQ(Evaluate(page, u"tl.doMenuCommand('TLMenu_Page_OpenLinkedPage')"), "true") << c.href;
    if (*c.message) {
      EXPECT_NE(messages_.find(c.message), std::string::npos) << c.href << ": " << messages_;
    } else {
      EXPECT_EQ(messages_, "") << c.href;
    }
    EXPECT_TRUE(ActivePagePath().ends_with(c.activePage)) << c.href << ": " << ActivePagePath();
    CorvelView* active = GetActiveCorvelView();
    // An anchor is selected as the text it holds.
    ::Run* selected = active->GetViewSelection()->range.end.run;
    ::Run* anchor = selected && selected->tag == TAG_A ? selected
                    : selected                         ? selected->FindAncestorWithTag(TAG_A)
                                                       : nullptr;
    CString name;
    if (anchor) anchor->GetAttributeInto(ATTR_NAME, u"", name, false);
    if (*c.selectedAnchor) {
      EXPECT_EQ(pl::ToUtf8(name.View()), c.selectedAnchor) << c.href;
    }
    for (CorvelFrame* frame : app_->GetFrameManager()->Frames())
      if (CDocument* document = frame->GetActiveDocument()) document->SetModifiedFlag(FALSE);
    app_->GetFrameManager()->CloseAll();
    PumpUntilIdle();
  }
}

TEST_F(SelectionTargetsProgramTest, EditImageStartsTheHelperEditorOnThePicturesFile) {
  ASSERT_NE(OpenAboutPage(), nullptr);
  // The picture's address carries a query: the file edited is the one it names.
  ASSERT_NE(OpenPage("site/picture.html",
                     "<html><head><title>Picture</title></head><body><p>Our <img src=\"images/loaf.jpg?v=2\" "
                     "width=\"40\" height=\"30\"> loaf</p></body></html>"),
            nullptr);
  CorvelDoc* picture = GetActiveCorvelView()->GetCorvelDocument();
  // A recording editor: it writes the arguments it was given, one a line.
  const std::string record = PagePath("editor-arguments.txt");
  const std::string editor = PagePath("record-editor.sh");
  std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << ".part'\nmv '" << record << ".part' '"
                        << record << "'\n";
  ::chmod(editor.c_str(), 0755);
  HelperExtensionGroup images;
  images.extensions = {u".jpg"};
  EditorItem recorder;
  recorder.SetPath(CString(pl::FromUtf8(editor)));
  images.editors = {recorder};
  images.primaryEditor = 0;
  GetPrefsModel().helperApps.groups = {images};
  GetPrefsModel().helperApps.numberOfGroups = 1;

  Evaluate(picture,
           u"var dom = tl.getDocumentDOM(); var at = dom.nodeToOffsets(dom.getElementsByTagName('IMG')[0]);"
           u"dom.setSelection(at[0], at[1]);");
  EXPECT_EQ(Evaluate(picture, u"tl.doMenuCommand('TLMenu_Format_Image_OutsideEditor')"), "true");
  for (int wait = 0; wait < 100 && !fs::exists(record); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(record);
  std::stringstream arguments;
  arguments << in.rdbuf();
  EXPECT_EQ(arguments.str(), fs::canonical(PagePath("site/images/loaf.jpg")).string() + "\n") << messages_;
}

}  // namespace selection_targets_program_test
