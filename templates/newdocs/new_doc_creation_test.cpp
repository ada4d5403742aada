// What a new page's type asks of its content, on real pages: XHTML, the
// dynamic form of the type, an XML file's declaration; and whether Office
// documents can be imported, from the versions the automation servers
// register.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/encodings/encoding_table.h"
#include "platform/reg/registry.h"
#include "shell/dialogs/testing/program_dialog_test.h"
#include "templates/newdocs/new_doc_creation.h"
#include "templates/newdocs/office_import.h"

namespace {

// The XHTML doctype and namespace make this page count as XHTML on opening, without any
// conversion.
constexpr const char* kXhtmlPage =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body><p>x</p></body></html>\n";
// Its br element is unclosed, which HTML 4 allows and XHTML does not, so a conversion has
// something to rewrite.
constexpr const char* kHtml4Page =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<html><head><title>t</title></head><body><p>x<br></p></body></html>\n";

// Gives each test a list of exactly two document types, HTML with PHP as its dynamic form and PHP
// with none, on top of the dialog fixture and the services that documents need.
class NewDocumentContentTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"NewDocumentContent", {});
    services_ = std::make_unique<DocumentTestServices>();
    // The type list is shared by the whole program, and lookups go by id, so types left from
    // elsewhere could be found in place of these two.
    ClearDocumentTypes();
    plain_ = AddType(u"HTML", u"PHP");
    dynamic_ = AddType(u"PHP", u"");
  }
  void TearDown() override {
    ClearDocumentTypes();
    services_.reset();
    ProgramDialogTest::TearDown();
  }
  // The pointer put in the shared list is also the one returned, so a test can compare a page's
  // type by identity.
  static BlankDocumentProfile* AddType(const char16_t* id, const char16_t* dynamicId) {
    auto* type = new BlankDocumentProfile;
    type->id = id;
    type->internalType = INTERNAL_TYPE_HTML;
    type->dynamicId = dynamicId;
    type->defaultExtension = u".htm";
    GetDocumentTypes().Add(type);
    return type;
  }
  // Goes through a real file in the scratch folder. A failed open is reported under the file's
  // name but does not stop the test, and the page is returned all the same.
  std::unique_ptr<CorvelDoc> Open(const std::string& name, const std::string& text) {
    auto page = std::make_unique<CorvelDoc>();
    EXPECT_TRUE(page->OnOpenDocument(scratch_files_.Write(name, text))) << name;
    return page;
  }
  static std::string Source(CorvelDoc& page) {
    CString text;
    page.WriteSource(text);
    return pl::ToUtf8(text.View());
  }
  // Sets the default value (the null value name) of the program's CurVer key. A later call for the
  // same program overwrites the earlier version.
  static void WriteVersion(const char16_t* programId, const char16_t* version) {
    HKEY key = nullptr;
    const CString path = CString(programId) + u"\\CurVer";
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CLASSES_ROOT, path.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const std::u16string text(version);
    // The size is in bytes and includes the terminator: "Excel.Application.8" has 19 characters,
    // so 20 * 2 = 40 bytes are written.
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }

  std::unique_ptr<DocumentTestServices> services_;
  ScratchFolder scratch_files_{"new_doc_content"};
  BlankDocumentProfile* plain_ = nullptr;
  BlankDocumentProfile* dynamic_ = nullptr;
};

// The cases differ in how the page comes to be XHTML: by its own doctype, not at all, or by
// conversion. Only the second keeps the plain type, because its kind is neither of the two that
// take a dynamic form.
TEST_F(NewDocumentContentTest, AnXhtmlPageOfATypeWithADynamicFormTakesThatForm) {
  struct Case {
    const char* page;
    bool xhtml;
    bool dynamic;
  };
  const Case cases[] = {
      {kXhtmlPage, false, true},
      {kHtml4Page, false, false},
      // Made XHTML first, the page then counts as an XHTML one.
      {kHtml4Page, true, true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CorvelDoc> page = Open("new.htm", c.page);
    page->GetDocTypeInfo().documentType = plain_;
    FinishNewDocument(*page, c.xhtml);
    EXPECT_EQ(page->GetDocTypeInfo().documentType, c.dynamic ? dynamic_ : plain_) << c.page;
    // The page texts are compared as pointers, which works because the table holds the very same
    // constants.
    EXPECT_EQ(page->IsXHTML(), c.xhtml || c.page == kXhtmlPage) << c.page;
    EXPECT_FALSE(page->IsModified()) << c.page;
  }
  std::unique_ptr<CorvelDoc> page = Open("new.htm", kXhtmlPage);
  // No type with the id "ASP" is in the list, so the lookup fails and the plain type has to stay.
  plain_->dynamicId = u"ASP";
  page->GetDocTypeInfo().documentType = plain_;
  FinishNewDocument(*page, false);
  EXPECT_EQ(page->GetDocTypeInfo().documentType, plain_) << "a dynamic form that is no type changes nothing";
}

TEST_F(NewDocumentContentTest, AnXmlFileDeclaresTheEncodingItIsIn) {
  std::unique_ptr<CorvelDoc> page =
      Open("new.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<note><to>x</to></note>");
  ASSERT_TRUE(page->IsXmlDocument());
  // Sets an encoding that contradicts the declared utf-8. Finishing may settle on another one when
  // it rebuilds the structure, so the expected name is taken from the page afterwards and not
  // assumed to be that of 1252.
  page->SetEncoding(1252);
  // XHTML is asked for on purpose, to show that an XML file ignores the request.
  FinishNewDocument(*page, true);
  CString name, content;
  ASSERT_TRUE(GetEncodingTable().GetCharsetName(page->GetEncoding(), name, content));
  const std::string source = Source(*page);
  EXPECT_NE(source.find("encoding=\"" + pl::ToUtf8(name.View()) + "\""), std::string::npos) << source;
  EXPECT_FALSE(page->IsXHTML()) << "XHTML is for markup pages";
}

// Walks both sides of the limit: no registration gives version 0, 8 is too old, and 11 and 12 are
// enough.
TEST_F(NewDocumentContentTest, OfficeImportNeedsVersionNineOfItsServer) {
  EXPECT_FALSE(CanImportWordDocuments()) << "not registered";
  EXPECT_EQ(GetAutomationServerVersion(u"Word.Application"), 0);
  WriteVersion(u"Word.Application", u"Word.Application.11");
  WriteVersion(u"Excel.Application", u"Excel.Application.8");
  EXPECT_EQ(GetAutomationServerVersion(u"Word.Application"), 11);
  EXPECT_TRUE(CanImportWordDocuments());
  EXPECT_FALSE(CanImportExcelDocuments());
  // Replaces version 8 within the same run; an answer remembered from the check above would still
  // be false.
  WriteVersion(u"Excel.Application", u"Excel.Application.12");
  EXPECT_TRUE(CanImportExcelDocuments()) << "checked afresh";
  WriteVersion(u"Word.Application", u"Word.Application");
  EXPECT_FALSE(CanImportWordDocuments()) << "a name without a number";
}

}  // namespace
