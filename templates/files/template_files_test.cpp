/*
 * Checks how template files are recognized, named and listed, which extension their pages take,
 * and that detaching removes nothing but instance markup. The template extension is read from the
 * resources and joined to each test name, so the cases follow the configuration instead of fixing
 * one extension. The listing test works on real files in a scratch folder, the others on strings
 * or on the loaded document types.
 */
#include "templates/files/template_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SiteFTP/transfer/document_extensions.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "templates/files/template_documents.h"

// Named: the tests of the folder share unity batches.
namespace template_files_test {

std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }

class TemplateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    pl::InstallStringResourceLoader();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    // Must follow the change of the resource handle, since the string is looked up in that
    // library.
    extension_ = Utf8(CString(LookupNumberedString(10472)));
    // With an empty extension the names below would not be template names at all, and substr(1)
    // would throw.
    ASSERT_FALSE(extension_.empty());
  }
  void TearDown() override { AfxSetResourceHandle(previous_); }

  HINSTANCE previous_ = nullptr;
  std::string extension_;
};

TEST_F(TemplateFiles, PagesMadeFromATemplateTakeTheExtensionItsNameCarries) {
  struct Case {
    std::string name;
    const char16_t* fallback;
    std::string expected;
  };
  // The fallback differs from the expected answer in the first two cases, so these show that the
  // name wins. In the last one the dot of "folder.x" must not be taken for the start of an
  // extension.
  const Case cases[] = {
      {"page.html" + extension_, u".htm", ".html"},
      {"page" + extension_ + ".php", u".htm", ".php"},
      {"page" + extension_, u".htm", ".htm"},
      {"folder.x/page" + extension_, u".asp", ".asp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(ExtensionForPageFromTemplate(CString(pl::FromUtf8(c.name)), c.fallback)), c.expected) << c.name;
  }
  CString html;
  GetLocalizedString(html, u"file state manager/html extension");
  // Neither the name nor the caller gives an extension here, so the page extension from the string
  // table is left.
  EXPECT_EQ(ExtensionForPageFromTemplate(CString(pl::FromUtf8("page" + extension_)), CString()), html);
}

// In the shipped configuration template files are documents of the
// template type, so that the site's cache reads their links as a page's and
// a new template is saved under the template extension.
TEST_F(TemplateFiles, TheShippedTemplateDocumentTypeTakesTheTemplateExtension) {
  // Types loaded earlier in the process are dropped first, so the answers come from the
  // configuration just loaded; the closing call leaves none for later tests.
  ClearDocumentTypes();
  LoadDocumentTypes();
  const BlankDocumentProfile* type = DocumentTypeForFileName(CString(pl::FromUtf8("main" + extension_)), nullptr);
  // Stops the test here, as the next lines read through the pointer.
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->internalType, INTERNAL_TYPE_TLTEMPLATE);
  EXPECT_EQ(Utf8(type->defaultExtension), extension_);
  // The extension is asked for without its leading dot.
  EXPECT_TRUE(IsDocumentExtension(CString(pl::FromUtf8(extension_.substr(1)))));
  ClearDocumentTypes();
}

TEST_F(TemplateFiles, TemplateFilesAreKnownByTheirExtension) {
  struct Case {
    std::string path;
    bool isTemplate;
  };
  // The upper-case name shows that case does not matter. The third path holds the template
  // extension too, but its ".qno" ending rules it out.
  const Case cases[] = {
      {"C:\\site\\Templates\\main" + extension_, true},
      {"C:\\site\\Templates\\MAIN" + std::string(Utf8(CString(pl::FromUtf8(extension_)).MakeUpper())), true},
      {"C:\\site\\Templates\\main" + extension_ + ".qno", false},
      {"C:\\site\\index.html", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTemplateFile(CString(pl::FromUtf8(c.path))), c.isTemplate) << c.path;
  // Both extensions go, because the name is cut at its first dot.
  EXPECT_EQ(Utf8(TemplateNameFromPath(CString(pl::FromUtf8("C:/site/Templates/main.html" + extension_)))), "main");
}

TEST_F(TemplateFiles, ASitesTemplatesAreListed) {
  pl::ScratchFolder site("ql-template-site");
  const std::string folder = Utf8(CString(LookupNumberedString(10470)));
  site.Write(folder + "/main" + extension_, "<html></html>");
  site.Write(folder + "/news.html" + extension_, "<html></html>");
  site.Write(folder + "/notes.txt", "x");
  std::vector<CString> titles;
  ListTemplateFileTitles(CString(pl::FromNative(site.path())), titles);
  std::vector<std::string> names;
  for (const CString& title : titles) names.push_back(Utf8(title));
  // The order in which a folder is walked is not promised, so the titles are sorted before they
  // are compared.
  std::sort(names.begin(), names.end());
  // "notes.txt" is left out, and "news.html" keeps its inner extension because a title loses the
  // template part alone.
  EXPECT_EQ(names, (std::vector<std::string>{"main", "news.html"}));
  std::vector<CString> paths;
  ListTemplateFiles(CString(pl::FromNative(site.path())), paths);
  EXPECT_EQ(paths.size(), 2u);
}

TEST_F(TemplateFiles, DetachingTakesOutTheInstanceMarkupOnly) {
  CString text(
      u"<html><!-- InstanceBegin template=\"/Templates/main.dwt\" --><body><!-- a note -->"
      u"<!-- InstanceBeginEditable name=\"x\" -->kept<!-- InstanceEndEditable --></body><!-- InstanceEnd --></html>");
  ASSERT_TRUE(RemoveInstanceMarkup(text));
  // The four instance comments are gone, while the ordinary comment and the region's content stay
  // in place.
  EXPECT_EQ(Utf8(text), "<html><body><!-- a note -->kept</body></html>");
  // A second pass finds nothing to take out, which is how a caller can tell a page without
  // instance markup.
  EXPECT_FALSE(RemoveInstanceMarkup(text));
}

}  // namespace template_files_test
