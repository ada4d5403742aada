// XML data imported into the active page's template data, and the style
// sheet export, with a real page document in an active frame and the
// template subsystem standing in through a double.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <string>
#include <vector>

#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_text.h"
#include "shell/app/corvel_app.h"
#include "shell/app/program_test_fixture.h"
#include "shell/app/services/style_sheet_export.h"
#include "shell/app/services/template_data.h"

namespace {

// A frame that is visible, in the editing view and showing the given page. It does not own the
// page, which the fixture closes and deletes.
class PageFrame : public CorvelFrame {
 public:
  explicit PageFrame(CZCorvelDoc* page) : page_(page) {}
  BOOL IsHidden() const override { return FALSE; }
  FrameViewKind ActiveViewKind() const override { return FrameViewKind::Editing; }
  CZCorvelDoc* ActiveViewDocument() const override { return page_; }

 private:
  CZCorvelDoc* page_;
};

// Records the XML handed to each step as UTF-8 and gives the outcome the test has set. The parse
// result and its error text are set apart from each other, so a parse can succeed and still carry
// an error.
class TemplateDouble : public TemplateDataServices {
 public:
  bool ParseInstanceData(CZCorvelDoc*, const CString& xml, ImportedTemplateData& record) override {
    parsed.push_back(pl::ToUtf8(xml.View()));
    // ApplyInstanceData reads the XML back from the record, so this copy shows that the record
    // filled by parsing is the one that gets applied.
    record.xml = xml;
    record.errorText = parseError;
    return parses;
  }
  bool ApplyInstanceData(CZCorvelDoc*, ImportedTemplateData& record) override {
    applied.push_back(pl::ToUtf8(record.xml.View()));
    record.errorText = applyError;
    return applies;
  }
  bool parses = true;
  bool applies = true;
  CString parseError;
  CString applyError;
  std::vector<std::string> parsed;
  std::vector<std::string> applied;
};

class PageDataTest : public ProgramServicesTest {
 protected:
  void SetUp() override {
    ProgramServicesTest::SetUp();
    UseResourceLibrary();
    page_ = new CZCorvelDoc;
    ASSERT_TRUE(page_->OnNewDocument());
  }
  // The frame a test puts into app_ is a local of the test body and is gone by now, so the pointer
  // is cleared before the page is closed. The dialog and export hooks would otherwise outlive the
  // test that set them.
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    SetStyleSheetExport(nullptr);
    app_.activeFrame = nullptr;
    page_->OnCloseDocument();
    delete page_;
    ProgramServicesTest::TearDown();
  }
  // Builds an expected message from the numbered resource string with the insert filled in, so the
  // tests do not depend on the wording.
  static std::string Format(UINT id, const CString& insert) {
    CString format, text;
    format.LoadString(id);
    text.Format(format, insert.GetString());
    return pl::ToUtf8(text.View());
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const pl::MessageBoxRequest& box : boxes_.Shown()) texts.push_back(pl::ToUtf8(box.text));
    return texts;
  }

  CorvelApp app_;
  CZCorvelDoc* page_ = nullptr;
  TemplateDouble templates_;
  // Declared after templates_, so it is built from a live double and destroyed before it.
  ScopedClient<TemplateDataServices> templatesInstall_{&templates_};
  pl::ScriptedMessageBoxes boxes_;
};

TEST_F(PageDataTest, XmlDataGoesIntoTheActivePagesTemplateOrItsFailureIsShown) {
  WriteShared("data/people.xml", "<people><name>Ann</name></people>");
  const CString path = Shared(u"data\\people.xml");
  const CString missing = Shared(u"data\\missing.xml");
  // The result tells whether there was a page to import into, not whether the import worked: 0
  // here without one, and 1 for each case in the table below, failures included.
  EXPECT_EQ(app_.ImportXMLIntoTemplate(path), 0) << "no active page";
  EXPECT_TRUE(templates_.parsed.empty());

  PageFrame frame(page_);
  app_.activeFrame = &frame;
  // One import: what the double answers, the text and icon of the box expected (an empty text
  // means no box), and how often the apply step must be reached.
  struct Case {
    CString path;
    bool parses, applies;
    const char16_t* parseError;
    std::string box;
    UINT icon;
    size_t applied;
  };
  CString fits;
  fits.LoadString(2179);
  // In order: a success; a file that is not there, told with text 2178 and never applied; a parse
  // that fails, told the same way; a parse that succeeds but leaves an error text, which stops
  // before applying, with text 2179 and the stop icon; and a refused apply, reached once, whose
  // own error "locked" fills text 2161.
  const Case cases[] = {
      {path, true, true, u"", "", 0, 1},
      {missing, true, true, u"", Format(2178, missing), MB_ICONEXCLAMATION, 0},
      {path, false, true, u"", Format(2178, path), MB_ICONEXCLAMATION, 0},
      {path, true, true, u"no such region", pl::ToUtf8(fits.View()), MB_ICONSTOP, 0},
      {path, true, false, u"", Format(2161, u"locked"), MB_ICONEXCLAMATION, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    templates_.parses = c.parses;
    templates_.applies = c.applies;
    templates_.parseError = c.parseError;
    templates_.applyError = u"locked";
    templates_.applied.clear();
    // The boxes add up over the rows while the applied list is cleared for each, so the count
    // before the call is kept and exactly one more is expected.
    const size_t shown = boxes_.Shown().size();
    EXPECT_EQ(app_.ImportXMLIntoTemplate(c.path), 1);
    EXPECT_EQ(templates_.applied.size(), c.applied);
    if (c.box.empty()) {
      EXPECT_EQ(boxes_.Shown().size(), shown);
      EXPECT_EQ(templates_.applied[0], "<people><name>Ann</name></people>");
      continue;
    }
    ASSERT_EQ(boxes_.Shown().size(), shown + 1);
    EXPECT_EQ(Texts().back(), c.box);
    EXPECT_EQ(boxes_.Shown().back().type & MB_ICONMASK, c.icon);
  }
}

TEST_F(PageDataTest, WithoutAPathTheUserChoosesTheFileOrCancels) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  WriteShared("data/people.xml", "<people/>");
  PageFrame frame(page_);
  app_.activeFrame = &frame;
  std::u16string title;
  std::vector<std::u16string> filters;
  // Runs while the file dialog is modal and has to end it, or the import below would not return.
  // The title and filters are copied out first because the dialog is closed by the time they are
  // compared.
  pl::SetDialogAutomation([&](HWND dialog) {
    char16_t buffer[64] = {};
    GetWindowTextW(dialog, buffer, 64);
    title = buffer;
    if (auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      for (const QString& filter : shown->nameFilters()) filters.push_back(filter.toStdU16String());
    }
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  // Cancelling still gives 1, since there is an active page, but nothing reaches the parser.
  EXPECT_EQ(app_.ImportXMLIntoTemplate(CString()), 1);
  EXPECT_TRUE(templates_.parsed.empty());
  CString expected, xmlFiles, allFiles;
  expected.LoadString(2087);
  EXPECT_EQ(title, expected.View());
  // The type codes of the program's filter texts are not shown.
  xmlFiles.LoadString(14062);
  allFiles.LoadString(13490);
  EXPECT_EQ(filters, (std::vector<std::u16string>{std::u16string(xmlFiles.View()) + u" (*.xml)",
                                                  std::u16string(allFiles.View()) + u" (*.*)"}));

  const CString chosen = Shared(u"data\\people.xml");
  // Choosing a file is played by typing its full path into the name box and pressing OK. The XML
  // that arrives at the apply step then proves that the chosen file was the one read.
  pl::SetDialogAutomation([&](HWND dialog) {
    SetDlgItemTextW(dialog, kFileDialogNameBox, chosen);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(app_.ImportXMLIntoTemplate(CString()), 1);
  EXPECT_EQ(templates_.applied, std::vector<std::string>{"<people/>"});
}

TEST_F(PageDataTest, ExportingTheStyleSheetsShowsNothingUnlessTheExportFailsThenNamesTheSheetsDocument) {
  // Both calls must stay silent: the first has no active frame, the second has a new page but
  // comes before the test sets an export of its own.
  app_.ExportCSS();
  PageFrame frame(page_);
  app_.activeFrame = &frame;
  app_.ExportCSS();
  EXPECT_TRUE(boxes_.Shown().empty());

  page_->SetPathName(Shared(u"site\\page.htm"), FALSE);
  // The expected messages use the path as the document reports it, not the one it was given, in
  // case the two are written differently.
  const CString pagePath = page_->GetPathName();
  ASSERT_FALSE(pagePath.IsEmpty());
  // Static, so that the lambda below can use them without capturing anything.
  static int failure = 0;
  static int exportedMode = 0;
  // Fails each time with the code of the current row. ExportCSS has to catch the exception and
  // turn it into a message; if it got out, the test would fail.
  SetStyleSheetExport([](StyleFolder&, int mode) {
    exportedMode = mode;
    throw StyleFolder::Exception(failure);
  });
  struct Case {
    int code;
    std::string box;
  };
  // A locked region has a message of its own, 11263, while a failed write gets its text from
  // FormatStyleFolderError; both name the page's path.
  const Case cases[] = {
      {StyleFolder::Exception::kLockedRegion, Format(11263, pagePath)},
      {StyleFolder::Exception::kCannotWrite, pl::ToUtf8(FormatStyleFolderError(4, pagePath).View())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    failure = c.code;
    const size_t shown = boxes_.Shown().size();
    app_.ExportCSS();
    EXPECT_EQ(exportedMode, 1);
    ASSERT_EQ(boxes_.Shown().size(), shown + 1);
    EXPECT_EQ(Texts().back(), c.box);
    EXPECT_EQ(boxes_.Shown().back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  }
}

}  // namespace
