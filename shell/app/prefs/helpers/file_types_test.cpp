// The file-type lists read from the configuration folder, and the shipped
// type files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/fs/test_files.h"
#include "shell/app/corvel_app.h"

namespace {

// Turns the strings into UTF-8 so that a whole list can be compared in one expectation and is
// printed readably when it fails.
std::vector<std::string> Texts(const CStringArray& array) {
  std::vector<std::string> texts;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) texts.push_back(pl::ToUtf8(array[i]));
  return texts;
}

std::vector<int> Numbers(const CWordArray& array) {
  std::vector<int> numbers;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) numbers.push_back(array[i]);
  return numbers;
}

std::string ReadShipped(const std::string& name) { return pl::ScratchFolder::Read(pl::SourceConfigDir() + "/" + name); }

// Its answer can be changed after the object has been given to the app, which lets one test see
// both settings.
class RoleNeighbours : public ShellNeighbours {
 public:
  bool RoleEditsTextOnlyInNonTemplates() override { return textOnly; }
  bool textOnly = false;
};

class FileTypesTest : public ConfigurationTest {
 protected:
  CorvelApp app_;
};

TEST_F(FileTypesTest, DocumentTypesComeOneLineEachWithFiltersAndDescriptions) {
  // One input for four rules: a dot before an extension is dropped, the blank line makes no type,
  // the spaces around "css" and ".LESS" are trimmed, and the spelling's case is kept in the
  // extension list.
  WriteShared("Extensions.Txt", ".HTM,.HTML:Web Pages\r\n\r\nPHP\r\n css , .LESS\r\n");
  app_.LoadDocumentExtensions();
  const FileTypeList& types = app_.documentTypes;
  EXPECT_EQ(Texts(types.extensions), (std::vector<std::string>{"HTM", "HTML", "PHP", "css", "LESS"}));
  // One number per extension, parallel to the list above: "css" and "LESS" come from the third
  // line that names a type, so both carry 2.
  EXPECT_EQ(Numbers(types.typeOfExtension), (std::vector<int>{0, 0, 1, 2, 2}));
  // Filters are lower case although the extensions keep their case, so "PHP" gives "*.php|TEXT".
  EXPECT_EQ(Texts(types.filters), (std::vector<std::string>{"*.htm;*.html|TEXT", "*.php|TEXT", "*.css;*.less|TEXT"}));
  // A line without a colon is described by its first extension as written, hence "css Documents"
  // and not "CSS Documents".
  EXPECT_EQ(Texts(types.descriptions), (std::vector<std::string>{"Web Pages", "PHP Documents", "css Documents"}));
  // The same load fills the media extensions, though the type file does not mention them.
  EXPECT_EQ(Texts(app_.mediaExtensions), (std::vector<std::string>{"GIF", "JPG", "JPEG", "PNG", "SPL", "SWF", "DCR",
                                                                   "DIR", "DXR", "OCX", "CLASS", "AAM"}));
  struct Case {
    const char16_t* extension;
    // The position in the flat extension list, not the type number: ".less" is entry 4 but belongs
    // to type 2. A lone dot is an empty extension once the dot is ignored, so it finds nothing.
    int index;
  } const cases[] = {{u".htm", 0}, {u"html", 1}, {u"Php", 2}, {u".less", 4}, {u"", -1}, {u".", -1}, {u"asp", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(app_.FindDocumentExtension(c.extension), c.index) << pl::ToUtf8(c.extension);
    EXPECT_EQ(app_.IsDocumentExtension(c.extension), c.index >= 0) << pl::ToUtf8(c.extension);
  }
}

TEST_F(FileTypesTest, WithoutATypeFileEveryBuiltInDocumentTypeHasAFilterOfItsOwn) {
  // The built-in descriptions are read from string resources, such as 2085 below, so the library
  // has to be in place before the load.
  UseResourceLibrary();
  // The file exists but holds just a blank line; what brings in the defaults is that no type is
  // named, not that the file is absent.
  WriteShared("Extensions.Txt", "\r\n");
  app_.LoadDocumentExtensions();
  const FileTypeList& types = app_.documentTypes;
  EXPECT_EQ(Texts(types.extensions),
            (std::vector<std::string>{"HTM", "HTML", "XHTM", "XHTML", "SHTM", "SHTML", "STM", "SSI", "JS",    "XML",
                                      "LBI", "DWT",  "CSS",  "ASP",   "BQM",  "BQML",  "TXT", "PHP", "LASSO", "JSP"}));
  // Twenty extensions share fourteen types; the four from "SHTM" to "SSI" all carry 2.
  EXPECT_EQ(Numbers(types.typeOfExtension),
            (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10, 11, 12, 13}));
  ASSERT_EQ(types.filters.GetSize(), 14);
  ASSERT_EQ(types.descriptions.GetSize(), 14);
  // The type number selects the filter that names the extension.
  for (INT_PTR i = 0; i < types.extensions.GetSize(); ++i) {
    // Lowered because the built-in extensions are upper case and the filters lower case: "SHTM" is
    // sought as "*.shtm" in filter 2.
    CString part = u"*." + types.extensions[i];
    part.MakeLower();
    EXPECT_GE(types.filters[types.typeOfExtension[i]].Find(part), 0) << pl::ToUtf8(types.extensions[i]);
  }
  EXPECT_EQ(types.filters[0], u"*.htm;*.html|TEXT");
  EXPECT_EQ(types.filters[2], u"*.shtm;*.shtml;*.stm;*.ssi|TEXT");
  EXPECT_EQ(types.filters[3], u"*.js|TEXT");
  EXPECT_EQ(types.filters[6], u"*.dwt|TEXT") << "the templates take the program's template extension";
  CString htmlText;
  ASSERT_TRUE(htmlText.LoadString(2085));
  EXPECT_EQ(types.descriptions[0], htmlText);
  EXPECT_EQ(types.descriptions[3], u"JS Documents");
  // Falling back to the built-in types leaves the media list empty, unlike a load that found types
  // in the file.
  EXPECT_TRUE(app_.mediaExtensions.IsEmpty());
}

TEST_F(FileTypesTest, EditableTypesListEachExtensionOnceAndAcceptAnySpelling) {
  // "HTM" stands on both lines. It is listed once, yet the second type's filter still begins with
  // "*.htm".
  WriteShared("czExtensions.Txt", "HTM,HTML\nHTM,.SHTML:Includes\n");
  app_.LoadEditableExtensions();
  EXPECT_EQ(Texts(app_.GetEditableExtensions()), (std::vector<std::string>{"HTM", "HTML", "SHTML"}));
  EXPECT_EQ(Texts(app_.editableTypes.filters), (std::vector<std::string>{"*.htm;*.html|TEXT", "*.htm;*.shtml|TEXT"}));
  EXPECT_EQ(Texts(app_.editableTypes.descriptions), (std::vector<std::string>{"HTM Documents", "Includes"}));
  for (const char16_t* spelling : {u".htm", u"htm", u"HTM", u".Shtml"}) {
    EXPECT_TRUE(app_.IsEditableExtension(spelling)) << pl::ToUtf8(spelling);
  }
  EXPECT_FALSE(app_.IsEditableExtension(u""));
  EXPECT_FALSE(app_.IsEditableExtension(u"php"));

  // Reading again starts afresh; no file gives the eight built-in types.
  WriteShared("czExtensions.Txt", "");
  app_.LoadEditableExtensions();
  // Fourteen extensions in eight types: the fourteen document types without those of JS, XML, LBI,
  // DWT, CSS and TXT.
  EXPECT_EQ(Texts(app_.GetEditableExtensions()),
            (std::vector<std::string>{"HTM", "HTML", "XHTM", "XHTML", "SHTM", "SHTML", "STM", "SSI", "ASP", "BQM",
                                      "BQML", "PHP", "LASSO", "JSP"}));
  EXPECT_EQ(app_.editableTypes.filters.GetSize(), 8);
  EXPECT_EQ(app_.editableTypes.filters[7], u"*.jsp|TEXT");
}

TEST_F(FileTypesTest, ViewableExtensionsAreTrimmedAndDotted) {
  WriteShared("ViewableExtTypes.txt", " pdf , .doc\n.XLS\n");
  app_.LoadViewableExtensions();
  // Unlike the other two lists, this one stores the dot; the lookup ignores it on either side, so
  // "pdf" still finds ".pdf".
  EXPECT_EQ(Texts(app_.viewableExtensions), (std::vector<std::string>{".pdf", ".doc", ".XLS"}));
  for (const char16_t* spelling : {u"pdf", u".PDF", u"xls"}) EXPECT_TRUE(app_.IsViewableExtension(spelling));
  EXPECT_FALSE(app_.IsViewableExtension(u""));
  EXPECT_FALSE(app_.IsViewableExtension(u"htm"));
  // A second load replaces the entries; appending would give six.
  app_.LoadViewableExtensions();
  EXPECT_EQ(app_.viewableExtensions.GetSize(), 3);
}

TEST_F(FileTypesTest, OutsideEditingFollowsTheEditorListUnlessTheRoleEditsTextOnly) {
  RoleNeighbours neighbours;
  app_.SetNeighbours(&neighbours);
  WriteShared("czExtensions.Txt", "HTM\n");
  app_.LoadEditableExtensions();
  // Added straight to the list, so that "psd" can be opened outside but is not among the program's
  // own editable types.
  app_.externalEditorExtensions.Add(u"PSD");
  EXPECT_TRUE(app_.CanEditExternally(u".psd"));
  EXPECT_FALSE(app_.CanEditExternally(u""));
  EXPECT_TRUE(app_.IsEditableOrExternal(u"psd"));
  EXPECT_TRUE(app_.IsEditableOrExternal(u"htm"));
  // The app asks its neighbours at each query, so changing the flag takes effect without setting
  // them again.
  neighbours.textOnly = true;
  // The text-only answer switches off the outside editor list. "psd" had nothing else to rest on,
  // while "htm" stays accepted through the editable list.
  EXPECT_FALSE(app_.CanEditExternally(u"psd"));
  EXPECT_FALSE(app_.IsEditableOrExternal(u"psd"));
  EXPECT_TRUE(app_.IsEditableOrExternal(u"htm"));
  // The app is a fixture member and outlives the local neighbours object, so its pointer is taken
  // back before that object goes.
  app_.SetNeighbours(nullptr);
}

TEST_F(FileTypesTest, TheShippedTypeFilesGiveTheProgramsTypes) {
  // The shipped files are copied into the test's configuration folder and go through the ordinary
  // loaders, so a change to their text can fail here.
  WriteShared("Extensions.Txt", ReadShipped("Extensions.Txt"));
  WriteShared("czExtensions.Txt", ReadShipped("czExtensions.Txt"));
  WriteShared("ViewableExtTypes.txt", ReadShipped("ViewableExtTypes.txt"));
  app_.LoadDocumentExtensions();
  app_.LoadEditableExtensions();
  app_.LoadViewableExtensions();
  EXPECT_EQ(app_.documentTypes.filters.GetSize(), 14);
  EXPECT_EQ(app_.documentTypes.filters[0], u"*.htm;*.html|TEXT");
  // Position 12 and type 7 are also where the built-in list has CSS.
  EXPECT_EQ(app_.FindDocumentExtension(u"css"), 12);
  EXPECT_EQ(app_.documentTypes.typeOfExtension[12], 7);
  // One more than the eight built-in editable types; "dwt", checked below, is not among the
  // built-in ones.
  EXPECT_EQ(app_.editableTypes.filters.GetSize(), 9);
  for (const char16_t* editable :
       {u"htm", u"HTML", u".xhtml", u"shtml", u"ssi", u"asp", u"php", u"lasso", u"jsp", u"dwt"}) {
    EXPECT_TRUE(app_.IsEditableExtension(editable)) << pl::ToUtf8(editable);
  }
  // A type can be a document of the program without being editable, as "css" is here.
  EXPECT_FALSE(app_.IsEditableExtension(u"css"));
  EXPECT_TRUE(app_.IsViewableExtension(u"doc"));
  EXPECT_TRUE(app_.IsViewableExtension(u"xls"));
}

}  // namespace
