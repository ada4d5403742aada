/*
 * Tests the library the way scripts use it: Run evaluates a script and gives its result as text,
 * which is compared with the expected codes. Load swaps the library's converter factory for one
 * that hands out the fixture's FakeConverter, whose log shows which calls reached the converter
 * and in what order. The fake and the factory meet through g_converter, which is set for the
 * length of a test. Installation values have to be in the registry before Load, because the
 * library looks for them once, when it is loaded.
 */
#include <dlfcn.h>

#include <string>
#include <vector>

#include "extlibs/SkellionConnect/skellion_connect.h"
#include "extlibs/testing/extension_library_test.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/registry.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_class.h"

namespace extlib_test {
namespace {

// The converter application as the tests play it: it records each call and
// answers what the test sets.
class FakeConverter : public ISkellionConverter {
 public:
  // The percentage and the page differ, so a test can tell if the two were swapped. Both pointers
  // are written without a check, so the library must pass real ones even when its own caller wants
  // neither.
  HRESULT GetStatus(int* percent, int* page) override {
    *percent = 40;
    *page = 3;
    calls.push_back("status");
    return statusAnswer;
  }
  HRESULT BeginConversion(LPCWSTR source, LPCWSTR destination, int customPaper, double first, double second,
                          int flag) override {
    // The sizes are cut to whole numbers to keep the log plain: a begin with 100.0 and 150.0 as
    // custom paper is logged as "begin c.doc c.xml 1 100x150 0".
    calls.push_back("begin " + pl::ToUtf8(source) + " " + pl::ToUtf8(destination) + " " + std::to_string(customPaper) +
                    " " + std::to_string(static_cast<int>(first)) + "x" + std::to_string(static_cast<int>(second)) +
                    " " + std::to_string(flag));
    return beginAnswer;
  }
  HRESULT EndConversion(int flag) override {
    calls.push_back("end " + std::to_string(flag));
    return 0;
  }
  HRESULT SetStatusMessage(LPCWSTR text) override {
    calls.push_back("message " + pl::ToUtf8(text));
    return 0;
  }
  // Deletes nothing: the object is a member of the fixture, and one test may have it created and
  // released several times.
  ULONG Release() override {
    calls.push_back("release");
    return 0;
  }

  std::vector<std::string> calls;
  HRESULT beginAnswer = 0;
  HRESULT statusAnswer = 0;
};

// The factory is a plain function pointer and cannot carry the fixture, so the converter it hands
// out is kept here.
FakeConverter* g_converter = nullptr;

HRESULT CreateFake(ISkellionConverter** converter) {
  *converter = g_converter;
  return 0;
}

// Creates the key if it is missing and stores a text in it; a null name sets the key's default
// value.
void SetValue(HKEY root, const std::u16string& path, const char16_t* name, const std::u16string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  // The size is in bytes and counts the end of the text: "2" is stored as 4 bytes.
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

// Stores a preference under the key ReadPrinterPageSettings opens, and as REG_DWORD, since it
// passes over other types.
void SetNumber(const char16_t* name, DWORD number) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Orvanel\\Skellion Printer\\2\\Preferences", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
}

class SkellionConnectTest : public ExtensionLibraryTest {
 protected:
  // Done once for the suite: the window class registered here is the one the owner test makes its
  // windows from.
  static void SetUpTestSuite() {
    gdi::EnsureGuiApplication();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"SkellionConnectTest";
    RegisterClassW(&windowClass);
  }

  void SetUp() override {
    ExtensionLibraryTest::SetUp();
    // Keeps the registry values of a test under its own scratch directory.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    g_converter = &converter_;
  }
  void TearDown() override {
    ExtensionLibraryTest::TearDown();
    unsetenv("QUILLORY_REGISTRY_DIR");
    // The converter dies with the fixture, so the pointer must not outlive it.
    g_converter = nullptr;
  }

  // The converter's installation as its setup leaves it in the registry.
  static void InstallConverter() {
    // Both values are needed: "CurrentVersion" gives the 2 that leads to the second key, and
    // "BasePath" in that key is what IsConverterInstalled asks for.
    SetValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orvanel\\Skellion Printer", u"CurrentVersion", u"2");
    SetValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orvanel\\Skellion Printer\\2\\Installation", u"BasePath", u"C:\\Skc");
  }

  // Loads the library, its converter made by the fake.
  void Load() {
    Install("SkellionConnect");
    // Naming the object in a script makes sure that the library is loaded, which the RTLD_NOLOAD
    // lookup below depends on.
    ASSERT_EQ(Run(u"typeof SkellionConnect.isAvailable"), "function");
    // RTLD_NOLOAD only finds a library already in the process, so the factory is set in the same
    // copy the scripts call and no second one is loaded.
    void* library = dlopen((scratch_ / "program/Extensions/SkellionConnect.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(library);
    const auto setFactory =
        reinterpret_cast<SkcConverterFactory (*)(SkcConverterFactory)>(dlsym(library, "SkcSetConverterFactory"));
    ASSERT_TRUE(setFactory);
    setFactory(CreateFake);
    // Gives back only the reference taken by dlopen above; the library stays loaded for the
    // scripts.
    dlclose(library);
  }

  FakeConverter converter_;
};

// The version is known but no "BasePath" exists, so each call stops at -7. The empty log shows
// that the converter was never reached.
TEST_F(SkellionConnectTest, WithoutTheConvertersBasePathNothingIsAvailable) {
  SetValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orvanel\\Skellion Printer", u"CurrentVersion", u"2");
  Load();
  EXPECT_EQ(Run(u"SkellionConnect.isAvailable()"), "-7");
  EXPECT_EQ(Run(u"SkellionConnect.canDoConversion('a.pdf')"), "-7");
  EXPECT_EQ(Run(u"SkellionConnect.beginConversion('a.pdf', 'b.xml')"), "-7");
  EXPECT_TRUE(converter_.calls.empty());
}

TEST_F(SkellionConnectTest, OneConversionRunsAtATimeAndIsNamedByItsId) {
  InstallConverter();
  Load();
  EXPECT_EQ(Run(u"SkellionConnect.isAvailable() + ' ' + SkellionConnect.isAvailable(1)"), "0 -6");
  EXPECT_EQ(Run(u"SkellionConnect.beginConversion('a.doc', 'a.xml')"), "1");
  // The second begin is refused, and afterwards conversion 1 is gone as well: its status is -8,
  // and the log has "end 0" and "release" ahead of the next begin. That is why the third begin
  // succeeds, with id 2.
  EXPECT_EQ(Run(u"SkellionConnect.beginConversion('b.doc', 'b.xml')"), "-9");
  EXPECT_EQ(Run(u"SkellionConnect.getConversionStatus(1, 0)"), "-8");
  EXPECT_EQ(Run(u"SkellionConnect.beginConversion('c.doc', 'c.xml', [100, 150], 0)"), "2");
  // While 2 runs, the unknown id 5 gives -6 and does not reach the converter. The three "status"
  // entries in the log come from the status call for 2, the percentage and the page.
  EXPECT_EQ(Run(u"SkellionConnect.getConversionStatus(5, 0) + ' ' + SkellionConnect.getConversionStatus(2, 1)"),
            "-6 0");
  EXPECT_EQ(Run(u"SkellionConnect.getConversionPercentComplete(2) + ' ' +"
                u"SkellionConnect.getConversionPageBeingProcessed(2)"),
            "40 3");
  EXPECT_EQ(Run(u"SkellionConnect.setStatusMessage(2, 'half way')"), "0");
  EXPECT_EQ(Run(u"SkellionConnect.endConversion(2, 0, 4)"), "0");
  EXPECT_EQ(Run(u"SkellionConnect.getConversionStatus(2, 0) + ' ' + SkellionConnect.endConversion(2, 0)"), "-8 -8");
  // The converter's own failure 0x80040207 comes out as -7, the same number as a missing
  // installation. The failed begin is still ended and released, and leaves no conversion 3. The
  // array [1] is too short for a paper, so the log shows 0 and 0x0.
  converter_.beginAnswer = static_cast<HRESULT>(0x80040207u);
  EXPECT_EQ(Run(u"SkellionConnect.beginConversion('d.doc', 'd.xml', [1])"), "-7");
  EXPECT_EQ(Run(u"SkellionConnect.getConversionStatus(3, 0) + ' ' + SkellionConnect.getConversionStatus()"), "-8 -6");
  EXPECT_EQ(converter_.calls,
            (std::vector<std::string>{"begin a.doc a.xml 0 0x0 1", "end 0", "release", "begin c.doc c.xml 1 100x150 0",
                                      "status", "status", "status", "message half way", "end 4", "release",
                                      "begin d.doc d.xml 0 0x0 1", "end 0", "release"}));
}

// A class counts by its "printto" key: NoPrint has only "open", so .png stays out. The extension
// .hwp is left out although its class can print.
TEST_F(SkellionConnectTest, ClassesWithAPrintToVerbGiveTheConvertibleExtensions) {
  InstallConverter();
  const std::u16string classes = u"SOFTWARE\\Classes\\";
  SetValue(HKEY_LOCAL_MACHINE, classes + u"AcroDoc", nullptr, u"PDF document");
  SetValue(HKEY_LOCAL_MACHINE, classes + u"AcroDoc\\shell\\printto", nullptr, u"");
  SetValue(HKEY_LOCAL_MACHINE, classes + u".pdf", nullptr, u"AcroDoc");
  SetValue(HKEY_LOCAL_MACHINE, classes + u"WordDoc", nullptr, u"Word document");
  SetValue(HKEY_LOCAL_MACHINE, classes + u"WordDoc\\shell\\printto", nullptr, u"");
  SetValue(HKEY_LOCAL_MACHINE, classes + u"NoPrint", nullptr, u"Other");
  SetValue(HKEY_LOCAL_MACHINE, classes + u"NoPrint\\shell\\open", nullptr, u"");
  SetValue(HKEY_LOCAL_MACHINE, classes + u".png", nullptr, u"NoPrint");
  // The class name is written in lower case on purpose: it must still match WordDoc.
  for (const char16_t* extension : {u".txt", u".doc", u".dot", u".hwp"}) {
    SetValue(HKEY_LOCAL_MACHINE, classes + extension, nullptr, u"worddoc");
  }
  SetValue(HKEY_CURRENT_USER,
           u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.txt\\OpenWithProgids", u"WordDoc", u"");
  // The class of .rtf is named only in the user's OpenWithProgids, so this covers that second
  // source. The .txt above is in both and must be listed once.
  SetValue(HKEY_CURRENT_USER,
           u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.rtf\\OpenWithProgids", u"WordDoc", u"");
  Load();
  // The two texts differ in order: the filter groups the extensions by class, while this list puts
  // .doc ahead of .pdf.
  EXPECT_EQ(Run(u"SkellionConnect.getConvertibleTypesExtensions()"), "*.doc;*.pdf;*.dot;*.txt;*.rtf;");
  EXPECT_EQ(Run(u"SkellionConnect.getConvertibleTypesFilter()"),
            "PDF document|*.pdf;|*|Word document|*.doc;*.dot;*.txt;*.rtf;|*||");
  EXPECT_EQ(Run(u"SkellionConnect.getConvertibleTypesFilter(1)"), "null");
  // Backslashes are escaped for C++ and again for the script, so four stand for one. The cases
  // cover a path with no dot, letter case, a dot in a folder name, extensions that are not listed,
  // and "pd", which is only the beginning of a listed one.
  const struct {
    const char16_t* path;
    const char* expected;
  } cases[] = {{u"'C:\\\\report'", "-6"}, {u"'C:\\\\REPORT.PDF'", "0"}, {u"'a.b\\\\x.Dot'", "0"},
               {u"'x.png'", "-1"},        {u"'x.hwp'", "-1"},           {u"'x.pd'", "-1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(u"SkellionConnect.canDoConversion(" + std::u16string(c.path) + u")"), c.expected)
        << pl::ToUtf8(c.path);
  }
}

// Goes from nothing stored, where the defaults give orientation 0 and paper 1, to a listed paper,
// whose size is reported as 0, to paper 256. There the stored 100000 and 150000 thousandths come
// out as 100 and 150 millimetres.
TEST_F(SkellionConnectTest, PaperSettingsGiveASizeOnlyForACustomPaper) {
  Load();
  EXPECT_EQ(Run(u"SkellionConnect.getCurrentPaperSettings().join()"), "0,1,0,0");
  SetNumber(u"DevPaperSize", 9);
  SetNumber(u"DevOrientation", 2);
  EXPECT_EQ(Run(u"SkellionConnect.getCurrentPaperSettings().join()"), "2,9,0,0");
  SetNumber(u"DevPaperSize", 256);
  SetNumber(u"DevWidthMM1000", 100000);
  SetNumber(u"DevHeightMM1000", 150000);
  EXPECT_EQ(Run(u"SkellionConnect.getCurrentPaperSettings().join()"), "2,256,100,150");
  EXPECT_EQ(Run(u"SkellionConnect.getCurrentPaperSettings(1)"), "null");
}

// The conversion begins while the owner is in front; the owner is then minimised and another
// window takes its place. Ending with 1 as second argument must restore the owner and make it the
// foreground window again.
TEST_F(SkellionConnectTest, EndingBringsTheMinimisedOwnerBackInFront) {
  InstallConverter();
  Load();
  HWND owner = CreateWindowExW(0, u"SkellionConnectTest", u"owner", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
  HWND other = CreateWindowExW(0, u"SkellionConnectTest", u"other", WS_VISIBLE, 300, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
  SetForegroundWindow(owner);
  PumpUntilIdle();
  EXPECT_EQ(Run(u"SkellionConnect.beginConversion('a.doc', 'a.xml')"), "1");
  ShowWindow(owner, SW_MINIMIZE);
  SetForegroundWindow(other);
  PumpUntilIdle();
  // Checked first, because the expectations after the end would prove nothing if the owner had
  // never been minimised.
  ASSERT_TRUE(IsIconic(owner));
  EXPECT_EQ(Run(u"SkellionConnect.endConversion(1, 1)"), "0");
  PumpUntilIdle();
  EXPECT_FALSE(IsIconic(owner));
  EXPECT_TRUE(IsWindowVisible(owner));
  EXPECT_EQ(GetForegroundWindow(), owner);
  DestroyWindow(other);
  DestroyWindow(owner);
}

}  // namespace
}  // namespace extlib_test
