// An action's apply in the running program: the call, its functions and its
// objects written into a real page as one undoable step, the refusals that
// leave the page as it was, and the clean-up after a caller is deleted.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/edit/contexts/doc_removal.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/behaviors/behavior_doc.h"
#include "extensions-ui/behaviors/behavior_markup_text.h"
#include "extensions-ui/behaviors/behavior_page_markup.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "extensions-ui/behaviors/testing/behavior_program_test.h"
#include "platform/afx/menu.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/fs/test_files.h"
#include "script/documents/document_scripts.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"

namespace {

// How many times a part stands in a saved page.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // Moves on by one character, not by the part's length, so overlapping finds count too: "aa"
  // stands twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What applyBehavior and behaviorObjects answer is set by the test; NAME
// stands for the unique name the action is given. Run again after an edit,
// the action gives back the call it was shown, as a real one does.
constexpr const char* kNoteAction =
    "<html><head><title>Note</title><script>\n"
    "var QV_answer = '', QV_objects = '', QV_deleted = '', QV_shown = '';\n"
    "function inspectBehavior(call) { QV_shown = call; }\n"
    "function QV_noteText(x) { return x; }\n"
    "function QV_note(x) { document.QV_returnValue = QV_noteText(x); }\n"
    "function behaviorFunction() { return 'QV_noteText, QV_note'; }\n"
    "function behaviorObjects(name, tag, event) { return QV_objects.replace('NAME', name); }\n"
    "function applyBehavior(name, tag, event) {\n"
    "  if (tl.isReapplyingBehaviors()) return QV_shown;\n"
    "  if (QV_answer == 'throw') throw new Error('no note');\n"
    "  return QV_answer.replace('NAME', name).replace('TAG', tag).replace('EVENT', event);\n"
    "}\n"
    "function deleteBehavior(call) { QV_deleted = call; }\n"
    "</script></head><body><form><input name=\"text\"></form></body></html>";

// Gives each test one action whose answers it can set. The usual course is Open, then Aim at an
// element and event, then Answer, then OnParamDialogApply, and last a look at the saved file and
// Close. Aim comes ahead of Answer because it makes the page the current script document, which
// Script leaves alone once there is one.
class BehaviorApplyProgramTest : public BehaviorProgramTest {
 protected:
  void SetUp() override {
    // Names RunningProgramTest outright, so a SetUp of BehaviorProgramTest would not run here.
    RunningProgramTest::SetUp();
    // Written before the controller is asked for, so that the action is there when it is looked up
    // below.
    WriteShared("Behaviors/Actions/Note.htm", kNoteAction);
    controller_ = BehaviorPaletteFrame::GetInstance();
    ASSERT_NE(controller_, nullptr);
    // The action is found by the function that the call names; the arguments may be empty.
    action_ = controller_->FindActionForCall(u"QV_note()");
    ASSERT_NE(action_, nullptr) << messages_;
  }

  CorvelDoc* Open(const std::string& name, const std::string& body, const std::string& doctype = "") {
    CZCorvelFrame* frame =
        OpenPage(name, doctype + "<html><head><title>t</title></head><body>" + body + "</body></html>");
    if (!frame) return nullptr;
    // The document is taken from the active view, so the page just opened has to be the active
    // one.
    CorvelView* view = GetActiveCorvelView();
    return view ? view->GetCorvelDocument() : nullptr;
  }

  // The first element with the tag in document order, or null. Tests ask again after a save
  // instead of keeping the pointer, since saving may replace the page's runs.
  static ::Run* First(CorvelDoc* page, int tag) {
    ::Run* root = page->GetRootRun();
    for (::Run* run = root->GetFirstChild(); run; run = NextInDocument(run, root))
      if (run->IsTagged() && run->tag == tag) return run;
    return nullptr;
  }

  // The action's scripts answer these next.
  void Answer(const std::string& call, const std::string& objects) {
    // Sets the variables in the action's own document. They keep their values until the next
    // Answer, so a second apply without one would give the same call and objects.
    Script(action_, "QV_answer = " + Quoted(call) + "; QV_objects = " + Quoted(objects));
  }

  std::string Script(CorvelDoc* document, const std::string& script) {
    // A current document that is already set stays, so running a script in the action does not
    // take that place from the page under test.
    if (!GetJSCurrentDocument()) SetJSCurrentDocument(document);
    CString result;
    // Zero means that the script ran; otherwise the result text is printed with the failure.
    EXPECT_EQ(JSEvaluateInDocument(nullptr, document, CString(pl::FromUtf8(script)), u"apply.js", CString(), 1, u"test",
                                   &result, 0, true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    return pl::ToUtf8(result.View());
  }

  // Makes a JavaScript string literal in single quotes. Quotes and backslashes get a backslash, so
  // QV_note('b') becomes 'QV_note(\'b\')', and a line break becomes the two characters \n, since a
  // literal cannot run over a line end.
  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
      if (c == '\'' || c == '\\') quoted += '\\';
      quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return quoted + "'";
  }

  // The controller aimed at the element's event, a new call to add.
  void Aim(CorvelDoc* page, ::Run* element, const CString& event) {
    // The document is set first, then the target in it, and last the event, whose present value is
    // read from that target.
    controller_->SetDocument(page);
    SetJSCurrentDocument(page);
    RunRange span;
    // The span starts and ends with the same run, so it covers this one element.
    span.SetRunSpan(element, element);
    controller_->SetTarget(element, span);
    // An event such as "<A> onMouseOver" is no attribute name as it stands, so it goes through
    // RealEventName first. If no id is found the value stays empty.
    const int id = AttrNameToId(RealEventName(event), false, false);
    const CString value = id ? CString(element->GetAttribute(id, u"", false)) : CString();
    // The -1 with true says that no existing call is in hand and a new one is to be added. Tests
    // that edit a call pass its index and false instead.
    controller_->SetEventInHand(event, &value, -1, true);
  }

  std::string Saved(CorvelDoc* page, const std::string& name) {
    // Goes through the file on disk, so the tests compare what is really written and not the page
    // in memory.
    EXPECT_TRUE(page->OnSaveDocument(page->GetPathName()));
    return pl::ReadFileBytes(PagePath(name));
  }

  void Close(CorvelDoc* page) {
    // The controller lets go of the document and target before the page closes, so it is not left
    // aiming at runs that are gone.
    controller_->SetDocument(nullptr);
    controller_->SetTarget(nullptr, RunRange());
    // Marks the page unchanged, because the edits of a test are not to be kept.
    page->SetModifiedFlag(FALSE);
    page->OnCloseDocument();
    // Lets the messages that closing leaves behind be handled before the next page opens.
    PumpUntilIdle();
  }

  BehaviorPaletteFrame* controller_ = nullptr;
  // Belongs to the controller, which closes the document when it drops the action; the pointer
  // must not be used after that.
  BehaviorDoc* action_ = nullptr;
};

TEST_F(BehaviorApplyProgramTest, TheCallItsFunctionsAndItsObjectsAreWrittenAsOneStep) {
  // Each case applies once to a fresh page and looks for pieces of the saved file. The first has a
  // call and a return statement already, and the new call must land between them. The second
  // starts with no event, and the return statement is added because QV_note assigns the return
  // value.
  struct Case {
    const char* name;
    const char* body;
    const char* doctype;
    // With "<A> " in front the event belongs to a link. The image has none, so it is wrapped in a
    // new A whose href is "javascript:;", and the event goes on that element.
    const char* event;
    // The line break in QV_note('x\ny') must be saved as a backslash and an "n", so that the
    // quoted string stays on one line. The answer "null" asks for no call: the functions and
    // objects are written and the element gets no event. EVENT and TAG are replaced by what the
    // action is told, which puts the new link's markup, escaped, into the attribute.
    const char* call;
    // NAME becomes the unique name, QV_note1 on a page without other uses. The block goes to the
    // start of BODY between two marker comments, and empty objects leave no markers.
    const char* objects;
    std::vector<std::string> expected;
    // In the strict XHTML page the wrapped image must not get the border attribute that the other
    // link case expects.
    std::vector<std::string> absent;
  } cases[] = {
      {"between.htm",
       "<img src=\"a.gif\" onClick=\"QV_note('a');return document.QV_returnValue\">",
       "",
       "onClick",
       "QV_note('b')",
       "",
       {"onClick=\"QV_note('a');QV_note('b');return document.QV_returnValue\"", "function QV_noteText(x)",
        "function QV_note(x)", "<script language=\"JavaScript\" type=\"text/JavaScript\">"},
       {"#BeginBehavior"}},
      {"return.htm",
       "<p>Words</p>",
       "",
       "onClick",
       "QV_note('w')",
       "",
       {"<p onClick=\"QV_note('w');return document.QV_returnValue\">"},
       {}},
      {"linebreak.htm",
       "<img src=\"a.gif\">",
       "",
       "onClick",
       "QV_note('x\ny')",
       "",
       {"onClick=\"QV_note('x\\ny');return document.QV_returnValue\""},
       {}},
      {"null.htm",
       "<img src=\"a.gif\">",
       "",
       "onClick",
       "null",
       "<div id=\"NAME\">menu</div>",
       {"<body><!-- #BeginBehavior QV_note1 -->\n<div id=\"QV_note1\">", "<!-- #EndBehavior QV_note1 -->\n<img",
        "function QV_note(x)"},
       {"onClick"}},
      {"link.htm",
       "<img src=\"a.gif\">",
       "",
       "<A> onMouseOver",
       "QV_note('EVENT TAG')",
       "",
       {"<a onMouseOver=\"QV_note('onMouseOver &lt;a href=&quot;javascript:;&quot;>&lt;img src=&quot;a.gif&quot; "
        "border=&quot;0&quot;>&lt;/a>');return document.QV_returnValue\" href=\"javascript:;\"><img src=\"a.gif\" "
        "border=\"0\"></a>"},
       {}},
      {"strict.htm",
       "<img src=\"a.gif\" alt=\"\" />",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n",
       "<A> onMouseOver",
       "QV_note('s')",
       "",
       {"<a onMouseOver=\"QV_note('s');return document.QV_returnValue\" href=\"javascript:;\"><img src=\"a.gif\" "
        "alt=\"\" /></a>"},
       {"border"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelDoc* page = Open(c.name, c.body, c.doctype);
    ASSERT_NE(page, nullptr);
    // Saved ahead of the apply, so that the text after Undo can be compared with the same page in
    // its written form.
    const std::string before = Saved(page, c.name);
    ::Run* element = First(page, std::string(c.body).rfind("<img", 0) == 0 ? TAG_IMG : TAG_P);
    ASSERT_NE(element, nullptr);
    Aim(page, element, CString(pl::FromUtf8(c.event)));
    Answer(c.call, c.objects);
    CString error;
    ASSERT_TRUE(controller_->OnParamDialogApply(action_, error, false)) << pl::ToUtf8(error.View());
    const std::string saved = Saved(page, c.name);
    for (const std::string& part : c.expected) EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
    for (const std::string& part : c.absent) EXPECT_EQ(saved.find(part), std::string::npos) << part << "\n" << saved;

    RunMenuCommandIn(page, u"TLMenu_Edit_Undo");
    PumpUntilIdle();
    // The calls Undo brings back run again, and write the functions they
    // lacked: the BODY is as it was.
    const std::string undone = Saved(page, c.name);
    // The search for a BODY tag without attributes works because these cases aim at an IMG or a P,
    // never at BODY.
    EXPECT_EQ(undone.substr(undone.find("<body>")), before.substr(before.find("<body>")))
        << "one Undo takes the whole apply back";
    Close(page);
  }
}

TEST_F(BehaviorApplyProgramTest, ARefusedApplyLeavesThePageAsItWas) {
  // The expected messages are built from the program's own numbered texts, so the test does not
  // depend on their wording.
  const CString notAdded = LoadNumberedText(3006) + u"\n";
  CString wrongFunction;
  // The two names fill the text in this order: first the function that was answered, then the one
  // that the action provides.
  wrongFunction.Format(LoadNumberedText(3013).GetString(), u"QV_other", u"QV_note");
  // The first answer is no call at all, so it is shown as the action's message, with an empty line
  // before the general text. The second is a call, but of a function that is not this action's.
  struct Case {
    const char* name;
    const char* call;
    CString error;
  } cases[] = {
      {"message.htm", "Choose a text first.", CString(u"Choose a text first.\n\n") + notAdded},
      {"other.htm", "QV_other(1)", wrongFunction + notAdded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelDoc* page = Open(c.name, "<p><img src=\"a.gif\"></p>");
    ASSERT_NE(page, nullptr);
    const std::string before = Saved(page, c.name);
    // The event would need a new link around the image, and the objects are not empty. A refusal
    // that came after part of the work would therefore show in the saved page.
    Aim(page, First(page, TAG_IMG), u"<A> onClick");
    Answer(c.call, "<div>NAME</div>");
    CString error;
    EXPECT_FALSE(controller_->OnParamDialogApply(action_, error, false));
    EXPECT_EQ(pl::ToUtf8(error.View()), pl::ToUtf8(c.error.View()));
    // The image is still the target, so the user could correct the input and apply again.
    EXPECT_FALSE(controller_->TargetLost());
    EXPECT_EQ(Saved(page, c.name), before) << "no link, no functions, no objects";
    Close(page);
  }
  CorvelDoc* page = Open("throws.htm", "<p>Words</p>");
  ASSERT_NE(page, nullptr);
  Aim(page, First(page, TAG_P), u"onClick");
  // This word makes applyBehavior throw, and the exception's own message has to reach the error
  // text.
  Answer("throw", "");
  CString error;
  EXPECT_FALSE(controller_->OnParamDialogApply(action_, error, false));
  EXPECT_NE(pl::ToUtf8(error.View()).find("no note"), std::string::npos) << pl::ToUtf8(error.View());
  Close(page);
}

TEST_F(BehaviorApplyProgramTest, UsesOfOneActionGetNumberedNamesAndAFreedNameIsTakenAgain) {
  CorvelDoc* page = Open("names.htm", "<p>One</p><p>Two</p><p>Three</p>");
  ASSERT_NE(page, nullptr);
  // Each use is a new call. The unique name goes into the call and the objects alike, so the saved
  // page shows which number each use was given.
  auto apply = [&](::Run* element) {
    Aim(page, element, u"onClick");
    Answer("QV_note(NAME)", "<div>NAME</div>");
    CString error;
    EXPECT_TRUE(controller_->OnParamDialogApply(action_, error, false)) << pl::ToUtf8(error.View());
  };
  ::Run* first = First(page, TAG_P);
  apply(first);
  apply(first->GetNextSibling());
  std::string saved = Saved(page, "names.htm");
  EXPECT_NE(saved.find("#BeginBehavior QV_note1 -->\n<div>\n  QV_note1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("#BeginBehavior QV_note2 -->\n<div>\n  QV_note2"), std::string::npos) << saved;
  // Takes away the first block and no call. That is enough to free the name: the third use gets
  // QV_note1 and not the next number.
  ASSERT_TRUE(RemoveBehaviorObjectsBlock(page, u"QV_note1")) << saved;
  // The paragraph is looked up from the page again, since the save in between may have put other
  // runs in place of the ones held before.
  apply(First(page, TAG_P)->GetNextSibling()->GetNextSibling());
  saved = Saved(page, "names.htm");
  EXPECT_NE(saved.find("<p onClick=\"QV_note(QV_note1);return document.QV_returnValue\">Three"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("#BeginBehavior QV_note1"), std::string::npos) << saved;
  Close(page);
}

// Applied again, an action's objects replace their block wherever the page's
// parser put its two marker comments, inline objects included.
TEST_F(BehaviorApplyProgramTest, AnObjectsBlockIsFoundAgainAndReplacedWhole) {
  struct Case {
    const char* name;
    const char* body;
    // VERSION is replaced by "first" and then "second", so the saved page tells which apply its
    // objects came from.
    const char* objects;
  } cases[] = {
      {"span.htm", "<p>One</p>", "<span id=\"NAME\">VERSION</span>"},
      {"text.htm", "Words <b>bold</b>", "<span id=\"NAME\">VERSION</span>"},
      {"image.htm", "<img src=\"a.gif\">", "<img name=\"NAME\" alt=\"VERSION\" src=\"b.gif\">"},
      {"div.htm", "<p>One</p>", "<div id=\"NAME\">VERSION</div>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelDoc* page = Open(c.name, c.body);
    ASSERT_NE(page, nullptr);
    // The BODY's onLoad: a new call, then the call in hand edited, whose
    // name finds the block the first apply wrote.
    const auto apply = [&](bool inHand, const char* version) {
      ::Run* body = page->GetBodyRun();
      Aim(page, body, u"onLoad");
      // Replaces the new call that Aim has set up. The value is read from BODY again because it
      // now holds the first apply's call, and index 0 with false puts that call in hand for
      // editing.
      if (inHand) {
        const CString value(body->GetAttribute(AttrNameToId(u"onLoad", false, false), u"", false));
        controller_->SetEventInHand(u"onLoad", &value, 0, false);
      }
      std::string objects = c.objects;
      // An empty version answers no objects at all, so there is nothing to replace.
      if (*version) objects.replace(objects.find("VERSION"), 7, version);
      Answer("QV_note(NAME)", *version ? objects : "");
      CString error;
      EXPECT_TRUE(controller_->OnParamDialogApply(action_, error, false)) << pl::ToUtf8(error.View());
    };
    apply(false, "first");
    RunRange block;
    EXPECT_TRUE(FindBehaviorBlock(page, u"QV_note1", block)) << Saved(page, c.name);
    apply(true, "second");
    const std::string saved = Saved(page, c.name);
    // One marker of each kind shows that the second apply neither added a block nor left half of
    // the old one.
    EXPECT_EQ(Occurrences(saved, "#BeginBehavior QV_note1"), 1) << saved;
    EXPECT_EQ(Occurrences(saved, "#EndBehavior QV_note1"), 1) << saved;
    EXPECT_EQ(saved.find("first"), std::string::npos) << saved;
    EXPECT_EQ(Occurrences(saved, "second"), 1) << saved;
    // The first five characters stand for the page's content, such as "<p>On" or "Words".
    EXPECT_NE(saved.find(std::string(c.body).substr(0, 5)), std::string::npos) << "the page's own content stays";

    apply(true, "");
    const std::string emptied = Saved(page, c.name);
    // Looks for the name as the markers write it. The bare name would still be found, because the
    // call on BODY goes on using it.
    EXPECT_EQ(emptied.find("Behavior QV_note1"), std::string::npos) << "no objects, no block\n" << emptied;
    EXPECT_EQ(emptied.find("second"), std::string::npos) << emptied;
    EXPECT_NE(emptied.find(std::string(c.body).substr(0, 5)), std::string::npos) << emptied;
    Close(page);
  }

  // Editing moved the end marker into an element: the block still runs from
  // one marker to the other.
  ASSERT_NE(OpenPage("moved.htm",
                     "<html><head><title>t</title></head><body onLoad=\"QV_note(QV_note1)\">"
                     "<!-- #BeginBehavior QV_note1 -->\n<span id=\"QV_note1\">old</span>\n<div>stays "
                     "<!-- #EndBehavior QV_note1 -->\nafter</div><p>One</p></body></html>"),
            nullptr);
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  RunRange block;
  ASSERT_TRUE(FindBehaviorBlock(page, u"QV_note1", block));
  ::Run* body = page->GetBodyRun();
  Aim(page, body, u"onLoad");
  // The page came with its call already in onLoad, so the attribute's text is put in hand as call
  // 0 and edited.
  const CString value(body->GetAttribute(AttrNameToId(u"onLoad", false, false), u"", false));
  controller_->SetEventInHand(u"onLoad", &value, 0, false);
  Answer("QV_note(NAME)", "<span id=\"NAME\">new</span>");
  CString error;
  ASSERT_TRUE(controller_->OnParamDialogApply(action_, error, false)) << pl::ToUtf8(error.View());
  const std::string saved = Saved(page, "moved.htm");
  EXPECT_EQ(Occurrences(saved, "#BeginBehavior QV_note1"), 1) << saved;
  EXPECT_EQ(Occurrences(saved, "#EndBehavior QV_note1"), 1) << saved;
  // "old" and "stays" lie between the markers and go with the block, although "stays" is inside a
  // DIV that the block does not wholly cover. "after" is in the same DIV but behind the end
  // marker, so it is kept.
  for (const char* gone : {"old", "stays"}) EXPECT_EQ(saved.find(gone), std::string::npos) << gone << "\n" << saved;
  for (const char* kept : {"new", "after", "One"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << saved;
  Close(page);
}

// Only what the page lacks is written: a function its own script, a script
// file of its site it links, or an earlier apply defines stays as it is.
TEST_F(BehaviorApplyProgramTest, FunctionsThePageOrItsLinkedScriptsDefineAreNotWrittenAgain) {
  ASSERT_NE(OpenBakerySitePage("index.html"), nullptr);
  // The temporary stream closes at the end of the statement, so the script is on disk before a
  // page links it. An ofstream makes no folders; the site's folder must exist by now.
  std::ofstream(PagePath("site/notes.js")) << "function QV_noteText(x) { return 'linked ' + x; }\n";
  struct Case {
    const char* name;
    const char* head;
    // Two applies go to the two paragraphs in turn, so the second finds the functions that the
    // first one wrote.
    int applies;
    // The linked page expects 0 because the definition is in notes.js and not in the page. The
    // other two expect 1, their own or the one that the first apply wrote.
    int noteTexts;  // definitions of the support function in the saved page
  } cases[] = {
      {"own.htm", "<script>function QV_noteText(x) { return 'own ' + x; }</script>", 1, 1},
      {"linked.htm", "<script src=\"notes.js\"></script>", 1, 0},
      {"twice.htm", "", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(PagePath(std::string("site/") + c.name))
        << "<html><head><title>t</title>" << c.head << "</head><body><p>One</p><p>Two</p></body></html>";
    CorvelDoc* page = OpenBakerySitePage(c.name);
    ASSERT_NE(page, nullptr);
    ::Run* paragraph = First(page, TAG_P);
    for (int i = 0; i < c.applies; ++i, paragraph = paragraph->GetNextSibling()) {
      Aim(page, paragraph, u"onClick");
      Answer("QV_note(NAME)", "");
      CString error;
      ASSERT_TRUE(controller_->OnParamDialogApply(action_, error, false)) << pl::ToUtf8(error.View());
    }
    const std::string saved = Saved(page, std::string("site/") + c.name);
    EXPECT_EQ(Occurrences(saved, "function QV_noteText("), c.noteTexts) << saved;
    // No page or linked script defines QV_note itself, so it is written in every case, and once
    // even after two applies.
    EXPECT_EQ(Occurrences(saved, "function QV_note("), 1) << saved;
    // Counts calls and not the definition, which reads QV_note(x) and so does not match.
    EXPECT_EQ(Occurrences(saved, "QV_note(QV_note"), c.applies) << saved;
    Close(page);
  }
}

TEST_F(BehaviorApplyProgramTest, DeletingTheLastCallerTakesItsFunctionsAndObjectsAway) {
  CorvelDoc* page = Open("delete.htm", "<p>Text</p><img src=\"a.gif\">");
  ASSERT_NE(page, nullptr);
  Aim(page, First(page, TAG_IMG), u"onClick");
  Answer("QV_note(NAME)", "<div>NAME</div>");
  CString error;
  ASSERT_TRUE(controller_->OnParamDialogApply(action_, error, false)) << pl::ToUtf8(error.View());
  ::Run* image = First(page, TAG_IMG);
  RunRange span;
  span.SetRunSpan(image, image);
  // The image is removed as an edit of its own, before the clean-up is called, so the page no
  // longer holds the call when DeleteBehaviorCall runs.
  ASSERT_TRUE(SUCCEEDED(page->BeginEdit(span, EditDescriptor(253))));
  ASSERT_TRUE(SUCCEEDED(RemoveRangeFromDocument(*page, span, 253)));
  page->EndEdit();
  // The call is handed over as text, since the element that carried it is gone. Its argument is
  // the name of the objects block.
  DeleteBehaviorCall(page, u"QV_note(QV_note1)");
  const std::string saved = Saved(page, "delete.htm");
  // The page had no script of its own, so once the last functions go, the SCRIPT element written
  // for them must go as well.
  for (const char* gone : {"QV_note", "<script", "#BeginBehavior"})
    EXPECT_EQ(saved.find(gone), std::string::npos) << gone << "\n" << saved;
  // The action's deleteBehavior stores the call it is given, and this reads it back from the
  // action's document.
  EXPECT_EQ(Script(action_, "QV_deleted"), "QV_note(QV_note1)") << "the action hears of the deletion";
  Close(page);
}

TEST_F(BehaviorApplyProgramTest, ActionsAreFoundByFileAndAnActionThatNoLongerReadsIsDropped) {
  // This lookup wants the full file name with its extension and exact case. FindActionByFileName
  // below takes the name without the extension.
  struct Case {
    const char16_t* file;
    bool found;
  } cases[] = {{u"Note.htm", true}, {u"Note", false}, {u"note.htm", false}, {u"Other.htm", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(CString(c.file).View()));
    CString text;
    ASSERT_EQ(controller_->GetActionFunctionTextForFile(c.file, text), c.found);
    // Position 0 shows that the text is the event's function and not the helper, which the action
    // lists ahead of it.
    if (c.found) EXPECT_EQ(text.Find(u"function QV_note(x)"), 0) << pl::ToUtf8(text.View());
  }
  EXPECT_EQ(controller_->FindActionByFileName(u"Note"), action_);
  EXPECT_EQ(controller_->FindActionByFileName(u"note"), nullptr) << "the file name's case counts";
  EXPECT_FALSE(action_->Reload()) << "nothing changed, nothing read again";
  EXPECT_EQ(controller_->FindActionForCall(u"QV_note(1)"), action_);

  // Goes through the live menu by position, so it sees an item disappear as soon as the action is
  // dropped.
  const auto hasItem = [&](const CString& title) {
    CMenu& menu = controller_->ActionsMenu();
    for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); ++i) {
      CString item;
      menu.GetMenuString(i, item, MF_BYPOSITION);
      if (item == title) return true;
    }
    return false;
  };
  ASSERT_TRUE(hasItem(u"Note"));
  // The new content has behaviorFunction but no applyBehavior, so the action can no longer be
  // prepared.
  const std::string file = WriteShared("Behaviors/Actions/Note.htm",
                                       "<html><head><title>Note</title><script>function behaviorFunction() "
                                       "{ return 'QV_note'; }</script></head><body></body></html>");
  // The time is moved 10 seconds on, so the file counts as changed even if both writes fall within
  // one step of the clock.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
  // Emptied so that the search at the end finds what this Reload reports and nothing earlier.
  messages_.clear();
  // False here as well, though this time the file was read and refused. The result alone does not
  // tell the two cases apart, so the menu and the lookup are checked.
  EXPECT_FALSE(action_->Reload());
  action_ = nullptr;  // closed with the drop
  EXPECT_FALSE(hasItem(u"Note")) << "the dropped action leaves the menu";
  EXPECT_EQ(controller_->FindActionForCall(u"QV_note(1)"), nullptr);
  CString notRead;
  notRead.Format(LoadNumberedText(3020).GetString(), u"Note");
  EXPECT_NE(messages_.find(pl::ToUtf8(notRead.View())), std::string::npos) << messages_;
}

}  // namespace

// The element the user chose keeps the call and stays the target: a save
// before the apply writes the page's single-line paragraphs in their written
// form and then puts copies of the runs it took in place of the page's own,
// and the apply itself writes the functions in the HEAD, whose selection the
// view announces, before it writes the call.
TEST_F(BehaviorApplyProgramTest, AnApplyWritesOnTheSelectedElementWhichStaysTheTarget) {
  // Runs once with a save between the selection and the apply and once without, since saving can
  // exchange the very runs that the controller holds as its target.
  for (const bool savedFirst : {false, true}) {
    SCOPED_TRACE(savedFirst ? "saved first" : "not saved");
    const std::string name = savedFirst ? "saved.htm" : "fresh.htm";
    CorvelDoc* page = Open(name, "<p>Words</p><p>More</p>");
    ASSERT_NE(page, nullptr);
    CorvelView* view = GetActiveCorvelView();
    ASSERT_NE(view, nullptr);
    ::Run* text = First(page, TAG_P)->GetNextSibling()->GetFirstChild();
    ASSERT_TRUE(text && text->IsText());
    // Both ends are at offset 1 in "More", so this is a caret and not a stretch of text. The
    // paragraph around it has to become the target.
    RunRange caret;
    caret.Set(text, 1, text, 1, 1);
    // Aim is not used here: the target must follow from the view's selection, as it does when a
    // user clicks. Handling the waiting messages and updating the selection manager brings that
    // selection to the controller before it is checked.
    view->SetFocus();
    view->SelectRunRange(caret);
    PumpUntilIdle();
    ViewSelectionManager()->Update();
    ASSERT_EQ(controller_->Target(), First(page, TAG_P)->GetNextSibling());

    if (savedFirst) {
      Saved(page, name);
      // Compared with a paragraph looked up anew, because the one from before the save may have
      // been replaced by its copy.
      EXPECT_EQ(controller_->Target(), First(page, TAG_P)->GetNextSibling());
    }
    // Aim would have done this and set the event. Here both are done by hand, so that the target
    // stays the one the selection gave.
    SetJSCurrentDocument(page);
    const CString none;
    controller_->SetEventInHand(u"onClick", &none, -1, true);
    Answer("QV_note('w')", "");
    CString error;
    ASSERT_TRUE(controller_->OnParamDialogApply(action_, error, false)) << pl::ToUtf8(error.View());
    // Lets the selection changes that the apply set off arrive first, so the check below sees
    // where the target ends up.
    PumpUntilIdle();
    ViewSelectionManager()->Update();
    EXPECT_EQ(controller_->Target(), First(page, TAG_P)->GetNextSibling()) << "the chosen paragraph";
    const std::string saved = Saved(page, name);
    // The first paragraph must stay without an event, which would show a call written to the wrong
    // element.
    EXPECT_NE(saved.find("<body><p>Words</p>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<p onClick=\"QV_note('w');return document.QV_returnValue\">More"), std::string::npos)
        << saved;
    Close(page);
  }
}
