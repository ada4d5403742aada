/*
 * Exercises the document's commands on a small real page: menu texts and states, routing,
 * recording, saving to a site, listeners, history queries and the server model selection. The
 * fixture opens the page, and most tests then make undoable steps by removing its first paragraph
 * and compare what UpdateDocumentCommand or the document reports. Services the program would
 * install are replaced by lambdas in the shared service table, which the fixture resets after each
 * test. The folder mapping is a pure function and is tested without a document.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/commands/doc_commands.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/documents/blank_document_profile.h"

namespace {

// Each test begins with a page of four paragraphs, enough for the few steps a test makes with
// RemoveParagraphAsStep.
class CorvelDocCommands : public ::testing::Test {
 protected:
  CorvelDocCommands() {
    EXPECT_TRUE(
        doc_.OnOpenDocument(files_.Write("page.html", "<body><p>one</p><p>two</p><p>three</p><p>four</p></body>")));
  }
  // The service table outlives the test, so a lambda left in it would be called by later tests.
  ~CorvelDocCommands() override { GetDocumentCommandServices() = DocumentCommandServices(); }

  // One recorded step that removes the first paragraph.
  void RemoveParagraphAsStep(const char16_t* label, const char16_t* script, int opcode = 1) {
    // The label shows up in the undo and redo texts, the script decides whether the step can be
    // repeated, and the opcode whether repeating needs a selection.
    EditDescriptor descriptor(opcode);
    descriptor.SetLabel(label);
    descriptor.SetScriptText(script);
    RunRange selection;
    doc_.GetSelection(&selection);
    ASSERT_EQ(doc_.BeginEdit(selection, descriptor), S_OK);
    RemoveFirstParagraphOf(doc_);
    ASSERT_EQ(doc_.EndEdit(), S_OK);
  }

  // Also fails the test when the document gives no answer at all, so callers need to look only at
  // the content.
  DocCommandUpdate Update(UINT id) {
    DocCommandUpdate update;
    EXPECT_TRUE(UpdateDocumentCommand(doc_, id, update)) << id;
    return update;
  }

  // Members are destroyed in reverse order: doc_ goes first, while the scratch folder and the test
  // services still exist.
  DocumentTestServices services_;
  ScratchFolder files_{"doc_commands"};
  CorvelDoc doc_;
};

// Walks the redo item through its three forms: plain and disabled, then "Repeat" for a step with a
// script, then "Redo" once something was undone.
TEST_F(CorvelDocCommands, UndoAndRedoLabelsNameTheirSteps) {
  DocCommandUpdate undo = Update(kCommandUndo);
  EXPECT_FALSE(undo.enabled);
  EXPECT_EQ(undo.text, CString(u"Undo\tCtrl+Z"));

  RemoveParagraphAsStep(u"Typing", u"");
  undo = Update(kCommandUndo);
  EXPECT_TRUE(undo.enabled);
  EXPECT_EQ(undo.text, CString(u"Undo Typing\tCtrl+Z"));
  DocCommandUpdate redo = Update(kCommandRedo);
  EXPECT_FALSE(redo.enabled) << "a step without a script cannot be repeated";
  EXPECT_EQ(redo.text, CString(u"Redo\tCtrl+Y"));

  RemoveParagraphAsStep(u"Bold", u"tl.getDocumentDOM().setTextFormat('b');");
  redo = Update(kCommandRedo);
  EXPECT_TRUE(redo.enabled);
  EXPECT_EQ(redo.text, CString(u"Repeat Bold\tCtrl+Y"));

  RunRange all;
  doc_.GetSelection(&all);
  // After the undo, "Bold" is both a step to redo and one with a script; the text below shows that
  // redo takes precedence.
  ASSERT_EQ(doc_.Undo(all, 1), S_OK);
  redo = Update(kCommandRedo);
  EXPECT_TRUE(redo.enabled);
  EXPECT_EQ(redo.text, CString(u"Redo Bold\tCtrl+Y"));
  EditDescriptor copy;
  EXPECT_TRUE(doc_.CopyRedoDescriptor(copy));
  EXPECT_EQ(copy.GetLabel(), CString(u"Bold"));
  EXPECT_TRUE(doc_.CanRedo(1));
}

// What the framework's route asks of the page after its views.
TEST_F(CorvelDocCommands, TheRouteReachesThePagesOwnCommandsAndStates) {
  auto ask = [&](UINT id, BOOL* enabled) {
    // A fresh CCmdUI for each question keeps one answer from showing up in the next.
    CCmdUI ui;
    ui.m_nID = id;
    const BOOL handled = doc_.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    *enabled = ui.m_bEnabled;
    return handled;
  };
  BOOL enabled = TRUE;
  ASSERT_TRUE(ask(kCommandUndo, &enabled)) << "the page decides undo, not its frame";
  EXPECT_FALSE(enabled);
  RemoveParagraphAsStep(u"Typing", u"");
  ASSERT_TRUE(ask(kCommandUndo, &enabled));
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(ask(31405, &enabled)) << "a plain page passes kind-limited states on";
  EXPECT_FALSE(ask(57632, &enabled)) << "not the page's";

  // Passing info asks only for the target. The recording is started by the later call with a null
  // handler info, which is why the stop command is enabled only after that.
  AFX_CMDHANDLERINFO info{nullptr, nullptr};
  EXPECT_TRUE(doc_.OnCmdMsg(kCommandStartRecording, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &doc_);
  EXPECT_FALSE(doc_.OnCmdMsg(57632, CN_COMMAND, nullptr, &info));
  ASSERT_TRUE(doc_.OnCmdMsg(kCommandStartRecording, CN_COMMAND, nullptr, nullptr));
  ASSERT_TRUE(ask(kCommandStopRecording, &enabled));
  EXPECT_TRUE(enabled) << "the command ran";
}

TEST_F(CorvelDocCommands, ARepeatThatNeedsASelectionWaitsForOne) {
  // A lambda without captures is what the service slot takes, so the flag has to be static. It is
  // set again on entry because a static keeps its value when the test is repeated.
  static bool selected;
  selected = false;
  GetDocumentCommandServices().queryActiveViewSelection = [](CorvelDoc* document, RunRange* range) {
    *range = RunRange();
    // The query succeeds here but leaves a default range. The refusal therefore comes from
    // UpdateRedo's test of the range, not from a failed call.
    if (!selected) return true;
    range->SetRunSpan(document->GetBodyRun()->FirstChildRaw(), document->GetBodyRun()->FirstChildRaw());
    return true;
  };
  RemoveParagraphAsStep(u"Align", u"tl.getDocumentDOM().setTextAlignment('left');", kRepeatNeedsSelectionOpcode);
  EXPECT_FALSE(Update(kCommandRedo).enabled);
  selected = true;
  EXPECT_TRUE(Update(kCommandRedo).enabled);
}

TEST_F(CorvelDocCommands, TheDocumentKindDecidesWhichCommandsPassOn) {
  // The three groups are the three branches of UpdateByKind. True means that the command is passed
  // on, false that it is greyed here.
  struct Case {
    const char* name;
    int kind;
    bool instance;
    bool firstGroup, secondGroup, thirdGroup;  // passed on
  } cases[] = {
      {"page", 0, false, true, true, true},
      {"library item", 1, false, false, false, false},
      {"template", 2, false, true, false, true},
      {"template instance", 0, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same document is opened anew for each case. Being a template instance follows from the
    // markup, while the kind is set by hand and so must come after opening.
    ASSERT_TRUE(doc_.OnOpenDocument(
        files_.Write("kind.html", c.instance ? "<html><body><!-- InstanceBegin template=\"/Templates/t.dwt\" -->"
                                               "<p>x</p><!-- InstanceEnd --></body></html>"
                                             : "<p>x</p>")));
    doc_.SetDocumentKind(c.kind);
    ASSERT_EQ(doc_.IsTemplateInstance(), c.instance);
    for (UINT id : {31405u, 30252u, 30008u}) EXPECT_EQ(Update(id).continueRouting, c.firstGroup) << id;
    for (UINT id : {31437u, 31438u, 31439u, 31440u, 31442u, 31444u})
      EXPECT_EQ(Update(id).continueRouting, c.secondGroup) << id;
    for (UINT id = 31407; id <= 31417; ++id) EXPECT_EQ(Update(id).continueRouting, c.thirdGroup) << id;
  }
  DocCommandUpdate other;
  // 31406 sits in the gap between 31405 and the range that starts at 31407.
  EXPECT_FALSE(UpdateDocumentCommand(doc_, 31406, other));
}

// Removes itself when an edit ends; asked to change its priority or be
// removed earlier in the edit, it is refused.
class SelfRemovingListener : public EditListener {
 public:
  explicit SelfRemovingListener(CorvelDoc& doc) : doc_(doc) {}
  // Runs while the listeners are being called, when the list refuses both a new priority and a
  // removal.
  int OnEditBegin(const RunRange&, const EditDescriptor*) override {
    int old = 0;
    priorityDuringPass = doc_.SetListenerPriority(node, 5, &old);
    removeOutsideEndPass = doc_.RemoveListenerNode(node);
    return 0;
  }
  int OnRangeChanged(const RunRange&, int) override { return 0; }
  int OnRangeWillChange(const RunRange&, int) override { return 0; }
  int OnSelectionCommitted(const RunRange&) override { return 0; }
  int OnEditEnd() override {
    ++ends;
    removeInEndPass = doc_.RemoveListenerNode(node);
    return 0;
  }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

  // AddListener fills this in; it must be set before the first edit, as the callbacks pass it back
  // to the document.
  EditListenerNode* node = nullptr;
  // The starting values are the opposite of what the test expects, so a callback that never ran
  // would be noticed.
  HRESULT priorityDuringPass = S_OK;
  HRESULT removeOutsideEndPass = S_OK;
  HRESULT removeInEndPass = E_FAIL;
  int ends = 0;

 private:
  CorvelDoc& doc_;
};

TEST_F(CorvelDocCommands, AListenerMayRemoveItselfOnlyInTheEndPass) {
  SelfRemovingListener listener(doc_);
  ASSERT_EQ(doc_.AddListener(&listener, 1, &listener.node), S_OK);
  int old = 0;
  // Between edits the change is allowed, and old receives the priority 1 given to AddListener.
  EXPECT_EQ(doc_.SetListenerPriority(listener.node, 3, &old), S_OK);
  EXPECT_EQ(old, 1);
  EXPECT_EQ(doc_.SetListenerPriority(nullptr, 3, &old), E_INVALIDARG);
  EXPECT_EQ(doc_.RemoveListenerNode(nullptr), E_INVALIDARG);

  RemoveParagraphAsStep(u"Delete", u"");
  EXPECT_EQ(listener.priorityDuringPass, E_FAIL);
  EXPECT_EQ(listener.removeOutsideEndPass, E_FAIL);
  EXPECT_EQ(listener.removeInEndPass, S_OK);
  EXPECT_EQ(listener.ends, 1);
  // Freed after the pass (the leak checker sees a node left behind), and
  // never called again.
  RemoveParagraphAsStep(u"Delete", u"");
  EXPECT_EQ(listener.ends, 1);
}

// Follows the status and the hold count before, during and after an edit, then the failures of
// RepeatLastStep.
TEST_F(CorvelDocCommands, HistoryStateQueries) {
  EXPECT_EQ(doc_.GetEditStatus(), 0);
  EXPECT_EQ(doc_.TouchHistoryHold(), 0);
  EXPECT_EQ(doc_.GetHistory().GetHoldCount(), 0);
  RunRange selection;
  doc_.GetSelection(&selection);
  ASSERT_EQ(doc_.BeginEdit(selection, EditDescriptor(1)), S_OK);
  EXPECT_EQ(doc_.GetEditStatus(), 2);
  // Inside the edit the touch is only put off, hence 1; after EndEdit the hold count must be back
  // at 0.
  EXPECT_EQ(doc_.TouchHistoryHold(), 1);
  RemoveFirstParagraphOf(doc_);
  ASSERT_EQ(doc_.EndEdit(), S_OK);
  EXPECT_EQ(doc_.GetHistory().GetHoldCount(), 0);
  EXPECT_EQ(doc_.GetEditStatus(), 0);

  EXPECT_EQ(doc_.RepeatLastStep(), E_NOTIMPL) << "no script layer installed";
  doc_.ClearHistory();
  // The script service is still missing, yet the answer changes from E_NOTIMPL to E_FAIL, because
  // an empty history is noticed first.
  EXPECT_EQ(doc_.RepeatLastStep(), E_FAIL);
  EXPECT_FALSE(doc_.CanUndo(0));
}

TEST_F(CorvelDocCommands, RecordingCollectsTheScriptsOfTheSteps) {
  // Static so that the lambda can write to it without a capture.
  static CString played;
  played.Empty();
  GetDocumentCommandServices().runScriptOnDocument = [](CorvelDoc*, const EditDescriptor& descriptor) {
    played = descriptor.GetScriptText();
    return S_OK;
  };
  // Made before the recording starts, so its script must not appear in the recorded text.
  RemoveParagraphAsStep(u"Before", u"before();");
  EXPECT_TRUE(Update(kCommandStartRecording).enabled);
  EXPECT_FALSE(Update(kCommandStopRecording).enabled);
  ASSERT_TRUE(RunDocumentCommand(doc_, kCommandStartRecording));
  EXPECT_TRUE(doc_.IsRecording());
  EXPECT_FALSE(Update(kCommandPlayRecording).enabled);
  // Returns true because the command is known, although the empty recording keeps the service from
  // being called.
  EXPECT_TRUE(RunDocumentCommand(doc_, kCommandPlayRecording));
  EXPECT_TRUE(played.IsEmpty()) << "an empty recording plays nothing";
  RemoveParagraphAsStep(u"One", u"one();");
  RemoveParagraphAsStep(u"Two", u"two();");
  EXPECT_TRUE(Update(kCommandStopRecording).enabled);
  ASSERT_TRUE(RunDocumentCommand(doc_, kCommandStopRecording));
  EXPECT_FALSE(doc_.IsRecording());
  // Each script ends with a newline, the last one included, and the steps appear in the order they
  // were made.
  EXPECT_EQ(GetRecordedScriptText(), CString(u"one();\ntwo();\n"));
  EXPECT_TRUE(Update(kCommandPlayRecording).enabled);
  ASSERT_TRUE(RunDocumentCommand(doc_, kCommandPlayRecording));
  EXPECT_EQ(played, CString(u"one();\ntwo();\n"));
}

// All cases use the local root "/site" and the server root "/www/", whose trailing slash must not
// stop "/www/news" from matching.
TEST(LocalFolderForServerFolderTest, ServerFoldersStayUnderTheLocalRoot) {
  struct Case {
    const char16_t* serverFolder;
    const char16_t* expected;  // null: refused
  } cases[] = {
      {u"/", u"/site/"},
      {u"/news/2024", u"/site/news/2024/"},
      {u"//news/./2024/", u"/site/news/2024/"},
      {u"/www/news", u"/site/news/"},
      {u"/wwwnews", u"/site/wwwnews/"},
      {u"news\\old", u"/site/news/old/"},
      {u"/news/../../etc", nullptr},
      {u"..", nullptr},
      {u"/c:/windows", nullptr},
  };
  for (const Case& c : cases) {
    CString folder;
    const bool made = LocalFolderForServerFolder(u"/site", u"/www/", c.serverFolder, folder);
    EXPECT_EQ(made, c.expected != nullptr) << pl::ToUtf8(c.serverFolder);
    if (made && c.expected) {
      EXPECT_EQ(folder, CString(c.expected)) << pl::ToUtf8(c.serverFolder);
    }
  }
  CString folder;
  // Without a local root there is nothing to map into, so even a plain folder is refused.
  EXPECT_FALSE(LocalFolderForServerFolder(u"", u"/", u"/a", folder));
}

TEST_F(CorvelDocCommands, SavingToASiteMakesTheChosenFolderUnderTheRoot) {
  // The lambdas below cannot capture, so the test steers them through these statics and changes
  // the choices between runs.
  static CString root;
  static CString folderChoice;
  static CString nameChoice;
  static int transferWord;
  root = files_.Path("site");
  transferWord = 0;
  DocumentCommandServices& services = GetDocumentCommandServices();
  // With no site found for the page's path, the browse call receives a default site and the server
  // folder "/".
  services.siteForLocalPath = [](const CString&, SaveTargetSite&) { return false; };
  services.browseRemoteFile = [](int, const CString&, const CString&, SaveTargetSite& site, CString& folder,
                                 CString& name) {
    site.index = 0;
    site.localRoot = root;
    site.serverRoot = u"/htdocs";
    folder = folderChoice;
    name = nameChoice;
    return true;
  };
  // Keeps only the last word it was given; a save passes 1 first and the site's own word
  // afterwards.
  services.setSiteTransferWord = [](const SaveTargetSite&, int word) { transferWord = word; };

  folderChoice = u"/htdocs/news/2024";
  nameChoice = u"story";
  ASSERT_TRUE(RunDocumentCommand(doc_, kCommandSaveToSite));
  // "/htdocs" is cut off as the server root, the rest is created below the local root, and "story"
  // gains the default extension.
  const CString saved = files_.Path("site/news/2024/story.html");
  EXPECT_EQ(doc_.GetPathName(), saved);
  EXPECT_TRUE(std::filesystem::exists(pl::ToUtf8(saved.View())));
  EXPECT_EQ(transferWord, 0) << "the site's transfer word is restored";

  // The command returns true for a refused folder as well, so the unchanged path is what shows
  // that nothing was saved. "/news/.." would end at the root itself and is still refused.
  for (const char16_t* escape : {u"/htdocs/../../outside", u"/news/.."}) {
    folderChoice = escape;
    ASSERT_TRUE(RunDocumentCommand(doc_, kCommandSaveToSite));
    EXPECT_EQ(doc_.GetPathName(), saved) << pl::ToUtf8(escape);
  }
  EXPECT_FALSE(std::filesystem::exists(pl::ToUtf8(files_.Path("outside").View())));
  folderChoice = u"/";
  // The folder "/" is acceptable this time, so the refusal comes from the slash in the name alone.
  nameChoice = u"../up.html";
  ASSERT_TRUE(RunDocumentCommand(doc_, kCommandSaveToSite));
  EXPECT_EQ(doc_.GetPathName(), saved) << "a name may not leave the folder";
}

}  // namespace

namespace {

// The selection code only compares the model with null, so the address of a static int can stand
// for a known model. It must not be dereferenced.
ServerModel* KnownModelOnly(const CString& name) {
  static int model;
  return name == u"PHP" ? reinterpret_cast<ServerModel*>(&model) : nullptr;
}

TEST_F(CorvelDocCommands, AServerModelSelectionNeedsTheModelItSelects) {
  SetServerModelLookup(KnownModelOnly);
  BlankDocumentProfile type;
  type.serverModelName = u"PHP";
  doc_.GetDocTypeInfo().documentType = &type;
  int value = 0;
  // A non-null value asks for the prior server model, which this type does not name, so the
  // selection stays null.
  doc_.SetServerModelSelection(&value);
  EXPECT_EQ(doc_.GetServerModelSelection(), nullptr) << "the type has no second server model";
  BlankDocumentProfile both;
  both.serverModelName = u"PHP";
  both.priorServerModelName = u"PHP";
  doc_.GetDocTypeInfo().documentType = &both;
  doc_.SetServerModelSelection(&value);
  EXPECT_EQ(doc_.GetServerModelSelection(), &value);
  // Going back to null needs the ordinary server model, which this type names as well.
  doc_.SetServerModelSelection(nullptr);
  EXPECT_EQ(doc_.GetServerModelSelection(), nullptr);
  // The profiles are locals and the lookup is shared, so neither may stay set after the test.
  doc_.GetDocTypeInfo().documentType = nullptr;
  SetServerModelLookup(nullptr);

  RenderDOMBuilder* builder = doc_.CreateRenderDOMBuilder();
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(doc_.GetRenderDOMBuilder(), builder) << "the document keeps it";
}

}  // namespace
