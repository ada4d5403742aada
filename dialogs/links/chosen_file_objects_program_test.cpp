// The shipped objects that insert a file the user chooses, and the insert
// bar's link, in the running program: on a page of a site, Insert > Image...,
// the items of Insert > Media and the insert bar's media objects open the
// file chooser, and the chosen file goes in at the caret by the address the
// chooser gives, sized as the file is, movies and videos in the player the
// editing view writes for a dropped one; Cancel, or a file no player takes,
// inserts nothing. The bar's Hyperlink opens the link dialog, which links the
// word at the caret.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/links/insert_link_dialog.h"
#include "dialogs/links/link_email_view.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace chosen_file_objects_program_test {

// A movie of 200 x 100 pixels: its header, one frame and the end tag.
constexpr char kMovie[] = "\x46\x57\x53\x06\x16\x00\x00\x00\x68\x00\x1f\x40\x00\x03\xe8\x00\x00\x0c\x01\x00\x00\x00";

struct ChosenCase {
  const char16_t* script;
  // The file named in the chooser, in the site's images folder; null: the
  // chooser is cancelled.
  const char16_t* chosen;
  // What the saved page holds, in this order; IMAGES/ stands for the file
  // URL of the site's images folder. A player is written as the editing view
  // writes a dropped file's.
  std::vector<std::string> saved;
};

const ChosenCase kCases[] = {
    {u"tl.doMenuCommand('TLMenu_Insert_Image')",
     u"loaf.jpg",
     {"<p>first <img src=\"IMAGES/loaf.jpg\" width=\"120\" height=\"90\">words</p>"}},
    {u"tl.doMenuCommand('TLMenu_Insert_Image')", nullptr, {"<p>first words</p>"}},
    {u"tl.doMenuCommand('TLMenu_Insert_Media_VyrelMovie')",
     u"clip.swf",
     {"<p>first <OBJECT CLASSID=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
      "CODEBASE=\"http://download.zandor.com/pub/zandor/cabs/vyrel/swvyrel.cab#version=7,0,19,0\" WIDTH=\"200\" "
      "HEIGHT=\"100\">\n  <PARAM NAME=\"movie\" VALUE=\"IMAGES/clip.swf\">\n  <PARAM NAME=quality VALUE=high>\n"
      "  <EMBED SRC=\"IMAGES/clip.swf\" quality=high "
      "PLUGINSPAGE=\"http://download.zandor.com/zandor/download/index.cgi?P1_Prod_Version=ZandorVyrel\" "
      "TYPE=\"application/x-zandor-vyrel\" WIDTH=\"200\" HEIGHT=\"100\">\nwords</p>"}},
    {u"tl.doMenuCommand('TLMenu_Insert_Media_VyrelMovie')", nullptr, {"<p>first words</p>"}},
    // The name the shared assets hand their movies to.
    {u"tl.getDocumentDOM().insertObject('Vyrel')", nullptr, {"<p>first words</p>"}},
    {u"tl.doMenuCommand('TLMenu_Insert_Media_ZandorMovie')",
     u"intro.dir",
     {"<p>first <OBJECT CLASSID=\"clsid:5A7E3C10-9B42-11D0-A1C3-444553540000\" "
      "CODEBASE=\"http://download.zandor.com/pub/zandor/cabs/marquel/sw.cab#version=8,5,0,0\" WIDTH=\"32\" "
      "HEIGHT=\"32\">\n  <PARAM NAME=\"src\" VALUE=\"IMAGES/intro.dir\">\n"
      "  <EMBED SRC=\"IMAGES/intro.dir\" PLUGINSPAGE=\"http://download.zandor.com/zandor/download/\" WIDTH=\"32\" "
      "HEIGHT=\"32\">\nwords</p>"}},
    {u"tl.getDocumentDOM().insertObject('Video')",
     u"walk.mov",
     {"<p>first <OBJECT CLASSID =\"clsid:02bf25d5-8c17-4b23-bc80-d3488abddc6b\"\n",
      "width = \"320\"\nheight = \"272\"\n", "<param name = \"src\"  value = \"IMAGES/walk.mov\" >",
      "src = \"IMAGES/walk.mov\" \nautoPlay = \"true\"\n", "</embed> \n </object>words</p>"}},
    {u"tl.doMenuCommand('TLMenu_Insert_Media_Video')",
     u"walk.avi",
     {"<p>first <OBJECT CLASSID =\"clsid:22d6f312-b0f6-11d0-94ab-0080c74c7e95\"\n",
      "width = \"320\"\nheight = \"296\"\n", "<param name=\"FileName\"  value = \"IMAGES/walk.avi\" >",
      "src = \"IMAGES/walk.avi\" \nautostart = \"true\"\n", "</embed> \n</object>words</p>"}},
    // No player takes a picture.
    {u"tl.getDocumentDOM().insertObject('Video')", u"loaf.jpg", {"<p>first words</p>"}},
};

class ChosenFileObjectsProgramTest : public RunningProgramTest {
 protected:
  static QFileDialog* ShownChooser() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }

  // Runs the script on a page of the sample site with the caret at the
  // offset of its first paragraph's text, then saves the page and answers
  // what it saved.
  std::string RunOnPage(const std::string& name, int caret, const char16_t* script) {
    std::ofstream(PagePath("site/" + name)) << "<html><body><p>first words</p></body></html>";
    CorvelDoc* page = OpenBakerySitePage(name);
    EXPECT_NE(page, nullptr);
    if (!page) return {};
    SetJSCurrentDocument(page);
    const CString placed = CString(
                               u"var d = tl.getDocumentDOM();"
                               u"var at = d.nodeToOffsets(d.getElementsByTagName('P')[0].childNodes[0]);"
                               u"d.setSelection(at[0] + ") +
                           CString(pl::FromUtf8(std::to_string(caret))) + u", at[0] + " +
                           CString(pl::FromUtf8(std::to_string(caret))) + u");" + script;
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, placed, u"menu.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << messages_;
    PumpUntilIdle();
    pl::SetDialogAutomation(nullptr);
    EXPECT_TRUE(page->OnSaveDocument(CString(pl::FromNative(PagePath("site/" + name)))));
    std::ifstream in(PagePath("site/" + name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(ChosenFileObjectsProgramTest, TheChosenFileGoesInAtTheCaretSizedAsItIsAndCancelInsertsNothing) {
  ASSERT_NE(OpenBakerySitePage("index.html"), nullptr);
  std::ofstream(PagePath("site/images/clip.swf"), std::ios::binary) << std::string(kMovie, sizeof kMovie - 1);
  // The players are chosen by the file's name; their content is not read.
  for (const char* other : {"intro.dir", "walk.mov", "walk.avi"})
    std::ofstream(PagePath("site/images/") + other) << "clip";
  CString imagesURL;
  PathToFileURL(CString(pl::FromNative(PagePath("site/images"))), imagesURL);
  const std::string images = pl::ToUtf8(imagesURL.View()) + "/";
  for (const ChosenCase& c : kCases) {
    const std::string name = "page" + std::to_string(&c - kCases) + ".html";
    SCOPED_TRACE(name);
    int choosers = 0;
    pl::SetDialogAutomation([&](HWND dialog) {
      QFileDialog* chooser = ShownChooser();
      if (pl::DialogEnded(dialog) || !chooser) return;
      ++choosers;
      if (c.chosen) {
        chooser->setDirectory(QString::fromStdString(PagePath("site/images")));
        QLineEdit* box = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(box, nullptr);
        box->setText(QString::fromStdU16String(c.chosen));
        dlgtest::Pump();
      }
      ::SendMessageW(dialog, WM_COMMAND, c.chosen ? IDOK : IDCANCEL, 0);
    });
    const std::string saved = RunOnPage(name, 6, c.script);
    EXPECT_EQ(choosers, 1);
    size_t from = 0;
    for (std::string piece : c.saved) {
      for (size_t at = piece.find("IMAGES/"); at != std::string::npos; at = piece.find("IMAGES/"))
        piece.replace(at, 7, images);
      from = saved.find(piece, from);
      EXPECT_NE(from, std::string::npos) << piece << "\n" << saved;
      if (from == std::string::npos) break;
    }
  }
  EXPECT_TRUE(messages_.empty()) << messages_;
}

TEST_F(ChosenFileObjectsProgramTest, TheInsertBarsHyperlinkLinksTheWordAtTheCaretThroughTheLinkDialog) {
  int dialogs = 0;
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<InsertLinkDialog*>(CWnd::FromHandlePermanent(window));
    if (!dialog || pl::DialogEnded(window)) return;
    ++dialogs;
    ::SendMessageW(::GetDlgItem(dialog->m_hWnd, InsertLinkDialog::kModeBarId), WM_COMMAND,
                   ModeButtonBar::kFirstModeId + 3, 0);
    HWND page = ::GetWindow(::GetDlgItem(dialog->m_hWnd, InsertLinkDialog::kPageViewId), GW_CHILD);
    while (page && !::GetDlgItem(page, CZLinkEmailAddressView::kAddressBox)) page = ::GetWindow(page, GW_HWNDNEXT);
    ASSERT_NE(page, nullptr);
    ::SetDlgItemTextW(page, CZLinkEmailAddressView::kAddressBox, u"ann@example.org");
    dialog->SendMessage(WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(::GetDlgItem(dialog->m_hWnd, IDOK)));
  });
  ASSERT_NE(OpenBakerySitePage("index.html"), nullptr);
  const std::string saved = RunOnPage("linked.html", 8, u"tl.getDocumentDOM().insertObject('Hyperlink')");
  EXPECT_EQ(dialogs, 1);
  EXPECT_NE(saved.find("<p>first <a href=\"mailto:ann@example.org\">words</a></p>"), std::string::npos) << saved;
  EXPECT_TRUE(messages_.empty()) << messages_;
}

}  // namespace chosen_file_objects_program_test
