/*
 * Drives BrowseForFileURL through its modal dialog and checks the result code, the value left
 * behind and the message boxes shown. The fixture maps drive C to a scratch folder, so a file
 * written as "site/img/a.gif" is C:\site\img\a.gif to the chooser. Browse installs an automation
 * callback that acts in the open dialog and has to end it, because the call returns only then. In
 * these tests 1 goes with an accepted file, 2 with a cancelled or declined one, and 0 with a name
 * refused on a new page. Message boxes are recorded in boxes_, and yes-no questions get whatever
 * answer_ holds at that moment.
 */
#include "shell/controls/choosers/browse_for_file_url.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/file_naming.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/strings/string_tables.h"
#include "images/store/store_test_support.h"
#include "platform/dlg/file_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/file_kinds.h"

namespace {

// Gives the naming checks fixed answers: no item exists yet and any name passes as a page type.
// That leaves state as the one thing a test varies to change how a name is judged.
class ActivePage : public FileNamingSite {
 public:
  bool ItemExists(const CString&) override { return false; }
  bool IsPageTypeName(const CString&) override { return true; }
  int ActivePageState() override { return state; }
  int state = -1;
};

// A site made for the page's address serves every address.
class SiteForAnyAddress : public SiteManagerAccess {
 public:
  // The pointer is null, so unique_ptr does not call its deleter. The empty lambda is still
  // needed, because a unique_ptr with a function pointer as deleter cannot be made without one.
  std::unique_ptr<void, void (*)(void*)> OpenLocationCacheScope() override {
    return {nullptr, [](void*) {}};
  }
  bool FindFileByPrefix(const CString&, const CString&, const CString&, CString&, int) override { return false; }
  bool ItemExists(const CString&, int) override { return false; }
  // Hands out the address of a member, so the site stays owned here and a test can change its
  // flags between two calls.
  CSiteInfo* GetSiteForURL(const CString&) override { return &site; }
  std::vector<CString> ListSiteDrafts(CSiteInfo&) override { return {}; }
  void MoveDraft(const CString&, const CString&, int) override {}
  CString GetSiteLocalAssetsFolderURL(const CString&) override { return CString(); }
  CSiteInfo site;
};

class BrowseForFileURLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs an application object before any widget is made, so this precedes everything that
    // could open a dialog.
    gdi::EnsureGuiApplication();
    // The registry folder is redirected before the profile key is chosen, and TearDown undoes the
    // two in the opposite order.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Browse");
    pl::MapDrive(u'C', scratch_.path());
    // An empty file is enough to bring the pages folder into being, which the dialogs then open as
    // the page's folder.
    scratch_.Write("site/pages/keep", "");
    scratch_.Write("site/img/a.gif", "GIF89a");
    previousSite_ = SetFileNamingSite(&page_);
    // Empties the remembered folder of kinds 0 to 22, so a test sees a remembered folder only if
    // it stored one itself.
    for (int kind = 0; kind < kFileKindCount; ++kind) SetLastBrowseFolder(kind, CString());
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(request);
      // The low four bits of the type hold the button set; masking them keeps an added icon flag
      // from hiding a yes-no box. Boxes of another sort are answered with OK.
      return (request.type & 0xF) == MB_YESNO ? answer_ : IDOK;
    });
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    pl::SetMessageBoxHook(nullptr);
    SetFileNamingSite(previousSite_);
    GetFoundationNeighbourServices().getCurrentGroupSettings = nullptr;
    pl::MapDrive(u'C', "");
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Gives null when no file dialog is running. ShownFolder and NameBox use the result directly, so
  // they belong inside a step.
  static QFileDialog* Shown() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }
  // Turns the dialog's native folder back into its mapped form, so expectations can say
  // C:\site\img wherever the scratch folder lies.
  static QString ShownFolder() {
    return QString::fromStdU16String(pl::FromNative(Shown()->directory().absolutePath().toStdString()));
  }
  static QLineEdit* NameBox() { return Shown()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
  // Sends real key presses instead of setting the text, so the box reacts as it does to a user.
  // Selecting all first makes the first character replace a proposed name, and the pump handles
  // pending events before the step presses a button.
  static void TypeName(const QString& text) {
    QLineEdit* box = NameBox();
    box->setFocus();
    box->selectAll();
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
    dlgtest::Pump();
  }

  // Runs the chooser for a page of the site's "pages" folder; step acts in
  // the dialog and ends it.
  int Browse(int kind, CString& value, const std::function<void(HWND)>& step, int folderMode = kBrowseUseLastFolder,
             const CString& docFolder = u"file:///C|/site/pages/", BOOL keepOutside = FALSE) {
    // Capturing step by reference works because BrowseForFileURL does not return before the dialog
    // has ended. The next call replaces this callback, and TearDown removes the last one.
    pl::SetDialogAutomation([&](HWND frame) { step(frame); });
    return BrowseForFileURL(nullptr, kind, docFolder, u"file:///C|/site/", u"Page", value, 0, folderMode, 0, nullptr,
                            FALSE, keepOutside, FALSE, 0, FALSE);
  }
  // Sends the command a button click would send, with the button's id in the low word.
  static void Press(HWND frame, int id) { ::SendMessageW(frame, WM_COMMAND, id, 0); }

  SourceResources resources_;
  pl::ScratchFolder scratch_{"browse-file-url"};
  ActivePage page_;
  FileNamingSite* previousSite_ = nullptr;
  std::vector<pl::MessageBoxRequest> boxes_;
  // Tests change this between calls; the hook reads it when a box appears, so a new value counts
  // from the next question on.
  int answer_ = IDYES;
};

TEST_F(BrowseForFileURLTest, StartFoldersComeFromTheValueTheLastFolderThePageAndTheRoot) {
  CString value = u"file:///C|/site/img/a.gif";
  // The remembered folder differs from the value's folder on purpose: the dialog opening in img
  // shows that the value wins.
  SetLastBrowseFolder(0, u"C:\\site\\pages\\");
  QString folder;
  QString name;
  EXPECT_EQ(Browse(0, value,
                   [&](HWND frame) {
                     folder = ShownFolder();
                     name = NameBox()->text();
                     Press(frame, IDCANCEL);
                   }),
            2);
  EXPECT_EQ(folder, QStringLiteral("C:\\site\\img"));
  EXPECT_EQ(name, QStringLiteral("a.gif"));
  // Cancelling leaves the value alone, yet the folder shown is still remembered, as the next check
  // proves.
  EXPECT_EQ(value, u"file:///C|/site/img/a.gif");
  // The folder, not the file, is remembered; kinds 7 and 8 share theirs.
  EXPECT_EQ(GetLastBrowseFolder(0), u"C:\\site\\img\\");
  SetLastBrowseFolder(8, u"C:\\maps\\");
  EXPECT_EQ(GetLastBrowseFolder(7), u"C:\\maps\\");

  CString empty;
  // With an empty value and nothing remembered for kind 4, the page's own folder is the start.
  Browse(4, empty, [&](HWND frame) {
    folder = ShownFolder();
    Press(frame, IDCANCEL);
  });
  EXPECT_EQ(folder, QStringLiteral("C:\\site\\pages"));
  // A document folder of "/" names no usable folder and last folders are switched off, so the site
  // root is what remains.
  Browse(
      9, empty,
      [&](HWND frame) {
        folder = ShownFolder();
        Press(frame, IDCANCEL);
      },
      kBrowseNoLastFolder, u"/");
  EXPECT_EQ(folder, QStringLiteral("C:\\site"));
  // The slot is still empty: in this mode a cancelled dialog stores nothing, unlike the one for
  // kind 0 above.
  EXPECT_EQ(GetLastBrowseFolder(9), u"");
}

// The table covers kinds 0 to 22, so 23 is the first number past it and the sharpest test of the
// range check.
TEST_F(BrowseForFileURLTest, KindsAboveTheTableHaveNoFiltersTitleOrFolder) {
  EXPECT_TRUE(FileKindFilter(23).IsEmpty());
  EXPECT_EQ(FileKindTitleId(23), 0);
  CString value;
  LRESULT filters = -1;
  std::u16string title;
  Browse(23, value, [&](HWND frame) {
    filters = ::SendDlgItemMessageW(frame, kFileDialogTypeList, CB_GETCOUNT, 0, 0);
    title = dlgtest::TextOf(frame);
    Press(frame, IDCANCEL);
  });
  // Either an empty list or a single entry is accepted for a kind without filters.
  EXPECT_LE(filters, 1);
  EXPECT_EQ(title.find(u"Choose"), std::u16string::npos);
  Browse(4, value, [&](HWND frame) {
    filters = ::SendDlgItemMessageW(frame, kFileDialogTypeList, CB_GETCOUNT, 0, 0);
    title = dlgtest::TextOf(frame);
    Press(frame, IDCANCEL);
  });
  // The two entries are the page filter and the all-files filter added after it.
  EXPECT_EQ(filters, 2);
  EXPECT_EQ(title, u"Choose Page");
  // Kind 23 has no slot, so this write is dropped and the read below finds nothing.
  SetLastBrowseFolder(23, u"C:\\x\\");
  EXPECT_EQ(GetLastBrowseFolder(23), u"");
  // Every table kind offers the all-files filter last.
  EXPECT_NE(FileKindFilter(6).Find(u"(*.*)|*.*|****||"), -1);
}

TEST_F(BrowseForFileURLTest, AStyleSheetIsSavedWithItsExtensionAndAnOutsideFileKeepsItsAddress) {
  CString value;
  // Kind 15 is a save kind, so the typed name need not exist, and a name without an extension
  // gains the kind's default, ".css".
  EXPECT_EQ(Browse(15, value,
                   [&](HWND frame) {
                     TypeName(QStringLiteral("styles"));
                     Press(frame, IDOK);
                   }),
            1);
  EXPECT_EQ(value, u"file:///C|/site/pages/styles.css");

  scratch_.Write("outside/b.gif", "GIF89a");
  CString outside;
  EXPECT_EQ(Browse(
                1, outside,
                [&](HWND frame) {
                  // The dialog is moved first, so the bare name typed next is looked up in the
                  // outside folder.
                  Shown()->setDirectory(QString::fromStdString(scratch_ / "outside"));
                  TypeName(QStringLiteral("b.gif"));
                  Press(frame, IDOK);
                },
                kBrowseUseLastFolder, u"file:///C|/site/pages/", TRUE),
            1);
  EXPECT_EQ(outside, u"file:///C|/outside/b.gif");
}

TEST_F(BrowseForFileURLTest, NamingRulesStopOrAskBeforeTheValueChanges) {
  scratch_.Write("site/pages/caf\xc3\xa9.gif", "GIF89a");
  scratch_.Write("site/pages/a#b.gif", "GIF89a");
  const auto choose = [&](const QString& name) {
    CString value = u"old.gif";
    const int result = Browse(1, value, [&](HWND frame) {
      TypeName(name);
      Press(frame, IDOK);
    });
    // Result 1 must come with a new value; an accepted choice that left "old.gif" in place would
    // fail here.
    EXPECT_TRUE(result != 1 || value != u"old.gif") << result;
    return std::make_pair(result, value);
  };
  // One row gives the typed name, the page state, the answer ready for a question, the expected
  // result and the icon of the expected box, where 0 means that no box may appear.
  struct Case {
    const char16_t* name;
    int state;
    int answer;
    int result;
    UINT icon;
  };
  // The first four rows type the same name, so the differences in outcome come from state and
  // answer alone. The third row is the one that reaches result 1. With state -1 the choice ends in
  // 2 without a box, and the name with "#" ends in 2 although yes was ready.
  const Case cases[] = {
      {u"caf\u00e9.gif", 2, IDYES, 0, MB_ICONHAND},                                              // a new page refuses
      {u"caf\u00e9.gif", 1, IDNO, 2, MB_ICONEXCLAMATION},                                        // a saved one asks
      {u"caf\u00e9.gif", 1, IDYES, 1, MB_ICONEXCLAMATION}, {u"caf\u00e9.gif", -1, IDYES, 2, 0},  // no page: no question
      {u"a#b.gif", 1, IDYES, 2, MB_ICONEXCLAMATION},                                             // a fragment mark
  };
  for (const Case& entry : cases) {
    // The row's number, taken from its place in the array, names the failing case in the output.
    SCOPED_TRACE(static_cast<int>(&entry - cases));
    boxes_.clear();
    page_.state = entry.state;
    answer_ = entry.answer;
    const auto [result, value] = choose(QString::fromStdU16String(entry.name));
    EXPECT_EQ(result, entry.result);
    if (entry.result == 1) {
      EXPECT_EQ(value, u"file:///C|/site/pages/caf\u00e9.gif");
    } else {
      EXPECT_EQ(value, u"old.gif");
    }
    // An assertion rather than an expectation, because the code below reads boxes_[0], which an
    // empty vector does not have.
    ASSERT_EQ(boxes_.size(), entry.icon ? 1u : 0u);
    if (entry.icon) {
      EXPECT_EQ(boxes_[0].type & MB_ICONMASK, entry.icon);
    }
  }
  EXPECT_EQ(GetLastBrowseFolder(1), u"C:\\site\\pages\\");
}

TEST_F(BrowseForFileURLTest, EveryImageKindHoldsToTheRolesSizeLimit) {
  // The lambda captures nothing and fills the settings it is given. The slot is shared by the
  // whole process, so TearDown sets it back to null.
  GetFoundationNeighbourServices().getCurrentGroupSettings = [](RoleImageSettings& settings) {
    settings.imageSizeLimited = true;
    settings.maxImageSizeK = 1;
    return true;
  };
  // 4000 bytes is well over the limit of 1 K set above.
  scratch_.Write("site/pages/big.gif", std::string(4000, 'x'));
  page_.state = 1;
  // These are the image kinds that open a file; kind 2, the remaining image kind, is for saving.
  for (const int kind : {0, 1, 3}) {
    SCOPED_TRACE(kind);
    boxes_.clear();
    CString value;
    EXPECT_EQ(Browse(kind, value,
                     [&](HWND frame) {
                       TypeName(QStringLiteral("big.gif"));
                       Press(frame, IDOK);
                     }),
              2);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(boxes_.size(), 1u);
  }
}

// The limit is on as in the test above, but missing.gif is never written, so there is no size to
// compare with it. One box with the numbered text explains this, and the earlier value survives.
TEST_F(BrowseForFileURLTest, AnImageWhoseSizeCannotBeReadIsRefusedWithItsFileError) {
  GetFoundationNeighbourServices().getCurrentGroupSettings = [](RoleImageSettings& settings) {
    settings.imageSizeLimited = true;
    settings.maxImageSizeK = 1;
    return true;
  };
  page_.state = 1;
  CString value = u"kept.gif";
  EXPECT_EQ(Browse(0, value,
                   [&](HWND frame) {
                     TypeName(QStringLiteral("missing.gif"));
                     Press(frame, IDOK);
                   }),
            2);
  EXPECT_EQ(value, u"kept.gif");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, LookupNumberedString(10882));
  EXPECT_EQ(boxes_[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

// Shows three outcomes for a file outside C:\site: a relative link when it shares the page's drive
// and the site is temporary, a question when it lies on another drive, and the full address once
// the site is no longer temporary.
TEST_F(BrowseForFileURLTest, AnOutsideFileOfAPageWithoutASiteIsLinkedOrCopiedByDrive) {
  SiteForAnyAddress access;
  access.site.m_IsTemporary = true;
  SiteManagerAccess* previous = GetSiteManagerAccess();
  SetSiteManagerAccess(&access);
  // A second scratch folder mapped as D gives a file that has no folder in common with the page.
  pl::ScratchFolder otherDrive("browse-file-url-d");
  pl::MapDrive(u'D', otherDrive.path());
  scratch_.Write("outside/b.gif", "GIF89a");
  otherDrive.Write("far/c.gif", "GIF89a");
  const auto chooseIn = [&](const std::string& folder, const QString& name) {
    CString value;
    const int result = Browse(1, value, [&](HWND frame) {
      Shown()->setDirectory(QString::fromStdString(folder));
      TypeName(name);
      Press(frame, IDOK);
    });
    EXPECT_EQ(result, 1);
    return value;
  };
  // From C|/site/pages/ two steps up reach the drive's root, and outside/b.gif leads down again.
  EXPECT_EQ(chooseIn(scratch_ / "outside", QStringLiteral("b.gif")), u"../../outside/b.gif");
  answer_ = IDNO;
  boxes_.clear();
  // No relative link can cross from C to D, so the user is asked; the answer no keeps the full
  // file URL.
  EXPECT_EQ(chooseIn(otherDrive / "far", QStringLiteral("c.gif")), u"file:///D|/far/c.gif");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].type & 0xF, static_cast<UINT>(MB_YESNO));

  access.site.m_IsTemporary = false;
  // Same file and same answer as before, IDNO; the changed flag alone turns the relative link into
  // a full address.
  EXPECT_EQ(chooseIn(scratch_ / "outside", QStringLiteral("b.gif")), u"file:///C|/outside/b.gif");
  SetSiteManagerAccess(previous);
  pl::MapDrive(u'D', "");
}

}  // namespace
