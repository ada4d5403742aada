/*
 * Checks that lines separated by breaks come out as paragraphs with facing margins of 0, in a
 * saved page and after a paste. The fixture puts the conversion into the shared service tables and
 * restores them when a test ends. The save test reads the written file back and confirms that the
 * open document did not change; the paste test compares the body inside the document and then
 * undoes the paste.
 */
#include "engine/edit/contexts/single_line_paragraphs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/edit/contexts/edit_test_page.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/history/edit_descriptor.h"

namespace {

// A role that spaces single-line paragraphs with style sheets, or one that
// does not, for the length of a test.
class SingleLineParagraphs : public EditTestPage {
 protected:
  // The callbacks read roleUsesCss when they are called, so a case can change the role after the
  // fixture is built.
  SingleLineParagraphs() {
    GetRunModelServices().usesCssForSingleLineParagraphs = [] { return roleUsesCss; };
    GetDocumentSaveServices().prepareSingleLineParagraphsForWriting = PrepareSingleLineParagraphsForWriting;
    PasteServices& paste = GetPasteServices();
    paste.roleUsesCssForSingleLineParagraphs = [] { return roleUsesCss; };
    paste.convertSingleLineParagraphs = [](CorvelDoc* doc, int) { ConvertSelectedSingleLineParagraphs(*doc); };
    roleUsesCss = true;
  }
  // The tables outlive the fixture, so they are put back whole or later tests would run with these
  // callbacks.
  ~SingleLineParagraphs() override {
    GetRunModelServices() = model_;
    GetDocumentSaveServices() = save_;
    GetPasteServices() = paste_;
  }

  // Saves to a scratch file and returns what stands between the body tags; the 6 is the length of
  // "<body>". When a tag is not found the whole page comes back, so the failed comparison shows
  // what was written.
  std::string SavedBody() {
    const CString path = scratch_.Path("saved.html");
    EXPECT_TRUE(doc_->SaveAsPath(path));
    std::ifstream file(pl::ToUtf8(path.View()), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string page = bytes.str();
    const size_t start = page.find("<body>");
    const size_t end = page.rfind("</body>");
    if (start == std::string::npos || end == std::string::npos) return page;
    return page.substr(start + 6, end - start - 6);
  }

  // Static because the callbacks capture nothing and could not reach a member of the fixture
  // object.
  static inline bool roleUsesCss = true;
  // These copies are made before the constructor body replaces the callbacks, since members are
  // initialized first, so they hold the tables as they were.
  const RunModelServices model_ = GetRunModelServices();
  const DocumentSaveServices save_ = GetDocumentSaveServices();
  const PasteServices paste_ = GetPasteServices();
};

// The written page shows each line where the line break put it; the page
// being edited keeps its breaks, unmodified and with its history as it was.
TEST_F(SingleLineParagraphs, TheSavedPageWritesLinesAsParagraphsAndTheEditedPageKeepsItsBreaks) {
  struct Case {
    const char* name;
    bool roleUsesCss;
    const char* body;
    const char* written;
  };
  // In "a<br><br>b" the first break follows "a" and goes once the rest is cut off; the second has
  // nothing before it, so it stays as the content of the middle paragraph. In "a<br>b<br>" the cut
  // at the first break leaves "b<br>", whose closing break is dropped, whereas "a<br>" alone has
  // no line to cut and is not touched.
  const Case cases[] = {
      {"two lines", true, "<p>a<br>b</p>", "<p style=\"margin-bottom: 0\">a</p><p style=\"margin-top: 0\">b</p>"},
      {"a middle line loses both margins", true, "<p>a<br>b<br>c</p>",
       "<p style=\"margin-bottom: 0\">a</p><p style=\"margin-top: 0; margin-bottom: 0\">b</p><p "
       "style=\"margin-top: 0\">c</p>"},
      {"an empty line keeps its break for its height", true, "<p>a<br><br>b</p>",
       "<p style=\"margin-bottom: 0\">a</p><p style=\"margin-top: 0; margin-bottom: 0\"><br></p><p "
       "style=\"margin-top: 0\">b</p>"},
      {"the id stays with the first, the style goes to all", true, "<p id=\"x\" style=\"color: red\">a<br>b</p>",
       "<p id=\"x\" style=\"color: red; margin-bottom: 0\">a</p><p style=\"color: red; margin-top: 0\">b</p>"},
      {"a break that ends the paragraph draws no line", true, "<p>a<br>b<br></p>",
       "<p style=\"margin-bottom: 0\">a</p><p style=\"margin-top: 0\">b</p>"},
      {"a single line stays as written", true, "<p>a<br></p>", "<p>a<br></p>"},
      {"a break inside other markup stays", true, "<p><b>a<br>b</b></p>", "<p><b>a<br>b</b></p>"},
      {"paragraphs in a cell", true, "<table><tr><td><p>a<br>b</p></td></tr></table>",
       "<table><tr><td><p style=\"margin-bottom: 0\">a</p><p style=\"margin-top: 0\">b</p></td></tr></table>"},
      {"a role with line breaks", false, "<p>a<br>b</p>", "<p>a<br>b</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roleUsesCss = c.roleUsesCss;
    Open(c.body);
    KeepSourceLayout();
    const std::string opened = Tree();
    const int steps = doc_->GetHistory().StepNumber();
    std::string written = SavedBody();
    // The expected strings hold no line ends, so those in the written file are taken out before
    // comparing.
    std::erase(written, '\n');
    std::erase(written, '\r');
    EXPECT_EQ(written, c.written);
    // The save converts the document's own tree inside an edit that it rolls back, so a rollback
    // that left something behind would show in the tree, the modified flag or the step number.
    EXPECT_EQ(Tree(), opened);
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_EQ(doc_->GetHistory().StepNumber(), steps);
  }
}

// A paste converts the paragraphs it filled, as one step with the paste;
// the page's other paragraphs keep their breaks.
TEST_F(SingleLineParagraphs, APasteConvertsOnlyThePastedParagraphs) {
  struct Case {
    const char* name;
    const char16_t* pasted;
    int insertMode;
    const char* body;
  };
  // Pasting at the end of "c" joins the first pasted line to it, giving "cx". Margins become 0
  // only between pieces of one paragraph: "y" and "u" come from different ones, so the space
  // between them stays.
  const Case cases[] = {
      {"lines into a paragraph", u"x<br>y", 0,
       "<p>a<br>b</p><p style=\"margin-bottom: 0\">cx</p><p style=\"margin-top: 0\">y</p><p>d<br>e</p>"},
      {"paragraphs, selected after the paste", u"<p>x<br>y</p><p>u<br>v</p>", kInsertSelectsContent,
       "<p>a<br>b</p><p style=\"margin-bottom: 0\">cx</p><p style=\"margin-top: 0\">y</p><p "
       "style=\"margin-bottom: 0\">u</p><p style=\"margin-top: 0\">v</p><p>d<br>e</p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("<p>a<br>b</p><p>c</p><p>d<br>e</p>");
    KeepSourceLayout();
    const std::string before = Tree();
    // Both ends are the caret after "c"; the neighbours with breaks of their own lie outside it
    // and show whether the conversion reaches too far.
    RunRange range = Between(u"c", 1, u"c", 1);
    ASSERT_EQ(doc_->BeginEdit(range, EditDescriptor(kTestOpcode)), S_OK);
    ASSERT_EQ(InsertMarkupAtRange(*doc_, range, c.pasted, c.insertMode, CString()), S_OK);
    doc_->EndEdit();
    EXPECT_EQ(Body(), c.body);
    // One undo must bring back the page before the paste, which fails if the conversion was
    // recorded as a separate step.
    Undo();
    EXPECT_EQ(Tree(), before);
  }
}

}  // namespace
