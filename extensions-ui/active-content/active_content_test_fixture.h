// The program's services and script API over a copy of the shipped
// configuration whose converters a test replaces with its own, pages opened
// as real documents and saved to real files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "extensions-ui/active-content/active_content_includes.h"
#include "foundation/neighbours/neighbour_services.h"
#include "script/api/api_test_fixture.h"
#include "script/documents/document_scripts.h"

namespace active_content_test {

// The pattern generated scripts are known by.
inline constexpr char kSettings[] =
    "<?xml version=\"1.0\"?>\n<activeContent><featureEnabled>true</featureEnabled>"
    "<scriptPattern><![CDATA[/^\\s*<!--\\s*QY_Write\\w*\\(/]]></scriptPattern></activeContent>\n";

struct ConverterSpec {
  std::string types;       // script array items, e.g. "'application/x-a'"
  std::string extensions;  // e.g. "'.aa'"
  std::string classIds;
  bool applet = false;
  std::string suffix;    // appended to every generated call
  std::string includes;  // e.g. "'QY_Test.js'"
};

inline std::string ConverterFile(const ConverterSpec& spec) {
  return "<html><head><script>\n"
         "function supportedTags() { return {supportsAppletTag: " +
         std::string(spec.applet ? "true" : "false") + ", supportedObjectTagClassIDs: [" + spec.classIds +
         "], supportedMimeTypes: [" + spec.types + "], supportedEmbedTagExtensions: [" + spec.extensions +
         "]}; }\n"
         "function generateScript(e) { return \"QY_WriteTest('\" + (e.getAttribute('src') || "
         "e.getAttribute('data')) + \"');" +
         spec.suffix +
         "\"; }\n"
         "function generateFunctionName() { return 'QY_WriteTest'; }\n"
         "function getIncludeFiles() { return [" +
         spec.includes + "]; }\n</script></head><body></body></html>\n";
}

class ActiveContentTest : public api_test::ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    TheActiveContentConverters().Reset();
    GetDocumentSaveServices().rewriteIncludeFilePaths = RewriteIncludeFilePathsForSave;
    // Edits opened only once a change is made, as the program opens them.
    FoundationNeighbourServices& neighbours = GetFoundationNeighbourServices();
    neighbours.documentBeginEdit = [](CorvelDoc* document, const RunRange& range, const EditDescriptor& descriptor) {
      document->BeginEdit(range, descriptor);
    };
    neighbours.documentEndEdit = [](CorvelDoc* document) { document->EndEdit(); };
  }
  void TearDown() override {
    GetFoundationNeighbourServices().documentBeginEdit = nullptr;
    GetFoundationNeighbourServices().documentEndEdit = nullptr;
    GetDocumentSaveServices().rewriteIncludeFilePaths = nullptr;
    CloseAll();
    TheActiveContentConverters().Reset();
    ScriptApiTest::TearDown();
  }

  // The shipped converters give way to these (name, file) and settings.
  void UseConverters(const std::vector<std::pair<std::string, std::string>>& files,
                     const std::string& settings = kSettings) {
    std::filesystem::remove_all(scratch_ / "program/ActiveContent/Converters");
    WriteShared("ActiveContent/Converters/ActiveContent.xml", settings);
    for (const auto& [name, text] : files) WriteShared("ActiveContent/Converters/" + name, text);
    TheActiveContentConverters().Reset();
  }
  void UseOneConverter(const ConverterSpec& spec) { UseConverters({{"test.htm", ConverterFile(spec)}}); }

  static std::string Page(const std::string& body, const std::string& head = "") {
    return "<html><head><title>t</title>" + head + "</head><body>" + body + "</body></html>";
  }

  // The page saved over its own file, as on disk.
  std::string Saved(CorvelDoc* doc) {
    EXPECT_TRUE(doc->OnSaveDocument(doc->GetPathName()));
    return Read(pl::ToUtf8(doc->GetPathName().View()));
  }

  // The page's markup as it would be written.
  static std::string Markup(CorvelDoc* doc) {
    RunRange whole;
    whole.Set(doc->GetRootRun(), kOffsetInsideStart, doc->GetRootRun(), kOffsetInsideEnd, 2);
    CString text;
    doc->WriteRangeToString(whole, text, u'\n');
    return api_test::Utf8(text);
  }

  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  // The first element of the tag in document order.
  static ::Run* First(CorvelDoc* doc, int tag) {
    ::Run* root = doc->GetRootRun();
    for (::Run* run = root->GetFirstChild(); run; run = NextInDocument(run, root))
      if (run->IsTagged() && run->tag == tag) return run;
    return nullptr;
  }
};

}  // namespace active_content_test
