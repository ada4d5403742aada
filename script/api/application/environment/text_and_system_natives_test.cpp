// The application's text, path, preference and system natives over a real
// registry file, real windows and the dialogs' automation.
#include <QApplication>
#include <QKeyEvent>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dlg/color_font_dialogs.h"
#include "platform/dlg/file_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/reg/profile.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/preference_natives.h"
#include "script/api/application/environment/system_natives.h"
#include "script/api/application/environment/text_natives.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

using api_test::ScriptApiTest;
using api_test::Utf8;

// Kept outside the fixture so that the lambda put into the form dialog slot can read it without a
// capture.
HWND g_formDialog = nullptr;

// Runs scripts against an application whose registry and user folder lie in the scratch folder, so
// that what the tests store stays apart from real settings. The tests share one open page.
class TextAndSystemNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    // The folder is named before the registry key is set, so that the store already points into
    // the scratch folder when the application takes up its key.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    app_.userDataFolder = CString(pl::FromNative(scratch_ / "user")) + u"\\";
    app_.m_pszProfileName = u"Quillory";
    app_.SetRegistryKey(u"Orvanel");
    page_ = OpenPage("texts.htm", "<html><body><p>x</p></body></html>");
  }

  void TearDown() override {
    // The automations of some tests hold references to locals of the test body, which are gone by
    // now, so no dialog may reach them any more.
    pl::SetDialogAutomation(nullptr);
    g_formDialog = nullptr;
    // The profile lets go of its key while the scratch registry is still the one named by the
    // environment.
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ScriptApiTest::TearDown();
  }

  // The whole registry file as text, so that a test can look for a key in it or compare it before
  // and after.
  std::string Registry() const { return pl::ScratchFolder::Read(scratch_ / "registry/user.reg"); }

  static std::string Message(ScriptMessageId id, const char* name) { return Utf8(FormatScriptMessage(id, name)); }
  static std::string Message(ScriptMessageId id, const char* name, int position) {
    return Utf8(FormatScriptMessage(id, name, position));
  }

  // The error a script reports holds the message.
  void ExpectError(const char16_t* script, const std::string& message) {
    // The last argument lets the script end in an error, whose text then comes back as the result.
    const std::string error = Evaluate(page_, script, false);
    EXPECT_NE(error.find(message), std::string::npos) << error << " lacks " << message;
  }

  CorvelApp app_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(TextAndSystemNativesTest, StringBuffersAreNumberedFromZeroUntilReset) {
  EXPECT_EQ(Evaluate(page_, u"[tl.createStringBuffer(), tl.createStringBuffer()].join()"), "0,1");
  // Only buffer 1 is written. The length 0 of buffer 0 shows that it exists, is empty and was not
  // touched by the writes to its neighbour.
  EXPECT_EQ(Evaluate(page_,
                     u"tl.setStringBuffer(1, 'ab') + ',' + tl.appendToStringBuffer(1, 'cd') + ',' + "
                     u"tl.getStringBuffer(1) + ',' + tl.getStringBuffer(0).length"),
            "true,true,abcd,0");
  // Another document's scripts see the same buffers.
  CorvelDoc* other = OpenPage("other.htm", "<html><body></body></html>");
  EXPECT_EQ(Evaluate(other, u"tl.getStringBuffer(1)"), "abcd");
  // After the reset the numbering starts over at 0, so one buffer exists. Index 2 is past the end
  // and -1 is below the start; reading and writing them both answer false and raise no error.
  EXPECT_EQ(Evaluate(page_,
                     u"tl.resetStringBuffers() + ',' + tl.createStringBuffer() + ',' + tl.getStringBuffer(2) + "
                     u"',' + tl.setStringBuffer(2, 'x') + ',' + tl.appendToStringBuffer(-1, 'x')"),
            "true,0,false,false,false");
}

TEST_F(TextAndSystemNativesTest, PreferencesReadAndWriteGroupsBelowTheProgramsKeyOnly) {
  EXPECT_EQ(Evaluate(page_, u"tl.getPreferenceInt('Scripts', 'Missing')"), "0");
  // The number 7 is joined to the missing text. The result "7" shows that the given default is
  // used and that a missing text without a default is empty.
  EXPECT_EQ(Evaluate(page_, u"tl.getPreferenceInt('Scripts', 'Missing', 7) + tl.getPreferenceString('Scripts', 'No')"),
            "7");
  // Four backslashes here are two in the script and one in the group, which makes Deeper a step
  // below Scripts. The two dots in 'x..y' are allowed because they stand in a value, not in the
  // group.
  EXPECT_EQ(Evaluate(page_,
                     u"tl.setPreferenceInt('Scripts\\\\Deeper', 'Count', 42) + ',' + "
                     u"tl.setPreferenceString('Scripts', 'Name', 'x..y') + ',' + "
                     u"tl.getPreferenceInt('Scripts\\\\Deeper', 'Count') + ',' + "
                     u"tl.getPreferenceString('Scripts', 'Name', 'none')"),
            "true,true,42,x..y");
  const std::string before = Registry();
  // The closing bracket in the searched text makes sure that the key ends at Deeper, directly
  // below the program's own key.
  EXPECT_NE(before.find("Software\\Orvanel\\Quillory\\Scripts\\Deeper]"), std::string::npos) << before;
  struct Refused {
    const char16_t* script;
    const char* name;
  } const refused[] = {
      {u"tl.setPreferenceString('..\\\\x', 'Name', 'v')", "setPreferenceString"},
      {u"tl.setPreferenceInt('Scripts\\\\..', 'Count', 1)", "setPreferenceInt"},
      {u"tl.setPreferenceString('', 'Name', 'v')", "setPreferenceString"},
      {u"tl.setPreferenceString('\\\\Software', 'Name', 'v')", "setPreferenceString"},
      {u"tl.getPreferenceString('a/../../b', 'Name')", "getPreferenceString"},
      {u"tl.getPreferenceInt('C:\\\\Windows', 'Count')", "getPreferenceInt"},
  };
  // Readers and writers alike blame their first argument, the group.
  for (const Refused& c : refused) ExpectError(c.script, Message(kMsgWrongArgumentType, c.name, 1));
  // A refused write must fail before it stores anything, so the file has to be the same to the
  // letter.
  EXPECT_EQ(Registry(), before);
  // Dots within a name are harmless to the path; a group is turned down when a whole step is "..",
  // even if the path would end below the program's key again.
  EXPECT_TRUE(IsScriptPreferenceGroup(u"Sites\\one-Site0"));
  EXPECT_TRUE(IsScriptPreferenceGroup(u"a..b"));
  EXPECT_FALSE(IsScriptPreferenceGroup(u"a\\..\\b"));
}

TEST_F(TextAndSystemNativesTest, SettingsComeFromThePreferencesAndTheirOwners) {
  EXPECT_EQ(Evaluate(page_, u"tl.getShowLastOpenDocs()"), "false");
  ASSERT_TRUE(pl::AppProfile().WriteProfileBool(u"General Preferences", u"Show Last Open Documents", true));
  EXPECT_EQ(Evaluate(page_, u"tl.getShowLastOpenDocs()"), "true");

  // Static, so that the lambdas below reach it without a capture. It is set again at once because
  // a static keeps its value when the test is repeated in one process.
  static bool useCSS = false;
  useCSS = false;
  ApplicationNeighbours& n = GetApplicationNeighbours();
  n.useCSS = [] { return useCSS; };
  n.applyUseCSS = [](bool on) { useCSS = on; };
  n.showDialogsOnInsert = [] { return false; };
  n.imageManipulatorDebugData = [] { return CString(u"cache 3"); };
  // The setter answers with the value it replaces: false before the first call, then true from the
  // getter, then true again as the old value of the second call. The setting ends as false.
  EXPECT_EQ(Evaluate(page_, u"[tl.setPrefUseCSS(true), tl.getPrefUseCSS(), tl.setPrefUseCSS(false)].join()"),
            "false,true,true");
  EXPECT_FALSE(useCSS);
  // The first and third answers come from the slots filled above.
  EXPECT_EQ(Evaluate(page_,
                     u"[tl.getShowDialogsOnInsert(), tl.getTranslateServerSideIncludes(), "
                     u"tl.getImageManipulatorDebugData(), typeof tl.toggleAutoCheckOnOpen()].join()"),
            "false,true,cache 3,undefined");
  SetPasteSettings(u"keep=structure");
  EXPECT_EQ(Evaluate(page_, u"tl.getPasteSettings()"), "keep=structure");
  // Exactly one argument is accepted, so none and two both fail on the count.
  ExpectError(u"tl.useTranslatedSource()", Message(kMsgWrongArgumentCount, "useTranslatedSource"));
  ExpectError(u"tl.useTranslatedSource(true, 1)", Message(kMsgWrongArgumentCount, "useTranslatedSource"));
  // Without an active document frame there is no status bar to ask.
  Evaluate(page_, u"tl.getShowStatusBar()", false);
}

TEST_F(TextAndSystemNativesTest, TextsAreLookedUpEscapedAndCheckedForTheirArguments) {
  // A key that is in no string table gives an empty text and no error.
  EXPECT_EQ(Evaluate(page_, u"tl.loadString('no/such/key')"), "");
  ExpectError(u"tl.loadString('a', 'b')", Message(kMsgWrongArgumentCount, "loadString"));
  ExpectError(u"tl.getFontStyles(5)", Message(kMsgWrongArgumentType, "getFontStyles", 1));
  ExpectError(u"tl.getFontStyles()", Message(kMsgWrongArgumentCount, "getFontStyles"));
  // The script joins the array's length 3 with the types of its first and last entries. The values
  // themselves depend on the fonts of the machine and are not compared.
  EXPECT_EQ(Evaluate(page_, u"var s = tl.getFontStyles('Sans'); s.length + typeof s[0] + typeof s[2]"),
            "3booleanboolean");
  // The space outside the server tag becomes %20, while the tag keeps its own spaces and signs.
  EXPECT_EQ(Evaluate(page_, u"tl.doURLEncoding('a b/<%= x y %>')"), "a%20b/<%= x y %>");
  // The escapes C3 and A9 are the two UTF-8 bytes of one letter, so they have to be decoded
  // together.
  EXPECT_EQ(Evaluate(page_, u"tl.doURLDecoding('a%20b%C3%A9')"), "a b\xC3\xA9");
  // The number 12 comes back as the text "12", so the plus joins two texts and does not add.
  EXPECT_EQ(Evaluate(page_, u"tl.nativeToLatin1(12) + tl.latin1ToNative('x')"), "12x");
  Evaluate(page_, u"tl.nativeToLatin1()", false);
  // With the form dialog slot still empty the call fails and names itself in the error. A filled
  // slot that gives no window, as below, yields an empty text instead.
  const std::string unmeasured = Evaluate(page_, u"tl.shortenString('/a/long/path/file.htm', 40, true)", false);
  EXPECT_NE(unmeasured.find("shortenString could not be carried out"), std::string::npos) << unmeasured;
  // Without a running form dialog nothing is measured.
  GetApplicationNeighbours().formDialogWindow = []() -> HWND { return nullptr; };
  EXPECT_EQ(Evaluate(page_, u"tl.shortenString('/a/long/path/file.htm', 40, true)"), "");
}

TEST_F(TextAndSystemNativesTest, ShortenedTextsFitTheFormDialogsWindow) {
  dlgtest::Owner dialog;
  g_formDialog = dialog.hwnd;
  GetApplicationNeighbours().formDialogWindow = [] { return g_formDialog; };
  // Keeping the end puts the dots in front and leaves the file name whole; the next call keeps the
  // head and puts the dots last.
  const std::string kept =
      Evaluate(page_, u"tl.shortenString('/one/two/three/four/five/six/seven/file.htm', 90, true)");
  EXPECT_EQ(kept.rfind("...", 0), 0u) << kept;
  EXPECT_TRUE(kept.ends_with("file.htm")) << kept;
  const std::string head =
      Evaluate(page_, u"tl.shortenString('/one/two/three/four/five/six/seven/file.htm', 90, false)");
  EXPECT_TRUE(head.ends_with("...") && head.rfind("/one", 0) == 0) << head;
  // A text that already fits comes back without dots, and a width of 0 leaves no room even for the
  // dots, so nothing comes back.
  EXPECT_EQ(Evaluate(page_, u"tl.shortenString('short', 500, true)"), "short");
  EXPECT_EQ(Evaluate(page_, u"tl.shortenString('/one/two/three', 0, true)"), "");
}

TEST_F(TextAndSystemNativesTest, SystemQueriesAnswerForThisProgram) {
  // The beep answers null, which join writes as an empty entry; hence the two commas in a row
  // before "number".
  EXPECT_EQ(Evaluate(page_,
                     u"[tl.isPlatform('WIN'), tl.isPlatform('mac'), tl.isMDI(), typeof tl.isXPThemed(), "
                     u"tl.beep(), typeof tl.getMilliseconds()].join()"),
            "true,false,true,boolean,,number");
  // Pairs of key code and expected character. Letters, digits and signs map to their unshifted
  // character; the last two keys have none and give 0.
  struct Case {
    int key;
    int character;
  } const keys[] = {{'A', 'A'}, {'7', '7'}, {0x20, ' '}, {0x61, '1'}, {0xBA, ';'}, {0xDE, '\''}, {0x70, 0}, {0x10, 0}};
  for (const Case& c : keys) {
    const std::u16string script = u"tl.mapKeyCodeToChar(" + pl::FromUtf8(std::to_string(c.key)) + u")";
    EXPECT_EQ(Evaluate(page_, script.c_str()), std::to_string(c.character)) << c.key;
  }

  // The key state follows the events a window receives, so a real window takes the press and the
  // release.
  dlgtest::Owner window;
  QWidget* target = pl::WidgetOf(window.hwnd);
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(target, &press);
  // Control is down under both of its names, whatever their case. 'Meta' is a name the native does
  // not know and answers false like a key that is up.
  EXPECT_EQ(Evaluate(page_,
                     u"[tl.getKeyState('ctrl'), tl.getKeyState('Cmd'), tl.getKeyState('Meta'), "
                     u"tl.getKeyState('shift')].join()"),
            "true,true,false,false");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
  EXPECT_EQ(Evaluate(page_, u"tl.getKeyState('CTRL')"), "false");
}

TEST_F(TextAndSystemNativesTest, CollectionIsSuspendedUntilTurnedBackOn) {
  EXPECT_EQ(Evaluate(page_, u"tl.getSuspendGarbageCollection()"), "false");
  EXPECT_EQ(Evaluate(page_, u"tl.setSuspendGarbageCollection(true); tl.getSuspendGarbageCollection()"), "true");
  // While suspended the engine's collection chances are refused.
  EXPECT_FALSE(RefuseGarbageCollection());
  // The refusal just above has marked a collection as wanted, so this call also goes through the
  // branch that makes up for it.
  EXPECT_EQ(Evaluate(page_, u"tl.setSuspendGarbageCollection(false); tl.getSuspendGarbageCollection()"), "false");
  EXPECT_EQ(Evaluate(page_, u"typeof tl.forceGarbageCollection()"), "undefined");
  // An argument makes the native fail; the line only asks that the evaluation comes back.
  Evaluate(page_, u"tl.forceGarbageCollection(1)", false);
}

TEST_F(TextAndSystemNativesTest, TheColourPromptOpensOnTheScriptsColourAndTellsCancelApart) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  std::vector<std::u16string> shown;
  // The automation stands in for the user: it notes the red and green boxes as the picker opened,
  // changes blue alone and presses OK.
  pl::SetDialogAutomation([&](HWND dialog) {
    shown.push_back(dlgtest::TextOf(GetDlgItem(dialog, kColorRedBox)) + u"," +
                    dlgtest::TextOf(GetDlgItem(dialog, kColorGreenBox)));
    SetDlgItemTextW(dialog, kColorBlueBox, u"2");
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // Red FF and green 00 come from the script's colour and blue 02 from the automation, so the
  // answer mixes the start colour with the edit.
  EXPECT_EQ(Evaluate(page_, u"tl.promptForColor('#FF0000')"), "#FF0002");
  // Checked before the entry is read: one prompt opens one picker.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(Utf8(CString(shown[0])), "255,0");
  pl::SetDialogAutomation([](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
  // A cancel gives an empty text and not the preset green. The call also shows that a second
  // argument is accepted.
  EXPECT_EQ(Evaluate(page_, u"tl.promptForColor('green', 'x')"), "");
  ExpectError(u"tl.promptForColor()", Message(kMsgWrongArgumentCount, "promptForColor"));
}

TEST_F(TextAndSystemNativesTest, PathsNameTheProgramTheDocumentAndTheChosenExport) {
  EXPECT_TRUE(Evaluate(page_, u"tl.getRootDirectory()").ends_with("\\"));
  // With no folder slot filled the path is empty; once filled, the folder comes back as a file
  // URL.
  EXPECT_EQ(Evaluate(page_, u"tl.getSiteConfigurationPath()"), "");
  GetApplicationNeighbours().siteConfigurationFolder = [] { return CString(u"C:\\Sites\\Config\\"); };
  EXPECT_EQ(Evaluate(page_, u"tl.getSiteConfigurationPath()").rfind("file:", 0), 0u);
  const std::string path = Evaluate(page_, u"tl.getDocumentPath('DOCUMENT')");
  EXPECT_EQ(path.rfind("file:", 0), 0u);
  EXPECT_TRUE(path.ends_with("/site/texts.htm")) << path;
  // A document that was never saved has no path, which is an empty answer and no error, while a
  // name that stands for no document is a wrong argument.
  EXPECT_EQ(Evaluate(NewUntitled(), u"tl.getDocumentPath('document')"), "");
  // No frameset holds the page: the frame path names nothing.
  ExpectError(u"tl.getDocumentPath('parent.frames[0]')", Message(kMsgWrongArgumentType, "getDocumentPath", 1));
  ExpectError(u"tl.getDocumentPath('elsewhere')", Message(kMsgWrongArgumentType, "getDocumentPath", 1));
  ExpectError(u"tl.getDocumentPath('document', 1)", Message(kMsgWrongArgumentCount, "getDocumentPath"));
  EXPECT_EQ(Evaluate(page_, u"tl.getSiteRoot()"), "");

  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  const CString chosen = CString(pl::FromNative(scratch_ / "site")) + u"\\export.xml";
  std::vector<LRESULT> types;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Counts the entries of the type list, to show that the script's extension and description
    // make up a single file type.
    types.push_back(SendDlgItemMessageW(dialog, kFileDialogTypeList, CB_GETCOUNT, 0, 0));
    SetDlgItemTextW(dialog, kFileDialogNameBox, chosen);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(Evaluate(page_, u"tl.getExportPath('.xml', 'XML data')"), Utf8(chosen));
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0], 1);
  pl::SetDialogAutomation([](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
  // A cancelled dialog gives an empty path, not the one chosen before.
  EXPECT_EQ(Evaluate(page_, u"tl.getExportPath('.xml', 'XML data')"), "");
}

}  // namespace
