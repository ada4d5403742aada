// Which outside programs edit which files, read from a real registry file
// and the outside-editor preferences' slots, and the document extensions.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/reg/profile.h"
#include "platform/reg/registry.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/outside_editor_natives.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

using api_test::ScriptApiTest;
using api_test::Utf8;

// Lets a slot lambda without captures reach the running fixture's list; it is null outside a test.
std::vector<std::string>* g_checkedOut = nullptr;

// Gives each test its own registry under the scratch folder and an open page to run scripts on.
// Tests fill the slots of ApplicationNeighbours or call Register, then read the natives' answers
// as script text.
class OutsideEditorNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    g_checkedOut = &checkedOut_;
    page_ = OpenPage("editors.htm", "<html><body><p>x</p></body></html>");
  }

  void TearDown() override {
    g_checkedOut = nullptr;
    unsetenv("QUILLORY_REGISTRY_DIR");
    ScriptApiTest::TearDown();
  }

  // Writes one value under a program's application path, creating the key if needed; an empty
  // value name sets the key's default value.
  static void Register(const char16_t* programFile, const char16_t* valueName, const char16_t* path) {
    HKEY key = nullptr;
    const CString name = CString(u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + programFile;
    // A failed ASSERT leaves only this helper, so the test that called it would go on without the
    // registration.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const CString value(path);
    // The size is in bytes and includes the closing null: C:\Tools has 8 characters, so (8 + 1) *
    // 2 = 18 bytes.
    ASSERT_EQ(RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                             static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::vector<std::string> checkedOut_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(OutsideEditorNativesTest, PagesAndCodeFilesHaveNoOutsideEditorAndImagesTheirOwn) {
  ApplicationNeighbours& n = GetApplicationNeighbours();
  n.opensAsCode = [](const CString& extension) { return extension.CompareNoCase(u".css") == 0; };
  // The slot names a program for .css as well, so the "1:" expected for style.css shows that the
  // code-file check comes before this slot. For .mov it returns false, which gives "1:" by the
  // other route.
  n.primaryEditorOf = [](const CString& extension, CString& program) {
    if (extension.CompareNoCase(u".gif") != 0 && extension.CompareNoCase(u".css") != 0) return false;
    program = u"C:\\Tools\\Pixel Studio.exe";
    return true;
  };
  struct Case {
    const char16_t* url;
    const char* expected;
  } const cases[] = {
      {u"file:///C:/site/Page.HTML", "1:"},
      {u"file:///C:/site/page.htm", "1:"},
      {u"file:///C:/site/style.css", "1:"},
      {u"file:///C:/site/clip.mov", "1:"},
      {u"file:///C:/site/my%20picture.gif", "2:Pixel Studio"},
  };
  for (const Case& c : cases) {
    // The script joins the array's length and first element: "1:" is a single empty text, while
    // "2:Pixel Studio" is a name followed by a URL.
    const std::u16string script =
        u"var e = tl.getPrimaryExtensionEditor('" + std::u16string(c.url) + u"'); " + u"e.length + ':' + e[0]";
    EXPECT_EQ(Evaluate(page_, script.c_str()), c.expected) << Utf8(CString(c.url));
  }
  // Only the two ends of the URL are compared, which leaves open how the space in "Pixel Studio"
  // is written.
  const std::string url = Evaluate(page_, u"tl.getPrimaryExtensionEditor('file:///C:/site/a.gif')[1]");
  EXPECT_EQ(url.rfind("file:", 0), 0u) << url;
  EXPECT_TRUE(url.ends_with("Studio.exe")) << url;
  // With the slot filled, the product name takes the place of the one cut from the file name.
  n.productNameOf = [](const CString&) { return CString(u"Pixel Studio Deluxe"); };
  EXPECT_EQ(Evaluate(page_, u"tl.getPrimaryExtensionEditor('file:///C:/site/a.gif')[0]"), "Pixel Studio Deluxe");
  const std::string error = Evaluate(page_, u"tl.getPrimaryExtensionEditor('a.gif', 2)", false);
  EXPECT_NE(error.find(Utf8(FormatScriptMessage(kMsgWrongArgumentCount, "getPrimaryExtensionEditor"))),
            std::string::npos);
}

TEST_F(OutsideEditorNativesTest, TheOutsideEditorsAreFoundByTheirApplicationPathsOrTheScriptStops) {
  // Not registered: the script ends there, with no text of its own.
  for (const char16_t* script : {u"tl.getTindralPath(); 'went on'", u"tl.getVyrelPath(); 'went on'"}) {
    const std::string stopped = Evaluate(page_, script, false);
    EXPECT_EQ(stopped.find("went on"), std::string::npos);
    EXPECT_EQ(stopped.find(std::to_string(kMsgWrongArgumentCount)), std::string::npos) << stopped;
  }
  // The folder is registered first, under "Path", so the lookup has to pass over it to reach the
  // program in the default value.
  Register(u"Tindral.exe", u"Path", u"C:\\Tools");
  Register(u"Tindral.exe", u"", u"C:\\Tools\\Tindral.exe");
  EXPECT_EQ(Evaluate(page_, u"var t = tl.getTindralPath(); t[0] + ' ' + t[1]"), "Tindral file:///C|/Tools/Tindral.exe");
  // The dot in the folder a.b must not be taken for the start of the extension.
  EXPECT_EQ(ProgramDisplayName(u"C:\\a.b\\Movie Maker.exe"), u"Movie Maker");
  // With the slot still empty the answer is false, not an error.
  EXPECT_EQ(Evaluate(page_, u"tl.validateVyrel()"), "false");
  GetApplicationNeighbours().validatesMovies = [] { return true; };
  EXPECT_EQ(Evaluate(page_, u"tl.validateVyrel()"), "true");
}

TEST_F(OutsideEditorNativesTest, TheExtensionListIsTheApplicationsOnceLoaded) {
  EXPECT_EQ(Evaluate(page_, u"typeof tl.getExtensionsList()"), "undefined");
  // An application object alone is not enough: the result stays undefined until
  // LoadDocumentExtensions has filled the list.
  CorvelApp app;
  app.userDataFolder = CString(pl::FromNative(scratch_ / "user")) + u"\\";
  EXPECT_EQ(Evaluate(page_, u"typeof tl.getExtensionsList()"), "undefined");
  // The first line gives two extensions and a description after the colon, the second an extension
  // alone. Only the extensions reach the script, in file order.
  WriteShared("Extensions.Txt", "HTM,HTML:Web Pages\r\nPHP\r\n");
  app.LoadDocumentExtensions();
  EXPECT_EQ(Evaluate(page_, u"tl.getExtensionsList().join()"), Utf8(CString(u"HTM,HTML,PHP")));
}

TEST_F(OutsideEditorNativesTest, ImagesAreHandedToTheImageEditingLayer) {
  // The file arrives just as the script wrote it, still a URL and not turned into a path.
  GetApplicationNeighbours().checkOutForImageEditor = [](const CString& file) { g_checkedOut->push_back(Utf8(file)); };
  EXPECT_EQ(Evaluate(page_, u"tl.tindralCheckout('file:///C:/site/a.gif')"), "true");
  EXPECT_EQ(checkedOut_, std::vector<std::string>{"file:///C:/site/a.gif"});
}

}  // namespace
