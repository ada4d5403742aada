/*
 * Runs the URL file dialog modally and works its controls from inside, as a user would. Each test
 * points a dialog at a site below a scratch folder mapped as drive C, then installs an automation
 * callback that acts while DoModal is running. The callback copies what it sees into locals and
 * closes the frame with a command, so most expectations are checked once DoModal has returned. The
 * fixture swaps process-wide state (registry profile, drive mapping, object store) and puts it
 * back in teardown, so a test must not leave the dialog open past its own body.
 */
#include "shell/controls/choosers/url_file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"
#include "shell/controls/choosers/relative_links.h"

namespace {

// Each entry has three parts between bars, not the usual pair of label and pattern, and a double
// bar ends the list.
constexpr const char16_t* kPreviewImagesFilter = u"Images (*.gif;*.png)|*.gif;*.png|GIFf;PNG |All (*.*)|*.*|****||";

class URLFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // Keeps the registry inside the scratch folder, so a preference written by one test is not
    // found by the next.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory URL Dialog");
    pl::MapDrive(u'C', scratch_.path());
    // The files matter only for the folders they bring into being. "outside" is a sibling of
    // "site", so anything in it lies beyond the site root.
    scratch_.Write("site/pages/keep", "");
    scratch_.Write("outside/keep", "");
    store_ = std::make_unique<CorvelURLObjectStore>();
    // Only a raw pointer is registered and the fixture stays the owner, which is why teardown
    // unregisters the store before destroying it.
    SetURLObjectStore(store_.get());
  }
  void TearDown() override {
    // The callbacks capture test locals by reference, and those are gone by now.
    pl::SetDialogAutomation(nullptr);
    SetURLObjectStore(nullptr);
    store_.reset();
    pl::MapDrive(u'C', "");
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // Gives a dialog only while DoModal is running; with no modal widget, or one of another type,
  // the result is null.
  static QFileDialog* Shown() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }
  // Reads the control's own style bit, so the answer does not depend on whether its parents are
  // visible.
  static bool Showing(HWND dialog, int id) {
    return (::GetWindowLongPtrW(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  // The user types into the dialog's file-name box.
  static QString TypeName(const QString& text) {
    auto* box = Shown()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A missing box gives a text no test expects, so the comparison fails with a readable value.
    if (!box) return QStringLiteral("<no box>");
    box->setFocus();
    box->selectAll();
    // Characters go in one key press at a time, because setting the whole text would bypass the
    // box's handling of typed input. The first one replaces the old name, which is selected.
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
    dlgtest::Pump();
    return box->text();
  }
  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(::GetDlgItem(dialog, id)); }

  // The document folder and the initial folder are the same place, so a file picked there needs no
  // path in its link.
  void PrepareForSite(URLFileDialog& dialog) {
    dialog.SetSiteRootURL(u"file:///C|/site/");
    dialog.SetDocFolderURL(u"file:///C|/site/pages/");
    dialog.SetInitialFolder(u"C:\\site\\pages\\");
  }

  SourceResources resources_;
  TestStoreHost host_;
  pl::ScratchFolder scratch_{"url-file-dialog"};
  std::unique_ptr<CorvelURLObjectStore> store_;
};

TEST_F(URLFileDialogTest, ThePreviewSwitchStartsFromThePreferenceAndRemembersTheTick) {
  // Stored as off beforehand, so the value read back at the end can be on only because of the
  // tick.
  pl::AppProfile().WriteProfileBool(u"General Preferences", u"Show Image Preview", false);
  URLFileDialog dialog(TRUE, TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kPreviewImagesFilter, nullptr);
  PrepareForSite(dialog);
  bool hiddenAtStart = false;
  bool clearAtStart = false;
  bool shownAfterTick = false;
  pl::SetDialogAutomation([&](HWND frame) {
    const HWND own = dialog.GetSafeHwnd();
    EXPECT_EQ(::GetParent(own), frame);
    hiddenAtStart = !Showing(own, URLFileDialog::kPreviewBox) && !Showing(own, URLFileDialog::kPreviewCaption) &&
                    !Showing(own, URLFileDialog::kPreviewExtra) && !Showing(own, URLFileDialog::kAddressEdit);
    const HWND check = ::GetDlgItem(own, URLFileDialog::kPreviewSwitch);
    clearAtStart = ::SendMessageW(check, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
    ::SendMessageW(check, BM_CLICK, 0, 0);
    dlgtest::Pump();
    shownAfterTick = Showing(own, URLFileDialog::kPreviewBox) && Showing(own, URLFileDialog::kPreviewCaption);
    ::SendMessageW(frame, WM_COMMAND, IDCANCEL, 0);
  });
  // The run is cancelled, yet the preference is expected to be kept: the tick does not depend on
  // OK.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(hiddenAtStart);
  EXPECT_TRUE(clearAtStart);
  EXPECT_TRUE(shownAfterTick);
  EXPECT_TRUE(pl::AppProfile().GetProfileBool(u"General Preferences", u"Show Image Preview", false));
}

TEST_F(URLFileDialogTest, TheNameBoxTakesNoQuestionMarkAndTellsTheDialog) {
  URLFileDialog dialog(FALSE, FALSE, nullptr, nullptr, OFN_HIDEREADONLY, kPreviewImagesFilter, nullptr);
  PrepareForSite(dialog);
  QString typed;
  std::u16string address;
  pl::SetDialogAutomation([&](HWND frame) {
    typed = TypeName(QStringLiteral("a?b.gif"));
    address = Text(dialog.GetSafeHwnd(), URLFileDialog::kAddressEdit);
    ::SendMessageW(frame, WM_COMMAND, IDCANCEL, 0);
  });
  dialog.DoModal();
  EXPECT_EQ(typed, QStringLiteral("ab.gif"));
  // The typed name is the selection the link follows.
  EXPECT_EQ(address, u"ab.gif");
}

TEST_F(URLFileDialogTest, SelectionsGiveTheirLinkCaptionAndResult) {
  WritePng(scratch_, "site/pages/a.png", 20, 10, Qt::red);
  WritePng(scratch_, "outside/b.png", 20, 10, Qt::blue);
  URLFileDialog dialog(TRUE, TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kPreviewImagesFilter, nullptr);
  PrepareForSite(dialog);
  std::u16string caption;
  std::u16string address;
  int insideResult = -1;
  int outsideResult = -1;
  pl::SetDialogAutomation([&](HWND frame) {
    const HWND own = dialog.GetSafeHwnd();
    TypeName(QStringLiteral("a.png"));
    caption = Text(own, URLFileDialog::kPreviewCaption);
    address = Text(own, URLFileDialog::kAddressEdit);
    insideResult = dialog.GetLinkResult();
    // The second name is now looked up outside the site root, within the same dialog run.
    Shown()->setDirectory(QString::fromStdString(scratch_ / "outside"));
    TypeName(QStringLiteral("b.png"));
    outsideResult = dialog.GetLinkResult();
    ::SendMessageW(frame, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Only the first 12 characters are compared; what follows the comma is left open.
  EXPECT_EQ(caption.substr(0, 12), u"20 x 10 PNG,");
  EXPECT_EQ(address, u"a.png");
  EXPECT_EQ(insideResult, kLinkMade);
  EXPECT_EQ(outsideResult, kLinkOutsideRoot);
  // No relative link is made beyond the root, so the full URL stays.
  EXPECT_EQ(dialog.GetURLText(), u"file:///C|/outside/b.png");
}

TEST_F(URLFileDialogTest, TheCurrentValueNamesTheFileAndTheButtonSaysChoose) {
  struct Case {
    const char16_t* value;
    const char16_t* name;
  };
  // In the first value both the folders and the query go: "../img/photo.gif?size=2" leaves
  // "photo.gif".
  const Case cases[] = {
      {u"../img/photo.gif?size=2", u"photo.gif"}, {u"../img/x", u""},  // a one-character tail names nothing
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(static_cast<int>(&entry - cases));
    URLFileDialog dialog(TRUE, FALSE, nullptr, nullptr, OFN_HIDEREADONLY, kPreviewImagesFilter, nullptr);
    PrepareForSite(dialog);
    dialog.SetURLText(entry.value);
    std::u16string name;
    std::u16string okText;
    bool checkShown = true;
    pl::SetDialogAutomation([&](HWND frame) {
      name = dlgtest::TextOf(::GetDlgItem(frame, kFileDialogNameBox));
      okText = dlgtest::TextOf(::GetDlgItem(frame, IDOK));
      checkShown = Showing(dialog.GetSafeHwnd(), URLFileDialog::kPreviewSwitch);
      ::SendMessageW(frame, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.DoModal();
    EXPECT_EQ(name, entry.name);
    EXPECT_EQ(okText, u"&Choose");
    // The dialog was built with FALSE as its second argument, and the preview switch stays hidden.
    EXPECT_FALSE(checkShown);
    EXPECT_TRUE(dialog.WasURLTyped());
  }
}

}  // namespace
