/*
 * Tests documents without frames, and the reading of a template's resource string. BytesDocument
 * stands in for a real document class: it holds the file's bytes, counts its DeleteContents calls
 * and can be told to fail while loading. Files are written to temporary folders that are removed
 * when the test ends. The documents are local objects without a template, so closing them empties
 * them but does not delete them.
 */
#include "platform/afx/document.h"
#include "platform/afx/view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/afx/doc_template.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/base/objects/archive.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"

namespace {

// Keeps the bytes of the file it reads and writes them back.
class BytesDocument : public CDocument {
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) {
      // Thrown before any byte is read, to reach the catch branch of OnOpenDocument with a file
      // that did open.
      if (failLoad) AfxThrowArchiveException(CArchiveException::genericException);
      BYTE buffer[256];
      UINT n;
      while ((n = ar.Read(buffer, sizeof buffer)) > 0) bytes.append(reinterpret_cast<char*>(buffer), n);
    } else {
      ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
  }
  void DeleteContents() override {
    bytes.clear();
    ++deleted;
  }
  std::string bytes;
  int deleted = 0;
  bool failLoad = false;
};

// Adds up the hints, so a view that was not told of an update stays at 0.
class CountingView : public CView {
 public:
  void OnUpdate(CView*, LPARAM hint, CObject*) override { hints += static_cast<int>(hint); }
  int hints = 0;
};

struct Scratch {
  // The process id keeps test programs running side by side out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("afx_doc_" + std::to_string(::getpid()));
  Scratch() { std::filesystem::create_directories(dir); }
  ~Scratch() { std::filesystem::remove_all(dir); }
  CString Write(const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return pl::FromUtf8((dir / name).string());
  }
};

TEST(CDocument, OpensAndSavesThroughSerialize) {
  Scratch scratch;
  const CString path = scratch.Write("page.txt", "some bytes\n");
  BytesDocument doc;
  doc.SetModifiedFlag();
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.bytes, "some bytes\n");
  EXPECT_FALSE(doc.IsModified());
  // The one call comes before reading; a second would mean the loaded bytes had been thrown away.
  EXPECT_EQ(doc.deleted, 1);

  doc.SetPathName(path);
  EXPECT_EQ(doc.GetTitle().View(), u"page.txt");
  // FALSE keeps this made-up path out of the recent file list.
  doc.SetPathName(u"C:\\site\\news\\item.htm", FALSE);
  EXPECT_EQ(doc.GetTitle().View(), u"item.htm") << "the file name of a Windows-form path too";
  doc.bytes = "new";
  doc.SetModifiedFlag();
  const CString copy = pl::FromUtf8((scratch.dir / "copy.txt").string());
  ASSERT_TRUE(doc.OnSaveDocument(copy));
  EXPECT_FALSE(doc.IsModified());
  // A second document reads the copy, so the check rests on the file and not on what the first
  // still holds.
  BytesDocument reread;
  ASSERT_TRUE(reread.OnOpenDocument(copy));
  EXPECT_EQ(reread.bytes, "new");
}

TEST(CDocument, FailedOpenReportsTheError) {
  Scratch scratch;
  BytesDocument doc;
  doc.bytes = "kept";
  const CString missing = pl::FromUtf8((scratch.dir / "missing.txt").string());
  EXPECT_FALSE(doc.OnOpenDocument(missing));
  // The open failed before DeleteContents was reached.
  EXPECT_EQ(doc.bytes, "kept");
  EXPECT_TRUE(doc.GetLastError().View().starts_with(u"Could not open ")) << pl::ToUtf8(doc.GetLastError().View());

  doc.failLoad = true;
  EXPECT_FALSE(doc.OnOpenDocument(scratch.Write("bad.txt", "x")));
  EXPECT_FALSE(doc.GetLastError().IsEmpty());
  // The folder "no" does not exist, so the file cannot be created.
  EXPECT_FALSE(doc.OnSaveDocument(CString(pl::FromUtf8((scratch.dir / "no" / "such.txt").string()))));
  EXPECT_TRUE(doc.GetLastError().View().starts_with(u"Could not save "));
}

TEST(CDocument, KeepsItsViews) {
  BytesDocument doc;
  CountingView a, b;
  doc.AddView(&a);
  doc.AddView(&b);
  // Adding a view twice changes nothing, hence two views and not three.
  doc.AddView(&a);
  EXPECT_EQ(doc.GetViews().size(), 2u);
  EXPECT_EQ(a.GetDocument(), &doc);
  // The sender is left out: a stays at 0 while b receives the 3.
  doc.UpdateAllViews(&a, 3);
  EXPECT_EQ(a.hints, 0);
  EXPECT_EQ(b.hints, 3);
  doc.RemoveView(&a);
  EXPECT_EQ(a.GetDocument(), nullptr);
  // The remaining view has no frame to destroy, so it is taken off the list directly.
  doc.OnCloseDocument();
  EXPECT_TRUE(doc.GetViews().empty());
  EXPECT_EQ(b.GetDocument(), nullptr);
}

// The template's resource string names its documents, filters and types.
TEST(CDocTemplate, ReadsThePartsOfItsResourceString) {
  pl::ScratchFolder scratch("ql-doc-strings");
  scratch.Write("strings.rc", "STRINGTABLE BEGIN 300 \"\\nPage\\nHTML Page\\nHTML files (*.htm)\\n.htm\" END\n");
  HINSTANCE library = pl::LoadResourceLibrary(pl::FromNative(scratch / "strings.rc").c_str());
  ASSERT_NE(library, nullptr);
  // The resource handle is shared by the whole process and is put back at the end for later tests.
  const HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(library);
  pl::InstallStringResourceLoader();
  CMultiDocTemplate pages(300, nullptr, nullptr, nullptr);
  CString part;
  // The string begins with a line feed, so part 0 is empty, part 1 is "Page", part 3 the filter
  // name and part 4 ".htm".
  EXPECT_FALSE(pages.GetDocString(part, CDocTemplate::windowTitle)) << "empty";
  EXPECT_TRUE(pages.GetDocString(part, CDocTemplate::docName));
  EXPECT_EQ(part, CString(u"Page"));
  EXPECT_TRUE(pages.GetDocString(part, CDocTemplate::filterName));
  EXPECT_EQ(part, CString(u"HTML files (*.htm)"));
  EXPECT_TRUE(pages.GetDocString(part, CDocTemplate::filterExt));
  EXPECT_EQ(part, CString(u".htm"));
  // This is part 6, while the string ends with part 4.
  EXPECT_FALSE(pages.GetDocString(part, CDocTemplate::regFileTypeName)) << "past the last part";
  // The table holds just string 300, so 301 is missing altogether.
  CMultiDocTemplate unnamed(301, nullptr, nullptr, nullptr);
  EXPECT_FALSE(unnamed.GetDocString(part, CDocTemplate::docName));
  AfxSetResourceHandle(before);
}

}  // namespace
