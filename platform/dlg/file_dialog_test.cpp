/*
 * Drives the file, color and font dialogs through real modal runs and checks what they hand back.
 * A test installs an automation callback, then calls DoModal, which blocks while the callback
 * works the open window and presses OK or Cancel. The results are read once DoModal returns. Some
 * callbacks use window messages and control ids, others send Qt key events to the widgets
 * underneath, so both routes into the same dialog are covered. The callbacks capture the test's
 * locals by reference, so the callback has to be cleared before those locals are gone for good.
 */
#include "platform/dlg/file_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <filesystem>
#include <fstream>

#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"

namespace {

// Counts the calls to the dialog's overridable hooks and turns down names that contain "bad", so a
// test can see a refusal and the retry after it.
class PickyDialog : public CFileDialog {
 public:
  using CFileDialog::CFileDialog;
  int okCalls = 0;
  int initCalls = 0;
  int nameChanges = 0;
  CString offered;

 protected:
  // Find gives the position of the match or -1, so "bad.htm" (position 0) is refused and
  // "good.htm" (-1) is accepted. The path is copied before the answer, so offered holds the name
  // last asked about, even a refused one.
  BOOL OnFileNameOK() override {
    ++okCalls;
    offered = GetPathName();
    return GetFileName().Find(u"bad") >= 0;  // nonzero refuses
  }
  void OnInitDone() override { ++initCalls; }
  void OnFileNameChange() override { ++nameChanges; }
};

// Gives a test a scratch folder holding a.htm and b.txt, with its path in Windows form in folder_.
// Dialogs keep a pointer to that string in lpstrInitialDir, so it must not change while one is
// open.
class FileDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is made.
    gdi::EnsureGuiApplication();
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a dialog lists the folder.
    std::ofstream(scratch_ / "a.htm") << "a";
    std::ofstream(scratch_ / "b.txt") << "b";
    folder_ = pl::FromNative(scratch_.path());
  }
  // The callback refers to locals of the test that just ended and must not run for a later dialog.
  void TearDown() override { pl::SetDialogAutomation(nullptr); }

  // SendMessageW returns after the click has been handled, so a callback can check right away
  // whether the dialog is still showing.
  static void Press(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  pl::ScratchFolder scratch_{"file-dialog-test"};
  std::u16string folder_;
};

TEST_F(FileDialogTest, AutomationChoosesANameAndARefusedNameKeepsTheDialogOpen) {
  // The filter text is pairs of label and pattern split by bars, three pairs here, which is the
  // count expected of the type list.
  PickyDialog dialog(FALSE, u"htm", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     u"Web pages (*.htm;*.html)|*.htm;*.html|Text (*.txt)|*.txt|All files (*.*)|*.*||");
  dialog.m_ofn.lpstrInitialDir = folder_.c_str();
  bool stayedOpen = false;
  // Starting at -1 keeps a callback that never ran from passing as a real selection or count.
  LRESULT filterShown = -1, filterCount = 0;
  pl::SetDialogAutomation([&](HWND hwnd) {
    filterCount = SendDlgItemMessageW(hwnd, kFileDialogTypeList, CB_GETCOUNT, 0, 0);
    // The list counts from 0 and nFilterIndex from 1, so choosing entry 1 must come back as 2.
    SendDlgItemMessageW(hwnd, kFileDialogTypeList, CB_SETCURSEL, 1, 0);
    filterShown = SendDlgItemMessageW(hwnd, kFileDialogTypeList, CB_GETCURSEL, 0, 0);
    SetDlgItemTextW(hwnd, kFileDialogNameBox, u"bad.htm");
    Press(hwnd, IDOK);
    stayedOpen = dialog.IsShowing();
    // No extension is typed. The "htm" given to the constructor is added on OK, even though the
    // type chosen is *.txt.
    SetDlgItemTextW(hwnd, kFileDialogNameBox, u"good");
    EXPECT_EQ(dlgtest::TextOf(GetDlgItem(hwnd, kFileDialogNameBox)), u"good");
    Press(hwnd, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(filterCount, 3);
  EXPECT_EQ(filterShown, 1);
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u) << "the type chosen, counting from 1";
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(dialog.initCalls, 1);
  // One call for the refused "bad.htm" and one for the accepted name.
  EXPECT_EQ(dialog.okCalls, 2);
  const std::u16string expected = folder_ + u"\\good.htm";  // the default extension was added
  EXPECT_EQ(std::u16string(dialog.GetPathName().GetString()), expected);
  EXPECT_EQ(std::u16string(dialog.offered.GetString()), expected);
  EXPECT_EQ(dialog.GetFileName(), CString(u"good.htm"));
  EXPECT_EQ(dialog.GetFileExt(), CString(u"htm"));
  EXPECT_EQ(dialog.GetFileTitle(), CString(u"good"));
  // The offset is where the file name starts in the full path: a folder of 10 characters plus one
  // backslash gives 11.
  EXPECT_EQ(dialog.m_ofn.nFileOffset, folder_.size() + 1);
}

// A save dialog takes backslash paths, absolute or relative to the folder shown. The files need
// not exist, but the folder "sub" must be there.
TEST_F(FileDialogTest, ANameTypedInWindowsFormNamesTheFileItWouldOnWindows) {
  std::filesystem::create_directory(std::filesystem::path(scratch_.path()) / "sub");
  struct Case {
    std::u16string typed;
    std::u16string chosen;
  } const cases[] = {
      {folder_ + u"\\sub\\full.htm", folder_ + u"\\sub\\full.htm"},
      {u"sub\\relative.htm", folder_ + u"\\sub\\relative.htm"},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so no name or folder carries over from the one before.
    PickyDialog dialog(FALSE, u"htm", nullptr, OFN_HIDEREADONLY, u"All files|*.*||");
    dialog.m_ofn.lpstrInitialDir = folder_.c_str();
    pl::SetDialogAutomation([&](HWND hwnd) {
      SetDlgItemTextW(hwnd, kFileDialogNameBox, c.typed.c_str());
      Press(hwnd, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::u16string(dialog.GetPathName().GetString()), c.chosen);
  }
}

// The keys go to the name box one by one, as the user types them.
void TypeInto(QWidget& box, const QString& text) {
  for (const QChar c : text) {
    // The key code is 0 because a line edit inserts the event's text, whatever the key.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    // sendEvent delivers at once, so each character is in the box before the next one is sent.
    QApplication::sendEvent(&box, &press);
  }
}
void PressReturn(QWidget& box) {
  // Unlike the typed characters, Return is recognised by its key code, so the code has to be set
  // here.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(&box, &enter);
}
// Call this from an automation callback while a file dialog is the active modal widget; there is
// nothing to find before or after. The object name is the one Qt gives the name field of its own,
// non-native file dialog.
QLineEdit& NameBoxOfTheOpenDialog() {
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  return *dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// A full path typed over the proposed name, in either form, names the file
// chosen, whether the proposed file or the typed one exists or not.
TEST_F(FileDialogTest, AFullPathTypedOverTheProposedNameIsTheFileChosen) {
  namespace fs = std::filesystem;
  fs::create_directory(fs::path(scratch_.path()) / "sub");
  // An existing target, for the case that saves over it and the case that opens it.
  std::ofstream(fs::path(scratch_.path()) / "sub/old.htm") << "old";
  const std::string native = scratch_.path();
  struct Case {
    BOOL open;
    std::u16string proposed;
    QString typed;
    std::u16string chosen;
  } const cases[] = {
      {FALSE, u"a.htm", QString::fromStdString(native + "/sub/new.htm"), folder_ + u"\\sub\\new.htm"},
      {FALSE, u"a.htm", QString::fromStdString(native + "/sub/old.htm"), folder_ + u"\\sub\\old.htm"},
      {FALSE, u"missing.htm", QString::fromStdString(native + "/sub/new.htm"), folder_ + u"\\sub\\new.htm"},
      {FALSE, u"a.htm", QString::fromStdU16String(folder_ + u"\\sub\\new.htm"), folder_ + u"\\sub\\new.htm"},
      {TRUE, u"a.htm", QString::fromStdString(native + "/sub/old.htm"), folder_ + u"\\sub\\old.htm"},
  };
  for (const Case& c : cases) {
    // No overwrite prompt is asked for, so saving to the existing old.htm ends the dialog without
    // a question. The open case adds OFN_FILEMUSTEXIST, which old.htm satisfies.
    PickyDialog dialog(c.open, u"htm", c.proposed.c_str(), OFN_HIDEREADONLY | (c.open ? OFN_FILEMUSTEXIST : 0),
                       u"All files|*.*||");
    dialog.m_ofn.lpstrInitialDir = folder_.c_str();
    pl::SetDialogAutomation([&](HWND hwnd) {
      QLineEdit& box = NameBoxOfTheOpenDialog();
      box.setFocus();
      // With the proposed name selected, the first character typed replaces it instead of being
      // added to it.
      box.selectAll();
      TypeInto(box, c.typed);
      PressReturn(box);
      // If Return did not end the dialog, Cancel does, so DoModal returns and the test fails
      // rather than hangs.
      if (dialog.IsShowing()) Press(hwnd, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK) << c.typed.toStdString();
    EXPECT_EQ(std::u16string(dialog.GetPathName().GetString()), c.chosen) << c.typed.toStdString();
  }
}

// Answering No to the overwrite question returns to the open dialog, and Cancel then ends it with
// no file taken.
TEST_F(FileDialogTest, OverwriteIsAskedAndCancelLeavesNothingChosen) {
  pl::ScriptedMessageBoxes boxes;
  // The answer has to be queued before DoModal, since the question comes up inside it.
  boxes.Answer(IDNO);
  PickyDialog dialog(FALSE, nullptr, nullptr, OFN_OVERWRITEPROMPT, u"All files|*.*||");
  dialog.m_ofn.lpstrInitialDir = folder_.c_str();
  bool stayedOpen = false;
  pl::SetDialogAutomation([&](HWND hwnd) {
    SetDlgItemTextW(hwnd, kFileDialogNameBox, u"a.htm");
    Press(hwnd, IDOK);
    stayedOpen = dialog.IsShowing();
    Press(hwnd, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(stayedOpen);
  // Exactly one box: OK on the existing a.htm asks, and Cancel asks nothing.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find(u"already exists"), std::u16string::npos);
  // The mask leaves just the bits that pick the buttons, so an icon or default button in the type
  // does not matter.
  EXPECT_EQ(boxes.Shown()[0].type & MB_TYPEMASK, MB_YESNO);
}

// Keys typed once the dialog enters a folder, named in the name box and
// confirmed or opened from the list, name the file there, typed straight
// away or once the folder's list is read.
TEST_F(FileDialogTest, TypingAfterAFolderChangeNamesTheFileInTheNewFolder) {
  namespace fs = std::filesystem;
  fs::create_directory(fs::path(scratch_.path()) / "sub");
  std::ofstream(fs::path(scratch_.path()) / "sub/old.htm") << "old";
  // Kept in native form because it is compared with Qt's own path and looked up in Qt's file
  // model.
  const QString sub = QString::fromStdString(scratch_.path() + "/sub");
  // Four runs: the folder entered by name or from the list, each with and without waiting for its
  // contents.
  for (const bool fromTheList : {false, true}) {
    for (const bool waitForTheList : {false, true}) {
      PickyDialog dialog(FALSE, u"htm", u"a.htm", OFN_HIDEREADONLY, u"All files|*.*||");
      dialog.m_ofn.lpstrInitialDir = folder_.c_str();
      QString entered;
      pl::SetDialogAutomation([&](HWND hwnd) {
        auto* widget = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* model = widget->findChild<QFileSystemModel*>();
        QLineEdit& box = NameBoxOfTheOpenDialog();
        if (fromTheList) {
          auto* list = widget->findChild<QListView*>(QStringLiteral("listView"));
          QModelIndex folder = model->index(sub);
          // An index belongs to one model. When the list shows a proxy, the file model's index
          // must be mapped before the list can use it.
          if (auto* proxy = qobject_cast<QAbstractProxyModel*>(list->model())) folder = proxy->mapFromSource(folder);
          list->setFocus();
          // Raises the list's signal directly, as opening the row with the mouse would, so the row
          // need not be scrolled into view.
          Q_EMIT list->activated(folder);
        } else {
          box.setFocus();
          box.selectAll();
          TypeInto(box, QStringLiteral("sub"));
          // OK on the name of a folder enters that folder and leaves the dialog open.
          Press(hwnd, IDOK);
        }
        // Read before any more typing, so it shows the effect of the folder change alone.
        entered = widget->directory().absolutePath();
        if (waitForTheList) {
          const QModelIndex folder = model->index(sub);
          // The file model reads folders in the background and delivers rows through the event
          // loop. The file old.htm makes the count nonzero; 200 rounds of at most 10 ms bound the
          // wait to about two seconds.
          for (int tries = 0; tries < 200 && model->rowCount(folder) == 0; ++tries)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
          // A few more rounds let work that follows the arrival of the rows finish before the
          // typing starts.
          for (int round = 0; round < 20; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // The keys go where the keyboard's focus is.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        TypeInto(*focus, QStringLiteral("new"));
        // Asked for again because typing may have moved the focus to another widget.
        PressReturn(*QApplication::focusWidget());
        if (dialog.IsShowing()) Press(hwnd, IDCANCEL);
      });
      const std::string name =
          std::string(fromTheList ? "from the list" : "typed") + (waitForTheList ? ", the list read" : ", at once");
      EXPECT_EQ(dialog.DoModal(), IDOK) << name;
      EXPECT_EQ(entered, sub) << name;
      EXPECT_EQ(std::u16string(dialog.GetPathName().GetString()), folder_ + u"\\sub\\new.htm") << name;
    }
  }
}

// The question whether to replace a file stands over the dialog, where
// the user looks, rather than at the screen's corner.
TEST_F(FileDialogTest, TheReplaceQuestionStandsOverTheDialog) {
  pl::RegisterDialogClasses();  // the program's boxes
  PickyDialog dialog(FALSE, nullptr, nullptr, OFN_OVERWRITEPROMPT, u"All files|*.*||");
  dialog.m_ofn.lpstrInitialDir = folder_.c_str();
  QRect dialogPlace;
  RECT question{};
  pl::SetDialogAutomation([&](HWND hwnd) {
    // Taken while the dialog is the active modal widget; once the question is up, that would be a
    // different window.
    dialogPlace = QApplication::activeModalWidget()->frameGeometry();
    // Installed before OK is pressed, so the next window to open, the question itself, is handed
    // to this callback.
    pl::SetDialogAutomation([&](HWND box) {
      ::GetWindowRect(box, &question);
      // No leaves the file dialog open, which is why the outer callback still has to cancel it.
      SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    });
    SetDlgItemTextW(hwnd, kFileDialogNameBox, u"a.htm");
    Press(hwnd, IDOK);
    Press(hwnd, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The rectangle starts out all zero, so a positive width proves the question appeared.
  ASSERT_GT(question.right, question.left) << "no question";
  // The centre has to lie inside the dialog's frame, so a box that merely overlaps its edge fails.
  // A box from 100 to 300 has its middle at 200.
  const QPoint middle((question.left + question.right) / 2, (question.top + question.bottom) / 2);
  EXPECT_TRUE(dialogPlace.contains(middle))
      << middle.x() << "," << middle.y() << " outside " << dialogPlace.x() << "," << dialogPlace.y() << " "
      << dialogPlace.width() << "x" << dialogPlace.height();
}

TEST_F(FileDialogTest, OpenDialogReturnsEverySelectedFile) {
  pl::ScriptedMessageBoxes boxes;
  std::u16string buffer(1024, u'\0');
  PickyDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, u"All files|*.*||");
  // Several paths may need more room than one name, so the caller's own buffer is used. It is
  // declared before the dialog and so outlives it.
  dialog.m_ofn.lpstrFile = buffer.data();
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.m_ofn.lpstrInitialDir = folder_.c_str();
  pl::SetDialogAutomation([&](HWND hwnd) {
    SetDlgItemTextW(hwnd, kFileDialogNameBox, u"missing.htm");
    Press(hwnd, IDOK);  // refused with the program's own box
    // Quotes set the names apart when more than one is typed.
    SetDlgItemTextW(hwnd, kFileDialogNameBox, u"\"a.htm\" \"b.txt\"");
    Press(hwnd, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find(u"File not found"), std::u16string::npos);
  std::vector<std::u16string> chosen;
  // GetNextPathName moves pos on and leaves it null after the last file, which ends the loop.
  for (POSITION pos = dialog.GetStartPosition(); pos;) chosen.push_back(dialog.GetNextPathName(pos).GetString());
  EXPECT_EQ(chosen, (std::vector<std::u16string>{folder_ + u"\\a.htm", folder_ + u"\\b.txt"}));
}

}  // namespace

#include "platform/dlg/color_font_dialogs.h"

namespace {

// Edits one field of each dialog through its controls and checks the converted result, then checks
// that Cancel keeps the starting color.
TEST(ColorAndFontDialogs, AutomationSetsTheChoiceAndCancelKeepsTheRecord) {
  gdi::EnsureGuiApplication();
  CColorDialog color(RGB(10, 20, 30));
  std::u16string shownGreen;
  pl::SetDialogAutomation([&](HWND hwnd) {
    shownGreen = dlgtest::TextOf(GetDlgItem(hwnd, kColorGreenBox));
    // Only red is changed; green and blue must come back as they were given.
    SetDlgItemTextW(hwnd, kColorRedBox, u"200");
    SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(color.DoModal(), IDOK);
  EXPECT_EQ(shownGreen, u"20");
  EXPECT_EQ(color.GetColor(), RGB(200, 20, 30));

  LOGFONTW initial{};
  // A negative height is the character height in pixels: at 96 dots per inch, 16 * 72 / 96 = 12
  // points.
  initial.lfHeight = -16;  // 12 points
  // Copies the 16 characters of the name without a terminator; the zeroed record supplies it.
  std::copy_n(u"Liberation Serif", 16, initial.lfFaceName);
  CFontDialog font(&initial);
  std::u16string shownSize;
  pl::SetDialogAutomation([&](HWND hwnd) {
    shownSize = dlgtest::TextOf(GetDlgItem(hwnd, kFontSizeBox));
    SetDlgItemTextW(hwnd, kFontSizeBox, u"18");
    SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(font.DoModal(), IDOK);
  EXPECT_EQ(shownSize, u"12");
  // The size is in tenths of a point, so 18 points reads as 180.
  EXPECT_EQ(font.GetSize(), 180);
  LOGFONTW chosen{};
  font.GetCurrentFont(&chosen);
  // The way back from points to pixels: 18 * 96 / 72 = 24, negative again for character height.
  EXPECT_EQ(chosen.lfHeight, -24);

  CColorDialog cancelled(RGB(1, 2, 3));
  pl::SetDialogAutomation([](HWND hwnd) { SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));
  // This test has no fixture to clear the callback for it.
  pl::SetDialogAutomation(nullptr);
}

// A child template beside the toolkit's controls: the object's window,
// made from the template inside the dialog window.
class TemplatedDialog : public CFileDialog {
 public:
  TemplatedDialog() : CFileDialog(TRUE) {
    // Flag and template name must be in place before DoModal makes the window. The number 520
    // matches the script the test writes.
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(520);
  }
  HWND parentAtInit = nullptr;
  bool checkBoxFound = false;

 protected:
  void OnInitDone() override {
    // Recorded here because m_hWnd is null again once DoModal has returned.
    parentAtInit = ::GetParent(m_hWnd);
    checkBoxFound = ::GetDlgItem(m_hWnd, 521) != nullptr;
  }
};

// The procedure DropX replaced and passes messages on to. It is a global because a window
// procedure cannot capture anything.
WNDPROC nameBoxDefault = nullptr;
// Drops every "x" typed into the name box, as a program's subclass may.
LRESULT CALLBACK DropX(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Returning without calling the old procedure swallows the character; a capital "X" still gets
  // through.
  if (message == WM_CHAR && wParam == u'x') return 0;
  return CallWindowProcW(nameBoxDefault, hwnd, message, wParam, lParam);
}

TEST_F(FileDialogTest, AChildTemplateIsTheObjectsWindowAndTypedCharactersPassTheNameBox) {
  std::ofstream(scratch_ / "child.rc")
      << "520 DIALOGEX 0, 0, 80, 40\nSTYLE DS_CONTROL | WS_CHILD\nFONT 8, \"Quillory Test Font\"\n"
         "BEGIN\n  AUTOCHECKBOX \"Show\", 521, 4, 4, 70, 10\nEND\n";
  const HINSTANCE library = pl::LoadResourceLibrary(folder_.c_str());
  ASSERT_NE(library, nullptr);
  const HINSTANCE previous = AfxGetResourceHandle();
  // The template is looked up through the current resource handle, so the library is set before
  // the dialog runs and the previous handle put back right after.
  AfxSetResourceHandle(library);
  TemplatedDialog dialog;
  dialog.m_ofn.lpstrInitialDir = folder_.c_str();
  HWND frame = nullptr;
  QString typed;
  pl::SetDialogAutomation([&](HWND hwnd) {
    frame = hwnd;
    const HWND nameBox = GetDlgItem(hwnd, kFileDialogNameEdit);
    nameBoxDefault =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(nameBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DropX)));
    auto* dialogWidget = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* box = dialogWidget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    box->setFocus();
    // Real key events must pass through the replaced window procedure on their way to the Qt box,
    // so "axb.htm" arrives as "ab.htm".
    for (const QChar c : QStringLiteral("axb.htm")) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
    typed = box->text();
    Press(hwnd, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  AfxSetResourceHandle(previous);
  EXPECT_EQ(dialog.parentAtInit, frame);
  EXPECT_TRUE(dialog.checkBoxFound);
  EXPECT_EQ(typed, QStringLiteral("ab.htm"));
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
