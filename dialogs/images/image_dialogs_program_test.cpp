// The image dialogs in the running program: double-clicking a picture of a
// page opens its properties over the editing view, with the picture's own
// size read from its file; what the user types is checked and kept in
// proportion, OK writes the attributes as one undoable edit, a file the
// role refuses leaves the source as it was, and a role that asks for
// alternate texts keeps Apply from writing without one. A
// picture file dropped on a page asks its alternate text when the
// preference or the page's role wants one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_state_manager.h"
#include "dialogs/assets/multi_props_dialog.h"
#include "dialogs/images/alt_text_dialogs.h"
#include "dialogs/images/image_prop_dialog.h"
#include "dialogs/images/image_properties_command.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/input/window_widget_qt.h"
#include "server/admin/records/role_lookups.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "testing/running_program.h"

namespace {

constexpr UINT kUndoCommand = 57643;
// Used both as the name of the hub file written under _qv and as the site's m_HubFileName; the two
// must agree for the role to be found.
constexpr char kAccessibleHub[] = "qlhub00000000000000a11y.qsi";

// Supplies a page with a picture, simulated input and a site with a role. Modal dialogs block the
// test, so the steps to take in them are installed with SetDialogAutomation before the dialog is
// opened and removed with nullptr afterwards. Results are then read from the page's written
// source.
class ImageDialogsProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    // The site list is shared by the whole process, so a site left here would give later tests a
    // role. Counting down keeps the remaining indexes valid after a removal.
    CSites& sites = CSites::Get();
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_SiteName == u"Gallery") sites.RemoveAt(i);
    RunningProgramTest::TearDown();
  }

  // The page with a 400 x 200 picture beside it, opened in its window.
  CorvelView* OpenPictures(const std::string& body) {
    // The 2:1 proportion is what the expected heights in the tests rest on.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    EXPECT_TRUE(picture.save(QString::fromStdString(PagePath("pic.png")), "PNG"));
    frame_ = OpenPage("pictures.html",
                      "<html><head><title>t</title></head><body style=\"margin:0\">" + body + "</body></html>");
    // Null when the page did not open, which the tests assert against before going on.
    return frame_ ? GetActiveCorvelView() : nullptr;
  }
  // Walks depth first in document order. nth is a reference so that the count carries on across
  // the recursion, and it drops only at an image: with nth 1, the first image lowers it to 0 and
  // the second is returned.
  static ::Run* Image(::Run* under, int& nth) {
    for (::Run* child = under->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->tag == TAG_IMG && nth-- == 0) return child;
      if (child->IsContainer())
        if (::Run* found = Image(child, nth)) return found;
    }
    return nullptr;
  }
  static ::Run* Image(CorvelView* view, int nth) { return Image(view->GetCorvelDocument()->GetBodyRun(), nth); }
  static std::string Body(CorvelView* view) {
    CString text;
    EXPECT_TRUE(view->GetCorvelDocument()->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    // Searches for the end of the body tag from its start, because the tag carries a style
    // attribute.
    const size_t start = source.find('>', source.find("<body")) + 1;
    return source.substr(start, source.find("</body>") - start);
  }
  // The middle of the laid-out picture, in the view's client area.
  static POINT PictureMiddle(CorvelView* view) {
    ViewBlockList* list = view->GetBlockList();
    for (int b = 0; b < list->BlockCount(); ++b)
      for (ViewItem* item : list->Block(b)->items)
        if (item->type == kItemGraphic) {
          RECT box;
          item->GetAbsoluteRect(&box);
          // The item's rectangle is in document coordinates; taking off the scroll position gives
          // the place in the client area.
          const POINT scroll = view->GetScrollPosition();
          return {(box.left + box.right) / 2 - scroll.x, (box.top + box.bottom) / 2 - scroll.y};
        }
    // A negative point tells the caller that no picture has been laid out.
    return {-1, -1};
  }
  // Two quick clicks of the left button, as the toolkit delivers them.
  static void DoubleClick(CorvelView* view, POINT at) {
    QWidget* widget = pl::WidgetOf(view->m_hWnd);
    RECT window;
    ::GetWindowRect(view->m_hWnd, &window);
    POINT origin{0, 0};
    ::ClientToScreen(view->m_hWnd, &origin);
    // Mouse events are given relative to the widget, taken here to start at the window's top left
    // corner, so the offset of the client area within the window is added.
    const QPointF point(at.x + origin.x - window.left, at.y + origin.y - window.top);
    // The real cursor is moved as well, so that code asking for the cursor position and not the
    // event's sees the same place.
    QCursor::setPos(widget->mapToGlobal(point).toPoint());
    // In Qt's sequence the second press arrives as a double click event in place of an ordinary
    // press.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      // In a release event, buttons() no longer includes the button that was let go.
      const bool release = type == QEvent::MouseButtonRelease;
      QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton,
                        release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
    }
  }
  static std::u16string Text(HWND dialog, int id) { return dlgtest::TextOf(::GetDlgItem(dialog, id)); }
  // Typing: the new text, as the edit reports it to the dialog.
  static void Type(HWND dialog, int id, const char16_t* text) { ::SetDlgItemTextW(dialog, id, text); }
  // Setting text from the program does not move the focus, so the notification that makes the
  // dialog check a field is sent by hand.
  static void Leave(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
  }
  // The notification goes straight to the dialog and so arrives even when the button is disabled.
  // The tests use this to see that the dialog itself refuses.
  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
  }
  static LRESULT Combo(HWND dialog, int id, UINT message) { return ::SendDlgItemMessageW(dialog, id, message, 0, 0); }
  // The dialog of the nth picture, acted on by the steps; its answer.
  bool WithDialog(CorvelView* view, int nth, const std::function<void(HWND)>& steps) {
    pl::SetDialogAutomation([&](HWND dialog) {
      // Other dialogs, such as a message box raised by a step, do not have this control and are
      // left alone.
      if (!::GetDlgItem(dialog, CImagePropDialog::kAlt)) return;
      steps(dialog);
      // Ends a dialog that the steps left open; otherwise the modal call below would not return.
      if (!pl::DialogEnded(dialog)) Click(dialog, IDCANCEL);
    });
    const bool ok = ShowImagePropertiesDialog(*view, Image(view, nth));
    pl::SetDialogAutomation(nullptr);
    PumpUntilIdle();
    return ok;
  }

  // A folder site over the pages folder whose role asks for alternate texts,
  // with the role's further settings given.
  void AddAccessibleSite(const std::string& furtherSettings = std::string()) {
    // The pages folder serves as the site's local root, and the hub file that defines the role
    // lies in its _qv folder.
    const std::filesystem::path pages = scratch_ / "pages";
    std::filesystem::create_directories(pages / "_qv");
    std::ofstream(pages / "_qv" / kAccessibleHub, std::ios::binary)
        << "<?xml version='1.0' encoding='utf-8'?>\r\n"
           "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
           "<site_name value='Gallery' /><group_list><group_list_item><group_name value='Writers' />"
           "<edit_show_accessibility_options value='true' />"
        << furtherSettings
        << "</group_list_item></group_list>"
           "</orvanel_tessaline_hub>\r\n";
    CSiteInfo site;
    site.m_SiteName = u"Gallery";
    // A page belongs to this site once its state manager is given an address below this root,
    // which the tests do with SetURL.
    site.m_RootURL = u"http://www.example.test/";
    site.m_LocalDirectory = CString(pl::FromNative(pages.string())) + u"\\";
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote_.path())) + u"\\";
    site.m_HubFileName = CString(pl::FromUtf8(kAccessibleHub));
    // The hub file spells the group Writers, so these tests also depend on names matching when
    // they differ only in case.
    site.m_GroupName = u"writers";
    CSites::Get().Add(std::move(site));
  }

  // The picture file dropped on the view as the desktop drops it.
  void DropPicture(CorvelView* view) {
    // A drop list ends with an empty name, hence one null for the path and a second for the list.
    const std::u16string names = pl::FromNative(PagePath("pic.png")) + u'\0' + u'\0';
    // The fields say that the names begin right after the header, the drop point is (4, 4) in
    // client coordinates, and the names are UTF-16.
    DROPFILES header{sizeof(DROPFILES), {4, 4}, FALSE, TRUE};
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof header + names.size() * 2);
    auto* bytes = static_cast<char*>(::GlobalLock(block));
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + sizeof header, names.data(), names.size() * 2);
    ::GlobalUnlock(block);
    // The block is not freed here: by the Windows convention, the window that receives
    // WM_DROPFILES releases it with DragFinish.
    view->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    PumpUntilIdle();
  }

  // Set by OpenPictures; the tests send the Undo command to it.
  CZCorvelFrame* frame_ = nullptr;
  pl::ScratchFolder remote_{"ql-gallery-server"};
};

TEST_F(ImageDialogsProgramTest, DoubleClickingAPictureOpensItsDialogAndOKIsOneUndoableEdit) {
  CorvelView* view = OpenPictures("<img src=\"pic.png\">");
  ASSERT_NE(view, nullptr);
  std::u16string openedWidth, openedHeight, followedHeight;
  bool opened = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    // The callback can be given other dialogs too; this control marks the picture's properties.
    if (!::GetDlgItem(dialog, CImagePropDialog::kAlt)) return;
    opened = true;
    openedWidth = Text(dialog, CImagePropDialog::kWidth);
    openedHeight = Text(dialog, CImagePropDialog::kHeight);
    // Typing a width of 300 has to change the height at once, without the field being left: 300 *
    // 200 / 400 = 150.
    Type(dialog, CImagePropDialog::kWidth, u"300");
    followedHeight = Text(dialog, CImagePropDialog::kHeight);
    Click(dialog, IDOK);
  });
  // Measured after the page is open, since the position comes from the laid-out blocks.
  const POINT picture = PictureMiddle(view);
  ASSERT_GE(picture.x, 0) << "the picture is laid out";
  DoubleClick(view, picture);
  // Presses after the first reach the view through its mouse capture, later.
  PumpUntilIdle();
  pl::SetDialogAutomation(nullptr);
  PumpUntilIdle();
  ASSERT_TRUE(opened) << "the double click opens the dialog";
  EXPECT_EQ(openedWidth, u"400") << "a picture without sizes opens at its own size";
  EXPECT_EQ(openedHeight, u"200");
  EXPECT_EQ(followedHeight, u"150") << "proportions are kept";
  EXPECT_EQ(Body(view), "<img src=\"pic.png\" height=\"150\" width=\"300\">");
  EXPECT_TRUE(view->GetCorvelDocument()->IsModified()) << "the page is to be saved";
  // A single Undo has to remove both attributes, which shows that they were written as one edit.
  frame_->SendMessage(WM_COMMAND, kUndoCommand, 0);
  PumpUntilIdle();
  EXPECT_EQ(Body(view), "<img src=\"pic.png\">") << "one Undo takes the whole change back";
}

TEST_F(ImageDialogsProgramTest, TypedValuesAreCheckedLimitedAndWrittenAsTheRulesSay) {
  CorvelView* view = OpenPictures(
      "<img src=\"pic.png\" width=\"50%\" height=\"100\" align=\"absmiddle\" hspace=\"4\">"
      "<img src=\"pic.png\" width=\"400\" height=\"200\" border=\"2\" align=\"left\">");
  ASSERT_NE(view, nullptr);
  LRESULT widthRows = 0, heightRows = 0, widthUnit = 0, alignRow = 0;
  std::u16string width, refusedHSpace, trimmedHSpace;
  // Starts as true, the opposite of what is expected, so the check fails if the steps never run.
  bool keepEnabled = true;
  int preview = 0;
  ASSERT_TRUE(WithDialog(view, 0, [&](HWND dialog) {
    if (auto* shown = dynamic_cast<CImagePropDialog*>(CWnd::FromHandlePermanent(dialog)))
      preview = shown->AlignPreview();
    width = Text(dialog, CImagePropDialog::kWidth);
    widthRows = Combo(dialog, CImagePropDialog::kWidthUnit, CB_GETCOUNT);
    heightRows = Combo(dialog, CImagePropDialog::kHeightUnit, CB_GETCOUNT);
    widthUnit = Combo(dialog, CImagePropDialog::kWidthUnit, CB_GETCURSEL);
    alignRow = Combo(dialog, CImagePropDialog::kAlign, CB_GETCURSEL);
    keepEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, CImagePropDialog::kKeepProportions));
    // The box held 4 from the page's hspace. The refused text must leave that value in place and
    // be quoted in a message.
    Type(dialog, CImagePropDialog::kHSpace, u"12a");
    refusedHSpace = Text(dialog, CImagePropDialog::kHSpace);
    // Leading zeros are accepted while typing and are removed only when the field is left.
    Type(dialog, CImagePropDialog::kHSpace, u"0012");
    Leave(dialog, CImagePropDialog::kHSpace);
    trimmedHSpace = Text(dialog, CImagePropDialog::kHSpace);
    // Over the limit: the source written at the end has border 100.
    Type(dialog, CImagePropDialog::kBorder, u"250");
    Click(dialog, IDOK);
  }));
  EXPECT_EQ(width, u"50");
  EXPECT_EQ(widthUnit, 2) << "percent of the page";
  EXPECT_EQ(widthRows, 3);
  EXPECT_EQ(heightRows, 2);
  EXPECT_FALSE(keepEnabled);
  EXPECT_EQ(alignRow, CB_ERR) << "an unknown alignment selects no row";
  EXPECT_EQ(preview, 1013) << "and shows the picture of an unlisted alignment";
  EXPECT_EQ(refusedHSpace, u"4") << "a typed non-digit puts the previous value back";
  EXPECT_NE(messages_.find("\"12a\""), std::string::npos) << messages_;
  EXPECT_EQ(trimmedHSpace, u"12");

  std::u16string clampedWidth, clampedHeight;
  int leftPreview = 0;
  ASSERT_TRUE(WithDialog(view, 1, [&](HWND dialog) {
    if (auto* shown = dynamic_cast<CImagePropDialog*>(CWnd::FromHandlePermanent(dialog)))
      leftPreview = shown->AlignPreview();
    // The width is cut to 500000, and the height follows the limited width and not the typed one:
    // 500000 * 200 / 400 = 250000.
    Type(dialog, CImagePropDialog::kWidth, u"900000");
    clampedWidth = Text(dialog, CImagePropDialog::kWidth);
    clampedHeight = Text(dialog, CImagePropDialog::kHeight);
    Type(dialog, CImagePropDialog::kWidth, u"40");
    // A negative border ends with the attribute removed, so the second picture's border of 2 is
    // gone from the final source.
    Type(dialog, CImagePropDialog::kBorder, u"-3");
    Click(dialog, IDOK);
  }));
  EXPECT_EQ(leftPreview, 996);
  EXPECT_EQ(clampedWidth, u"500000");
  EXPECT_EQ(clampedHeight, u"250000");
  // The two dialogs ran on the same page, so this one comparison covers both edits and shows that
  // neither touched the other picture.
  EXPECT_EQ(Body(view),
            "<img src=\"pic.png\" width=\"50%\" height=\"100\" align=\"absmiddle\" hspace=\"12\" border=\"100\">"
            "<img src=\"pic.png\" width=\"40\" height=\"20\" align=\"left\">");
}

TEST_F(ImageDialogsProgramTest, ARoleAskingForAlternateTextsKeepsApplyAndOKFromWritingWithoutOne) {
  AddAccessibleSite();
  CorvelView* view = OpenPictures("<img src=\"pic.png\" width=\"400\" height=\"200\">");
  ASSERT_NE(view, nullptr);
  FileStateManager* pageStates = FileStateManager::GetActive();
  ASSERT_NE(pageStates, nullptr);
  // Gives the page an address inside the site so that the role applies to it; the assertion that
  // follows confirms this before the dialog is opened.
  pageStates->SetURL(u"http://www.example.test/pictures.html");
  ASSERT_NE(GetCurrentGroupSettings(), nullptr);
  bool stillOpen = false;
  std::string afterApply;
  ASSERT_TRUE(WithDialog(view, 0, [&](HWND dialog) {
    Type(dialog, CImagePropDialog::kWidth, u"100");
    Click(dialog, CImagePropDialog::kApply);
    // Read while the dialog is still open, since the later OK would hide a write made by Apply.
    afterApply = Body(view);
    Click(dialog, IDOK);
    stillOpen = !pl::DialogEnded(dialog);
    // Only now is the role's demand met. The width of 100 typed before the two refusals is still
    // in the box and is written with its height of 50.
    Type(dialog, CImagePropDialog::kAlt, u"A cyan field");
    Click(dialog, IDOK);
  }));
  EXPECT_EQ(afterApply, "<img src=\"pic.png\" width=\"400\" height=\"200\">") << "nothing is applied";
  EXPECT_TRUE(stillOpen);
  EXPECT_NE(messages_.find("alternate text"), std::string::npos) << messages_;
  EXPECT_EQ(Body(view), "<img src=\"pic.png\" width=\"100\" height=\"50\" alt=\"A cyan field\">");
}

TEST_F(ImageDialogsProgramTest, AFileTheRoleRefusesLeavesThePreviousSource) {
  AddAccessibleSite("<image_only_shared_assets value='true' />");
  // The picture already has an alternate text, so the accessibility demand does not stand in the
  // way of OK.
  CorvelView* view = OpenPictures("<img src=\"pic.png\" width=\"400\" height=\"200\" alt=\"a\">");
  ASSERT_NE(view, nullptr);
  FileStateManager* pageStates = FileStateManager::GetActive();
  ASSERT_NE(pageStates, nullptr);
  pageStates->SetURL(u"http://www.example.test/pictures.html");
  QImage other(10, 10, QImage::Format_RGB32);
  other.fill(Qt::red);
  // The file exists and can be read, so it is refused for its place and not because it is missing.
  ASSERT_TRUE(other.save(QString::fromStdString(PagePath("other.png")), "PNG"));
  const std::u16string otherAddress = pl::PathToFileURL(pl::FromNative(PagePath("other.png")));
  std::u16string afterRefusal;
  ASSERT_TRUE(WithDialog(view, 0, [&](HWND dialog) {
    Type(dialog, CImagePropDialog::kSource, otherAddress.c_str());
    // The source is checked when its box is left, so the text must be read after this step.
    Leave(dialog, CImagePropDialog::kSource);
    afterRefusal = Text(dialog, CImagePropDialog::kSource);
    Click(dialog, IDOK);
  }));
  EXPECT_NE(messages_.find("shared assets"), std::string::npos) << messages_;
  EXPECT_EQ(afterRefusal, u"pic.png") << "the source box keeps the source there was";
  EXPECT_EQ(Body(view), "<img src=\"pic.png\" width=\"400\" height=\"200\" alt=\"a\">");
}

// A picture larger than the role allows is given to the page as a copy
// fitted to the limits, beside it under a name of its own, after the user
// is warned; the picture itself stays as it was, and one that fits is taken
// as it is.
TEST_F(ImageDialogsProgramTest, APictureOverTheRolesLimitsGoesInAsAFittedCopy) {
  AddAccessibleSite("<image_width value='100' /><image_height value='100' />");
  CorvelView* view = OpenPictures("<img src=\"old.png\" width=\"10\" height=\"10\" alt=\"a\">");
  ASSERT_NE(view, nullptr);
  FileStateManager* pageStates = FileStateManager::GetActive();
  ASSERT_NE(pageStates, nullptr);
  pageStates->SetURL(u"http://www.example.test/pictures.html");
  // Within both limits of 100, so this one must go in without a copy or a warning.
  QImage small(80, 40, QImage::Format_RGB32);
  small.fill(Qt::red);
  ASSERT_TRUE(small.save(QString::fromStdString(PagePath("small.png")), "PNG"));
  // Kept for the comparison at the end, which would reveal a fitting done on the file itself.
  const std::string original = pl::ReadFileBytes(PagePath("pic.png"));
  struct Case {
    const char* picture;
    const char* placed;  // the file the page is given
    int width, height;
  };
  // Scaling 400 x 200 to fit 100 x 100 divides both sides by 4 and gives 100 x 50. The second case
  // starts from the page as the first one left it.
  for (const Case& c : {Case{"pic.png", "pic-fitted-1.jpg", 100, 50}, Case{"small.png", "small.png", 80, 40}}) {
    SCOPED_TRACE(c.picture);
    const std::u16string address = pl::PathToFileURL(pl::FromNative(PagePath(c.picture)));
    // A set of handles counts a warning once, even if the callback sees the same dialog again.
    std::set<HWND> warnings;
    pl::SetDialogAutomation([&](HWND dialog) {
      if (::GetDlgItem(dialog, kOptionalMessageId)) {
        warnings.insert(dialog);
        if (!pl::DialogEnded(dialog)) Click(dialog, IDOK);
        return;
      }
      if (!::GetDlgItem(dialog, CImagePropDialog::kAlt)) return;
      Type(dialog, CImagePropDialog::kSource, address.c_str());
      Leave(dialog, CImagePropDialog::kSource);
      Click(dialog, IDOK);
      // If OK was refused, the dialog is cancelled so that the test fails at the assertion below
      // and does not hang.
      if (!pl::DialogEnded(dialog)) Click(dialog, IDCANCEL);
    });
    ASSERT_TRUE(ShowImagePropertiesDialog(*view, Image(view, 0))) << messages_;
    pl::SetDialogAutomation(nullptr);
    PumpUntilIdle();
    // The closing quote ties the match to the end of the attribute, so a longer file name does not
    // pass.
    EXPECT_NE(Body(view).find(std::string(c.placed) + "\""), std::string::npos) << Body(view);
    // A file that was not created loads as a null image of width 0, so its existence is checked
    // too.
    QImage placed(QString::fromStdString(PagePath(c.placed)));
    EXPECT_EQ(placed.width(), c.width);
    EXPECT_EQ(placed.height(), c.height);
    EXPECT_EQ(warnings.size(), std::string(c.placed) == c.picture ? 0u : 1u);
  }
  EXPECT_EQ(pl::ReadFileBytes(PagePath("pic.png")), original) << "the user's picture stays";
}

TEST_F(ImageDialogsProgramTest, TheTextDialogsRefuseEmptyTextsAndSetEveryImageAsOneEdit) {
  CorvelView* view = OpenPictures("<p><img src=\"pic.png\"><img src=\"pic.png\"></p>");
  ASSERT_NE(view, nullptr);
  // Records the state of OK three times: on opening, after a text is typed, and after it is
  // emptied again.
  std::vector<bool> okEnabled;
  bool stillOpen = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    const HWND ok = ::GetDlgItem(dialog, IDOK);
    okEnabled.push_back(::IsWindowEnabled(ok));
    Type(dialog, CZSingleImageAccessibilityDialog::kText, u"x");
    okEnabled.push_back(::IsWindowEnabled(ok));
    Type(dialog, CZSingleImageAccessibilityDialog::kText, u"");
    okEnabled.push_back(::IsWindowEnabled(ok));
    // OK is disabled at this point, but the notification still arrives, so the dialog has to
    // refuse the empty text itself.
    Click(dialog, IDOK);
    stillOpen = !pl::DialogEnded(dialog);
    Type(dialog, CZSingleImageAccessibilityDialog::kText, u"Cyan");
    Click(dialog, IDOK);
  });
  int nth = 0;
  ::Run* paragraph = Image(view, nth)->GetParent();
  // Given the paragraph and not a picture, the dialog sets its one text on both images inside.
  CZSingleImageAccessibilityDialog dialog(view, paragraph, view->GetCorvelDocument());
  EXPECT_EQ(dialog.DoModal(), IDOK);
  pl::SetDialogAutomation(nullptr);
  PumpUntilIdle();
  EXPECT_EQ(okEnabled, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Body(view), "<p><img src=\"pic.png\" alt=\"Cyan\"><img src=\"pic.png\" alt=\"Cyan\"></p>");
  EXPECT_TRUE(view->GetCorvelDocument()->IsModified()) << "the page is to be saved";
  // Also returns the page to images without texts, which the second half of the test starts from.
  frame_->SendMessage(WM_COMMAND, kUndoCommand, 0);
  PumpUntilIdle();
  EXPECT_EQ(Body(view), "<p><img src=\"pic.png\"><img src=\"pic.png\"></p>") << "one edit, undone at once";

  // One text for each image: a blank row keeps the dialog open, on that
  // row, with no image changed.
  std::vector<std::u16string> rows;
  int refusedRow = -1;
  bool openAfterBlank = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    auto* list = dynamic_cast<CEditListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, MultiPropsDialog::kList)));
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->GetItemCount(); ++row)
      rows.push_back(std::u16string(list->GetItemText(row, 0).View()) + u"|" +
                     std::u16string(list->GetItemText(row, 1).View()));
    // Opens the row's editor, types into it and closes it with the text stored, as a user would do
    // cell by cell.
    const auto typeInto = [&](int row, const std::u16string& text) {
      list->BeginEdit(row, CZImageAccessibilityDialog::kTextColumn, TRUE, TRUE);
      dlgtest::Type(list->GetEditControl()->m_hWnd, text, dialog);
      list->EndEdit(TRUE, TRUE);
    };
    typeInto(0, u"Left");
    // Spaces alone must count as no text.
    typeInto(1, u"  ");
    Click(dialog, IDOK);
    openAfterBlank = !pl::DialogEnded(dialog);
    // The row is read after the refusal to see that the dialog points at the blank one.
    refusedRow = list->GetCurrentRow();
    list->EndEdit(FALSE, TRUE);
    typeInto(1, u"Right");
    Click(dialog, IDOK);
  });
  CZImageAccessibilityDialog several(view, paragraph, view->GetCorvelDocument());
  EXPECT_EQ(several.DoModal(), IDOK);
  pl::SetDialogAutomation(nullptr);
  PumpUntilIdle();
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"pic.png|", u"pic.png|"}));
  EXPECT_TRUE(openAfterBlank);
  EXPECT_EQ(refusedRow, 1);
  // Left was typed before the refused OK and must still be there when the second OK succeeds.
  EXPECT_EQ(Body(view), "<p><img src=\"pic.png\" alt=\"Left\"><img src=\"pic.png\" alt=\"Right\"></p>");
  frame_->SendMessage(WM_COMMAND, kUndoCommand, 0);
  PumpUntilIdle();
  EXPECT_EQ(Body(view), "<p><img src=\"pic.png\"><img src=\"pic.png\"></p>") << "one edit for every row";
}

TEST_F(ImageDialogsProgramTest, ADroppedPictureAsksItsTextsOfThePreferenceAndOfTheRole) {
  CorvelView* view = OpenPictures("<p>Start</p>");
  ASSERT_NE(view, nullptr);
  // The preference is global to the program, so it is switched off again below; otherwise the
  // second drop would bring up this dialog too.
  GetPrefsModel().accessibility.imageOptions = true;
  std::u16string longDescription;
  pl::SetDialogAutomation([&](HWND dialog) {
    // The long description box tells this dialog from the one the role brings up.
    if (!::GetDlgItem(dialog, DragDropImgAccessibleDlg::kLongDescription)) return;
    longDescription = Text(dialog, DragDropImgAccessibleDlg::kLongDescription);
    ::SendDlgItemMessageW(dialog, DragDropImgAccessibleDlg::kText, CB_SETCURSEL, 0, 0);
    Click(dialog, IDOK);
  });
  DropPicture(view);
  pl::SetDialogAutomation(nullptr);
  GetPrefsModel().accessibility.imageOptions = false;
  // The box opens with only the start of an address. Left as it is, it counts as no description,
  // so no longdesc may appear in the page.
  EXPECT_EQ(longDescription, u"http://");
  std::string body = Body(view);
  EXPECT_NE(body.find("alt=\"\""), std::string::npos) << "the empty entry is an empty ALT: " << body;
  EXPECT_EQ(body.find("longdesc"), std::string::npos) << body;

  // From here the preference is off and the page gets a role, so a question at the second drop can
  // come only from the role.
  AddAccessibleSite();
  FileStateManager* pageStates = FileStateManager::GetActive();
  ASSERT_NE(pageStates, nullptr);
  pageStates->SetURL(u"http://www.example.test/pictures.html");
  bool asked = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (!::GetDlgItem(dialog, CZSingleImageAccessibilityDialog::kText)) return;
    asked = true;
    Type(dialog, CZSingleImageAccessibilityDialog::kText, u"Dropped cyan");
    Click(dialog, IDOK);
  });
  DropPicture(view);
  pl::SetDialogAutomation(nullptr);
  EXPECT_TRUE(asked) << "the role asks the dropped picture's text";
  // Looks for the new text alone, because the picture from the first drop, with its empty alt, is
  // still on the page.
  EXPECT_NE(Body(view).find("alt=\"Dropped cyan\""), std::string::npos) << Body(view);
}

}  // namespace
