/*
 * Checks library loading and text lookup from end to end, against the program's real scripts and
 * against small ones written to a scratch folder. The first test takes the library's path from the
 * program's own texts, opens it, and reads texts by buffer, by pointer and through CString. The
 * second opens a folder and a single script, then tries paths that must be refused. The resource
 * handle is global, so the first test sets it back to null before it ends.
 */
#include "platform/res/resource_library.h"

#include <gtest/gtest.h>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/menu/menu.h"
#include "resources/afxres.h"
#include "resources/program/resource.h"

namespace pl {
namespace {

std::u16string ProgramFolder() {
  TCHAR path[MAX_PATH];
  const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
  std::u16string text(path, length);
  // The last backslash is kept, so a relative name can be appended directly.
  return text.substr(0, text.rfind(u'\\') + 1);
}

TEST(ResourceLibrary, TheProgramNamesItsLibraryAndTheLibraryHoldsTheTexts) {
  // Linked in, the menu library reads the library's MENU statements too.
  volatile auto loadMenu = &::LoadMenuW;
  (void)loadMenu;
  TCHAR name[MAX_PATH];
  ASSERT_EQ(LoadString(nullptr, IDS_RESOURCE_LIBRARY, name, MAX_PATH), 29);
  EXPECT_EQ(std::u16string(name), u"Configuration\\CZResources.dll");

  HINSTANCE library = LoadResourceLibrary((ProgramFolder() + name).c_str());
  ASSERT_NE(library, nullptr);
  // Only the case differs, so this must reach the bundle already loaded and not a second one.
  EXPECT_EQ(LoadResourceLibrary((ProgramFolder() + u"configuration\\czresources.DLL").c_str()), library);
  const ResourceBundle* bundle = GetResourceBundle(library);
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(bundle->Diagnostics().empty());

  TCHAR text[64];
  EXPECT_EQ(LoadString(library, AFX_IDS_ALLFILTER, text, 64), 15);
  EXPECT_EQ(std::u16string(text), u"All Files (*.*)");
  EXPECT_EQ(LoadString(library, AFX_IDS_ALLFILTER, text, 4), 3);  // cut to the buffer
  EXPECT_EQ(std::u16string(text), u"All");
  const char16_t* direct = nullptr;
  // Size 0 asks for a pointer, so the address of direct goes in place of a buffer.
  EXPECT_EQ(LoadString(library, AFX_IDS_UNTITLED, reinterpret_cast<LPTSTR>(&direct), 0), 8);
  EXPECT_EQ(std::u16string(direct, 8), u"Untitled");
  EXPECT_EQ(LoadString(library, 12345, text, 64), 0);
  EXPECT_EQ(text[0], u'\0');
  EXPECT_EQ(LoadString(reinterpret_cast<HINSTANCE>(0x1234), AFX_IDS_ALLFILTER, text, 64), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // CString looks in the resource handle's library, then in the program's own.
  CString loaded;
  AfxSetResourceHandle(library);
  EXPECT_TRUE(loaded.LoadString(AFX_IDS_OPENFILE));
  EXPECT_EQ(loaded, CString(u"Open"));
  EXPECT_TRUE(loaded.LoadString(IDS_RESOURCE_LIBRARY));
  EXPECT_EQ(loaded, CString(u"Configuration\\CZResources.dll"));
  // Neither the library nor the program has this number, so both lookups fail.
  EXPECT_FALSE(loaded.LoadString(54321));
  EXPECT_EQ(AfxGetResourceHandle(), library);
  AfxSetResourceHandle(nullptr);
  EXPECT_EQ(AfxGetResourceHandle(), ProgramResourceHandle());
}

TEST(ResourceLibrary, OpensFoldersAndRefusesWhatHoldsNoScripts) {
  ScratchFolder scratch;
  scratch.Write("lang/b.rc", "STRINGTABLE BEGIN 2 \"second file\" END\n");
  scratch.Write("lang/a.rc", "STRINGTABLE BEGIN 1 \"first file\" END\n");
  scratch.Write("empty/readme.txt", "no scripts");
  // The folder was written as lang; the path lookup has to find it in another case.
  HINSTANCE folder = LoadResourceLibrary(FromNative(scratch / "LANG").c_str());
  ASSERT_NE(folder, nullptr);
  TCHAR text[32];
  EXPECT_EQ(LoadString(folder, 1, text, 32), 10);
  EXPECT_EQ(LoadString(folder, 2, text, 32), 11);
  HINSTANCE single = LoadResourceLibrary(FromNative(scratch / "lang/a.rc").c_str());
  ASSERT_NE(single, nullptr);
  // Text 2 is in b.rc, which a single-script library does not read though it lies in the same
  // folder.
  EXPECT_EQ(LoadString(single, 2, text, 32), 0);

  EXPECT_EQ(LoadResourceLibrary(FromNative(scratch / "empty").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadResourceLibrary(FromNative(scratch / "Other.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

}  // namespace
}  // namespace pl
