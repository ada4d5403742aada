// The document template's own rules: its document strings, the frameless
// pages' names and which files it takes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "platform/afx/document.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "shell/app/frames/managers/corvel_doc_template.h"

namespace {

// Shared by TemplatePage and the selection hook of the frameless-pages test. It is null outside
// that test, so pages made elsewhere touch no selection.
CorvelSelectionManager* g_templateSelection = nullptr;

// Counts the selection changes its manager tells.
class SelectionChangeCounter : public ICorvelSelectionListener {
 public:
  // Both arguments are ignored; only the number of notifications matters to the test.
  void SelectionChanged(DWORD, ICorvelSelection*) override { ++changes; }
  int changes = 0;
};

class TemplatePage : public CDocument {
  DECLARE_DYNCREATE(TemplatePage)
 public:
  // A page being made asks for a selection update, as a new view would.
  BOOL OnNewDocument() override {
    // If this Update went through at once, the counter would rise while the page is being made.
    // The test expects no change until later, so the template has to hold updates back around this
    // call.
    if (g_templateSelection != nullptr) {
      g_templateSelection->MarkDirty();
      g_templateSelection->Update();
    }
    return CDocument::OnNewDocument();
  }
};
// The template makes its pages through the runtime class, which needs this macro pair.
IMPLEMENT_DYNCREATE(TemplatePage, CDocument)

// Only .htm files are pages here.
class HtmTemplate : public CorvelDocTemplate {
 public:
  // The frame and view classes are null because these tests make only pages without a frame.
  HtmTemplate() : CorvelDocTemplate(kDocTemplateResource, RUNTIME_CLASS(TemplatePage), nullptr, nullptr) {}
  bool IsDocumentExtension(const CString& extension) const override { return extension.CompareNoCase(u".htm") == 0; }
};

// A path that begins with a quote ends at the next one, so the switch after it is dropped. Quotes
// inside a path that does not begin with one stay.
TEST(OpenPaths, SurroundingQuotesGoAndFullPosixPathsStayWhole) {
  // 310 characters, more than the 260 of MAX_PATH, so a fixed buffer of that size would cut it.
  const std::u16string longPath = u"/" + std::u16string(300, u'a') + u"/page.htm";
  const struct {
    std::u16string given;
    std::u16string expected;
  } cases[] = {
      {u"\"/site/page.htm\"", u"/site/page.htm"},
      {u"\"/site/page.htm\" /switch", u"/site/page.htm"},
      {u"/site/my \"quoted\" page.htm", u"/site/my \"quoted\" page.htm"},
      {longPath, longPath},
      {u"Z:\\site\\page.htm", u"Z:\\site\\page.htm"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormaliseOpenPath(CString(c.given)), CString(c.expected)) << pl::ToUtf8(c.given);
}

// Index 4 of a to f is e. Emptying it leaves two separators side by side, so f keeps its index 5.
TEST(DocTemplateStrings, AFieldIsReplacedInPlace) {
  const struct {
    const char16_t* strings;
    int index;
    const char16_t* value;
    const char16_t* expected;
  } cases[] = {
      {u"a\nb\nc\nd\ne\nf", 4, u"", u"a\nb\nc\nd\n\nf"},
      {u"a\nb", 1, u"x", u"a\nx"},
      {u"a\nb", 0, u"z", u"z\nb"},
      {u"a\nb", 3, u"x", u"a\nb"},  // too few fields: unchanged
  };
  for (const auto& c : cases) {
    HtmTemplate docTemplate;
    docTemplate.SetDocStrings(c.strings);
    docTemplate.SetDocStringField(c.index, c.value, u'\n');
    EXPECT_EQ(docTemplate.DocStrings(), CString(c.expected)) << c.index;
  }
}

TEST(DocTemplateStrings, FramelessPagesCountFramesAndFramesetsApart) {
  CorvelSelectionManager selection;
  SelectionChangeCounter counter;
  SelectionListenerNode* node = nullptr;
  // The node is what RemoveListener needs later to take the counter off again.
  ASSERT_EQ(selection.AddListener(&counter, 0, &node, false), S_OK);
  g_templateSelection = &selection;
  ViewServices& services = GetViewServices();
  const auto savedSelection = services.selectionManager;
  // The lambda captures nothing and reads the global, so the services hand out the same manager
  // that TemplatePage marks dirty.
  services.selectionManager = [] { return g_templateSelection; };
  HtmTemplate docTemplate;
  // A frameset is made between two frames: with one shared count the second frame would be number
  // 3, not 2.
  CDocument* frame1 = docTemplate.CreateFrameDocument(nullptr, FALSE, FALSE, FALSE);
  CDocument* frameset1 = docTemplate.CreateFrameDocument(nullptr, FALSE, FALSE, TRUE);
  CDocument* frame2 = docTemplate.CreateFrameDocument(nullptr, FALSE, FALSE, FALSE);
  ASSERT_TRUE(frame1 && frameset1 && frame2);
  EXPECT_EQ(frame1->GetTitle(), CString(u"UntitledFrame-1"));
  EXPECT_EQ(frameset1->GetTitle(), CString(u"UntitledFrameset-1"));
  EXPECT_EQ(frame2->GetTitle(), CString(u"UntitledFrame-2"));
  EXPECT_EQ(counter.changes, 0) << "selection changes wait while a frameless page is made";
  // Three pages marked the selection dirty, yet one Update tells one change. A count of 0 here
  // would mean that updates were still held or the mark was lost.
  selection.Update();
  EXPECT_EQ(counter.changes, 1) << "and go on afterwards";
  // The manager and the counter are locals, so the listener, the hook and the global are all
  // undone before they go out of scope.
  selection.RemoveListener(node);
  services.selectionManager = savedSelection;
  g_templateSelection = nullptr;
  EXPECT_EQ(docTemplate.CreateFrameDocument(u"/no/such/page.htm", FALSE, FALSE, FALSE), nullptr);
  EXPECT_EQ(docTemplate.GetDocuments().size(), 3u) << "a page that failed to load is not kept";
  docTemplate.CloseAllDocuments(FALSE);
}

TEST(DocTemplateStrings, WhichFilesItTakes) {
  pl::ScratchFolder folder;
  // Writes the bytes unchanged in binary mode and returns the full path. Contents with a zero byte
  // are passed with an explicit length, since a plain literal would end at the zero.
  auto write = [&](const std::string& name, const std::string& bytes) {
    const std::string path = folder.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return CString(pl::FromNative(path));
  };
  // The zero at offset 1500 lies beyond the 1024 bytes that are examined, so late.xyz still counts
  // as text.
  std::string zeroLate(2000, 'x');
  zeroLate[1500] = '\0';
  HtmTemplate docTemplate;
  // Split at the line breaks, field 4 is ".htm", the filter extension that is emptied at the end.
  docTemplate.SetDocStrings(u"\nPage\n\nPages\n.htm\n");
  const struct {
    CString path;
    CorvelDocTemplate::Confidence expected;
  } cases[] = {
      {write("page.htm", std::string("a\0b", 3)), CorvelDocTemplate::yesAttemptNative},
      {write("movie.mov", "plain text"), CorvelDocTemplate::noAttempt},
      {write("paper.PDF", "plain text"), CorvelDocTemplate::noAttempt},
      {write("notes.xyz", "plain text"), CorvelDocTemplate::yesAttemptNative},
      {write("binary.xyz", std::string("ab\0", 3)), CorvelDocTemplate::noAttempt},
      {write("late.xyz", zeroLate), CorvelDocTemplate::yesAttemptNative},
      {CString(pl::FromNative(folder.path() + "/missing.xyz")), CorvelDocTemplate::noAttempt},
  };
  for (const auto& c : cases) {
    // Starts as a non-null pointer that is never followed, so the null check below proves that
    // MatchDocType clears it even when it refuses the file.
    CDocument* match = reinterpret_cast<CDocument*>(&docTemplate);
    EXPECT_EQ(docTemplate.MatchDocType(c.path, match), c.expected) << pl::ToUtf8(std::u16string_view(c.path));
    EXPECT_EQ(match, nullptr);
  }
  // Without a filter extension the template takes nothing.
  docTemplate.SetDocStringField(4, u"", u'\n');
  CDocument* match = nullptr;
  EXPECT_EQ(docTemplate.MatchDocType(write("other.xyz", "text"), match), CorvelDocTemplate::noAttempt);
}

}  // namespace
