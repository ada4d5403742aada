/*
 * Runs the file dialog for real and steers it from inside its modal loop. A test points the dialog
 * at a scratch folder, installs a callback with SetDialogAutomation and calls DoModal; the
 * callback reads or changes the controls and closes the dialog, and the results it stored in
 * captured locals are compared afterwards. The callback must be set before DoModal and must end
 * the dialog, or the loop would go on waiting. Filter parsing and filter list building are checked
 * directly, with no dialog shown.
 */
#include "shell/controls/choosers/pxfile_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"

namespace {

// Filter 0 has two extensions and filter 1 takes all files; the third field of each holds the
// codes that the dialog must drop.
constexpr const char16_t* kPagesFilter = u"Pages (*.htm;*.html)|*.htm;*.html|TEXT|All (*.*)|*.*|****||";
constexpr const char16_t* kImagesFilter =
    u"Images (*.gif;*.png)|*.gif;*.png|GIFf;PNGf|HTML (*.htm;*.html)|*.htm;*.html|TEXT|All (*.*)|*.*|****||";

// Answers the name check with a path of the test's choosing, as a platform
// dialog that adds its own extension would return it.
class ProbeDialog : public CPXFileDialog {
 public:
  using CPXFileDialog::CPXFileDialog;
  // Copies the path with its closing zero into the dialog's own buffer, so it has to fit there,
  // then calls the check directly and reads the corrected path back. Call it while the dialog is
  // shown, since the check also reads the name box.
  CString CheckName(const CString& returned) {
    std::copy_n(returned.GetString(), returned.GetLength() + 1, m_ofn.lpstrFile);
    OnFileNameOK();
    return CString(m_ofn.lpstrFile);
  }
};

class PXFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt widgets need an application object, so it must exist before a test builds a dialog.
    gdi::EnsureGuiApplication();
    folder_ = pl::FromNative(scratch_.path());
  }
  // The callbacks capture locals of their test by reference, so none may stay installed once the
  // test has returned.
  void TearDown() override { pl::SetDialogAutomation(nullptr); }

  static void Press(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // The user picks a filter in the dialog's type list.
  static void PickFilter(int index) {
    // Goes to the Qt widgets behind the dialog, because the pick has to arrive as the toolkit's
    // own signals. A failed assertion leaves only this helper, and the calling test continues.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(index);
    // What the combo box reports when the user activates an entry.
    Q_EMIT list->activated(index);
    Q_EMIT list->textActivated(list->itemText(index));
  }

  pl::ScratchFolder scratch_{"pxfile-dialog"};
  std::u16string folder_;
};

// A full path typed over the proposal and confirmed with Return names the
// file saved, in a save dialog with the program's default extension.
TEST_F(PXFileDialogTest, AFullPathTypedOverTheProposalIsTheFileSaved) {
  namespace fs = std::filesystem;
  fs::create_directory(fs::path(scratch_.path()) / "keys");
  // The proposal and one of the typed targets exist already, so a save under either name would
  // overwrite a file.
  std::ofstream(fs::path(scratch_.path()) / "Shop.stc") << "proposed";
  std::ofstream(fs::path(scratch_.path()) / "keys/Old.stc") << "old";
  const std::string native = scratch_.path();
  struct Case {
    QString typed;
    std::u16string saved;
  } const cases[] = {
      {QString::fromStdString(native + "/keys/Writers.stc"), folder_ + u"\\keys\\Writers.stc"},
      {QString::fromStdString(native + "/keys/Writers"), folder_ + u"\\keys\\Writers.stc"},
      {QString::fromStdString(native + "/keys/Old.stc"), folder_ + u"\\keys\\Old.stc"},
      {QString::fromStdU16String(folder_ + u"\\keys\\Writers.stc"), folder_ + u"\\keys\\Writers.stc"},
  };
  for (const Case& c : cases) {
    pl::ScriptedMessageBoxes boxes;
    // Agrees to the overwrite question, which the existing keys/Old.stc can raise.
    boxes.Answer(IDYES);
    CPXFileDialog dialog(FALSE, u"stc", u"Shop.stc", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOTESTFILECREATE,
                         u"Connection keys (*.stc)|*.stc|TEXT||", nullptr);
    dialog.m_ofn.lpstrInitialDir = folder_.c_str();
    pl::SetDialogAutomation([&](HWND hwnd) {
      auto* widget = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* box = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      box->setFocus();
      // With the whole proposal selected, the first key typed replaces it.
      box->selectAll();
      // Single key events take the path of real typing, which setting the text in one go would
      // bypass.
      for (const QChar ch : c.typed) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
      }
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QApplication::sendEvent(box, &enter);
      // If Return did not close the dialog, cancelling ends the loop, and the case fails on the
      // result instead of hanging.
      if (dialog.IsShowing()) Press(hwnd, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK) << c.typed.toStdString();
    EXPECT_EQ(std::u16string(dialog.GetPathName().GetString()), c.saved) << c.typed.toStdString();
  }
}

TEST_F(PXFileDialogTest, TypeCodesAreDroppedAndTheSaveTableLeadsWithTheDefault) {
  ProbeDialog dialog(FALSE, u"html", nullptr, OFN_HIDEREADONLY, kPagesFilter, nullptr);
  // The two closing bars stand for the zero after the last patterns and the zero that ends the
  // list.
  EXPECT_EQ(dialog.ShownFilterText(), u"Pages (*.htm;*.html)|*.htm;*.html|All (*.*)|*.*||");
  ASSERT_EQ(dialog.FilterTypes().size(), 3u);
  // The default ".html" comes before ".htm" although the filter text names it second; ".*" belongs
  // to filter 1.
  const char16_t* extensions[] = {u".html", u".htm", u".*"};
  const int indexes[] = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dialog.FilterTypes()[i].extension, extensions[i]);
    EXPECT_EQ(dialog.FilterTypes()[i].filterIndex, indexes[i]);
  }
  EXPECT_EQ(dialog.GetFilterExtension(0), u".html");
  EXPECT_EQ(dialog.GetFilterIndex(u".*"), 1);
  // The lookup compares case, so ".HTM" does not find ".htm".
  EXPECT_EQ(dialog.GetFilterIndex(u".HTM"), -1);

  // An open dialog never renames, so it builds no table even from the same filter text.
  ProbeDialog open(TRUE, u"html", nullptr, 0, kPagesFilter, nullptr);
  EXPECT_TRUE(open.FilterTypes().empty());

  dialog.m_ofn.lpstrInitialDir = folder_.c_str();
  LRESULT shown = 0;
  LRESULT current = -1;
  pl::SetDialogAutomation([&](HWND hwnd) {
    shown = SendDlgItemMessageW(hwnd, kFileDialogTypeList, CB_GETCOUNT, 0, 0);
    current = SendDlgItemMessageW(hwnd, kFileDialogTypeList, CB_GETCURSEL, 0, 0);
    Press(hwnd, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, 2);
  // There is no proposed name here, so the default extension chooses the filter: ".html" belongs
  // to filter 0.
  EXPECT_EQ(current, 0);
}

TEST_F(PXFileDialogTest, FilterListsAreBuiltInThreeFields) {
  FileFilterList list;
  list.Init();
  list.Add(u"Pictures", u"*.png;*.gif|PNGf;GIFf");
  // Without codes the entry ends after its patterns, so the text has two fields here.
  list.Add(u"Any", u"*.*");
  EXPECT_EQ(list.text, u"Pictures (*.png;*.gif)|*.png;*.gif|PNGf;GIFf|Any (*.*)|*.*|");
  EXPECT_EQ(list.count, 2);
  list.Init();
  list.AddAllFiles(0);
  // Compares just the last 16 characters, which leaves the description looked up by number out of
  // the test. The closing bar adds nothing to the count.
  EXPECT_EQ(list.text.Right(16), u"(*.*)|*.*|****||");
  EXPECT_EQ(list.count, 1);
}

TEST_F(PXFileDialogTest, ConfirmedNamesGetTheRightExtension) {
  struct Case {
    const char16_t* typed;
    const char16_t* returned;
    const char16_t* chosen;
  } const cases[] = {
      {u"page..htm", u"page..htm", u"page.htm"}, {u"page.asp", u"page.asp.htm", u"page.asp"},
      {u"page", u"page.htm", u"page.htm"},       {u"page", u"page.", u"page.htm"},
      {u"page", u"page.html", u"page.htm"},      {u"page", u"page.txt", u"page.txt"},
  };
  // The returned path plays the part of a dialog that adds extensions by itself. For a typed
  // "page", ".html" shares filter 0 with the default and turns into ".htm", while ".txt" is in no
  // filter and stays; a typed ".asp" outlives the ".htm" put behind it.
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.returned));
    ProbeDialog dialog(FALSE, u"htm", nullptr, OFN_HIDEREADONLY, kPagesFilter, nullptr);
    dialog.m_ofn.lpstrInitialDir = folder_.c_str();
    CString chosen;
    pl::SetDialogAutomation([&](HWND hwnd) {
      SetDlgItemTextW(hwnd, kFileDialogNameBox, c.typed);
      // The check belongs inside the callback: after DoModal there is no name box left to compare
      // the returned path with.
      chosen = dialog.CheckName(CString(folder_.c_str()) + u"\\" + c.returned);
      Press(hwnd, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(chosen, CString(folder_.c_str()) + u"\\" + c.chosen);
  }
  // Through the dialog itself: the doubled dot goes.
  ProbeDialog dialog(FALSE, u"htm", nullptr, OFN_HIDEREADONLY, kPagesFilter, nullptr);
  dialog.m_ofn.lpstrInitialDir = folder_.c_str();
  pl::SetDialogAutomation([&](HWND hwnd) {
    SetDlgItemTextW(hwnd, kFileDialogNameBox, u"page..htm");
    Press(hwnd, IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), CString(folder_.c_str()) + u"\\page.htm");
}

TEST_F(PXFileDialogTest, PickingAFilterRenamesTheProposal) {
  // The filters count as 0 for images, 1 for HTML and 2 for all files; the proposal's ".gif"
  // selects 0 at the start.
  ProbeDialog dialog(FALSE, u"gif", u"a.gif", OFN_HIDEREADONLY, kImagesFilter, nullptr);
  dialog.m_ofn.lpstrInitialDir = folder_.c_str();
  std::u16string initial;
  std::u16string afterHTML;
  std::u16string afterAll;
  pl::SetDialogAutomation([&](HWND hwnd) {
    initial = dlgtest::TextOf(GetDlgItem(hwnd, kFileDialogNameBox));
    // The default ".gif" is not among the HTML patterns, so their written order holds and ".htm"
    // is the extension taken.
    PickFilter(1);
    afterHTML = dlgtest::TextOf(GetDlgItem(hwnd, kFileDialogNameBox));
    PickFilter(2);
    afterAll = dlgtest::TextOf(GetDlgItem(hwnd, kFileDialogNameBox));
    Press(hwnd, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(initial, u"a.gif");
  EXPECT_EQ(afterHTML, u"a.htm");
  // Picking all files keeps the current name, and does not bring "a.gif" back.
  EXPECT_EQ(afterAll, u"a.htm");
}

TEST_F(PXFileDialogTest, APathAsProposalIsDroppedAndNestedDialogsKeepTheirTables) {
  // The colon and the backslashes make this proposal unfit as a file name, so the box is expected
  // to open empty.
  ProbeDialog outer(FALSE, u"html", u"C:\\x\\y.gif", OFN_HIDEREADONLY, kPagesFilter, nullptr);
  outer.m_ofn.lpstrInitialDir = folder_.c_str();
  std::u16string proposal = u"unset";
  pl::SetDialogAutomation([&](HWND hwnd) {
    proposal = dlgtest::TextOf(GetDlgItem(hwnd, kFileDialogNameBox));
    {
      // The inner dialog needs a callback of its own to cancel it; otherwise the outer one would
      // be run for it too.
      pl::SetDialogAutomation([](HWND inner) { Press(inner, IDCANCEL); });
      ProbeDialog inner(FALSE, u"gif", nullptr, OFN_HIDEREADONLY, kImagesFilter, nullptr);
      inner.DoModal();
    }
    Press(hwnd, IDCANCEL);
  });
  outer.DoModal();
  EXPECT_EQ(proposal, u"");
  // The inner dialog's table has five entries and leads with ".gif"; the outer one must still have
  // its three, with ".html" in front.
  ASSERT_EQ(outer.FilterTypes().size(), 3u);
  EXPECT_EQ(outer.GetFilterExtension(0), u".html");
}

}  // namespace
