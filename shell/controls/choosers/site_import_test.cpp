/*
 * Runs the link and copy code against two scratch folders mapped as drives C and D, one holding
 * the site and the other a file outside it. File dialogs are worked by a queue of steps, message
 * boxes are answered and recorded by a hook, and server browsing goes to a recording object, so
 * the tests need no user. The fixture installs these before each of its tests and removes them
 * after it. The last test needs none of them and checks only which extensions count as movies of a
 * kind.
 */
#include "shell/controls/choosers/site_import.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <functional>

#include "images/store/store_test_support.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/file_kinds.h"
#include "shell/controls/choosers/relative_links.h"

namespace {

class RecordingViews : public SiteImportViews {
 public:
  bool BrowseRemoteFolder(const CString& siteName, const CString& startFolder, const CString& proposedName,
                          CString& folder, CString& name) override {
    asked.push_back(siteName + u"|" + startFolder + u"|" + proposedName);
    // Folder and name are filled in even when pick is false, so the test can show that a cancelled
    // browse leaves them out of the link.
    folder = u"/img";
    name = proposedName;
    return pick;
  }
  void RefreshSiteFileView(const CString& siteName) override { refreshed.push_back(siteName); }
  std::vector<CString> asked;
  std::vector<CString> refreshed;
  bool pick = true;
};

int ImportTestRootMode() { return kRelativeToRoot; }

class SiteImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    setenv("QUILLORY_REGISTRY_DIR", (site_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Import");
    pl::MapDrive(u'C', site_.path());
    pl::MapDrive(u'D', other_.path());
    site_.Write("site/pages/keep", "");
    other_.Write("src/pic.gif", "GIF89a picture");
    other_.Write("src/_notes/pic.gif.qno", "<note/>");
    // Masking with 0xF keeps the button set and drops the icon bits. A yes/no box gets the test's
    // answer and others get OK. The lambda holds this, so TearDown has to remove it before the
    // fixture dies.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return (request.type & 0xF) == MB_YESNO ? answer : IDOK;
    });
    SetSiteImportViews(&views);
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    SetSiteImportViews(nullptr);
    SetLinkHooks(LinkHooks());
    pl::MapDrive(u'C', "");
    pl::MapDrive(u'D', "");
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  static QFileDialog* Shown() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }
  // Each showing of a file dialog takes the next step.
  void Steps(std::vector<std::function<void(HWND)>> steps) {
    // next_ is not reset here, so a test that calls Steps a second time has to set it to 0 first.
    // A dialog shown after the last step is cancelled, which keeps a repeated prompt from waiting
    // forever.
    steps_ = std::move(steps);
    pl::SetDialogAutomation([this](HWND frame) {
      if (next_ < steps_.size()) {
        steps_[next_++](frame);
      } else {
        ::SendMessageW(frame, WM_COMMAND, IDCANCEL, 0);
      }
    });
  }
  static void Press(HWND frame, int id) { ::SendMessageW(frame, WM_COMMAND, id, 0); }

  SourceResources resources_;
  pl::ScratchFolder site_{"site-import-c"};
  pl::ScratchFolder other_{"site-import-d"};
  RecordingViews views;
  std::vector<std::u16string> boxes;
  int answer = IDYES;
  std::vector<std::function<void(HWND)>> steps_;
  size_t next_ = 0;
};

// The page lies in site/pages and the copy goes to the site root, hence "../pic.gif". The note
// beside the source, in _notes, must arrive in the site's own _notes folder.
TEST_F(SiteImportTest, ACopyInTheSiteIsLinkedWithItsNoteAndAnUnreachablePlaceIsRefused) {
  QString startFolder;
  QString proposed;
  Steps({[&](HWND frame) {
    startFolder = Shown()->directory().absolutePath();
    proposed = Shown()->findChild<QWidget*>(QStringLiteral("fileNameEdit"))->property("text").toString();
    Press(frame, IDOK);
  }});
  CString link;
  EXPECT_EQ(ImportFileIntoSite(nullptr, u"file:///C|/site/pages/", u"file:///C|/site/", u"D:\\src\\pic.gif", link,
                               u"Site", FALSE, FALSE),
            1);
  EXPECT_EQ(startFolder.toStdString(), site_ / "site");
  EXPECT_EQ(proposed, QStringLiteral("pic.gif"));
  EXPECT_EQ(link, u"../pic.gif");
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(site_ / "site/pic.gif")));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(site_ / "site/_notes/pic.gif.qno")));

  // Another drive cannot be reached from the page: refused, asked again.
  next_ = 0;
  // The first step picks drive D, which brings up one box naming C:\site and then the dialog
  // again; the second step cancels it. The result is 2 and the link falls back to the source's
  // file URL.
  Steps({[&](HWND frame) {
           Shown()->setDirectory(QString::fromStdString(other_.path()));
           Press(frame, IDOK);
         },
         [&](HWND frame) { Press(frame, IDCANCEL); }});
  EXPECT_EQ(ImportFileIntoSite(nullptr, u"file:///C|/site/pages/", u"file:///C|/site/", u"D:\\src\\pic.gif", link,
                               u"Site", FALSE, TRUE),
            2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(u"C:\\site"), std::u16string::npos);
  EXPECT_EQ(link, u"file:///D|/src/pic.gif");

  // Neither a root nor a page folder: nothing to offer.
  EXPECT_EQ(ImportFileIntoSite(nullptr, u"/", u"", u"D:\\src\\pic.gif", link, u"", FALSE, FALSE), 2);
}

// The picked folder "/img" and the name make "/img/pic.gif", and the view is refreshed once. With
// pick false the call gives 2 and the source's file URL.
TEST_F(SiteImportTest, ARemoteSiteTakesTheServerFolderTheUserPicks) {
  CString link;
  EXPECT_EQ(ImportFileIntoSite(nullptr, u"file:///C|/site/pages/", u"file:///C|/site/", u"D:\\src\\pic.gif", link,
                               u"Remote", TRUE, TRUE),
            1);
  EXPECT_EQ(link, u"/img/pic.gif");
  ASSERT_EQ(views.asked.size(), 1u);
  EXPECT_EQ(views.asked[0], u"Remote|/|pic.gif");
  EXPECT_EQ(views.refreshed.size(), 1u);
  views.pick = false;
  EXPECT_EQ(ImportFileIntoSite(nullptr, u"file:///C|/site/pages/", u"file:///C|/site/", u"D:\\src\\pic.gif", link,
                               u"Remote", TRUE, FALSE),
            2);
  EXPECT_EQ(link, u"file:///D|/src/pic.gif");
}

TEST_F(SiteImportTest, LocalFilesGetLinksByTheirPlace) {
  struct Case {
    const char16_t* docFolder;
    const char16_t* path;
    bool rootMode;
    int answer;
    int code;
    const char16_t* link;
  };
  // A saved page gets a link by the user's mode, or a plain file URL when the file is outside the
  // root. The last row declines the copy, which leaves the link empty.
  const Case cases[] = {
      {u"file:///C|/site/pages/", u"C:\\site\\img\\a.gif", false, IDYES, kLinkMade, u"../img/a.gif"},
      {u"file:///C|/site/pages/", u"C:\\site\\img\\a.gif", true, IDYES, kLinkMade, u"/img/a.gif"},
      {u"file:///C|/site/pages/", u"D:\\x.gif", false, IDYES, kLinkOutsideRoot, u"file:///D|/x.gif"},
      // An untitled page: a file of the site is left as it is, one outside
      // is offered for copying.
      {u"/", u"C:\\site\\img\\a.gif", false, IDYES, kLinkNoDocumentFolder, u"file:///C|/site/img/a.gif"},
      {u"/", u"D:\\src\\pic.gif", false, IDNO, kLinkNoDocumentFolder, u""},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(static_cast<int>(&entry - cases));
    LinkHooks hooks;
    if (entry.rootMode) hooks.getLinkRelativeMode = &ImportTestRootMode;
    SetLinkHooks(hooks);
    answer = entry.answer;
    boxes.clear();
    CString link;
    EXPECT_EQ(LinkToLocalFile(entry.docFolder, u"file:///C|/site/", entry.path, link), entry.code);
    EXPECT_EQ(link, entry.link);
    EXPECT_EQ(boxes.size(), entry.answer == IDNO ? 1u : 0u);
  }

  // Copying the outside file into the site of an untitled page.
  SetLinkHooks(LinkHooks());
  answer = IDYES;
  // The page has no folder to start a relative link from, so the copy is linked by its full file
  // URL, yet the code is kLinkMade.
  Steps({[&](HWND frame) { Press(frame, IDOK); }});
  CString link;
  EXPECT_EQ(LinkToLocalFile(u"/", u"file:///C|/site/", u"D:\\src\\pic.gif", link), kLinkMade);
  EXPECT_EQ(link, u"file:///C|/site/pic.gif");
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(site_ / "site/pic.gif")));
}

TEST(MovieKinds, ExtensionsMatchWholePatternsOfTheKind) {
  struct Case {
    const char16_t* path;
    int kind;
    BOOL movie;
  };
  // "a.s" must fail although "s" begins "swf", and upper case must pass. The same .swf path is a
  // movie for kind 19 and not for 18 or 12.
  const Case cases[] = {
      {u"C:\\m\\intro.SWF", 19, TRUE},  {u"C:\\m\\intro.swf", 18, FALSE}, {u"C:\\m\\clip.mp4", 18, TRUE},
      {u"C:\\m\\src.vas", 21, TRUE},    {u"C:\\m\\a.s", 19, FALSE},       {u"", 19, FALSE},
      {u"C:\\m\\intro.swf", 12, FALSE}, {u"C:\\m\\noext", 19, FALSE},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(IsFileOfMovieKind(entry.path, entry.kind), entry.movie) << static_cast<int>(&entry - cases);
  }
}

}  // namespace
