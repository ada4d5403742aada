/*
 * Has Word or Excel write a file as HTML through automation, then reads that HTML back as text.
 * The export functions return nothing and swallow automation errors, so a caller learns of a
 * failure only from what the HTML path holds afterwards. An export has to finish before
 * ReadExportedHTML is called with the same path.
 */
#include "script/api/application/environment/office_html_export.h"

#include "foundation/encodings/code_pages.h"
#include "foundation/files/tl_file.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "media/office/excel_members.h"
#include "media/office/word_members.h"
#include "platform/text/multibyte.h"

namespace {

constexpr int32_t kWordHTMLFormat = 8;
constexpr int32_t kExcelSheetSource = 1;
constexpr int32_t kExcelStaticHTML = 0;
constexpr int16_t kExportOff = 0;
constexpr int16_t kExportOn = 1;
const AutomationArg kExportMissing = AutomationMissing{};

}  // namespace

void ExportWordAsHTML(AutomationServers& servers, const CString& documentPath, const CString& htmlPath) {
  // Declared outside the try so that the quit below can still reach it. It stays null when the
  // application could not be created.
  std::unique_ptr<AutomationObject> word;
  try {
    word = servers.Create(u"Word.Application");
    const AutomationObjectPtr documents = WordDocuments(*word);
    const AutomationObjectPtr document =
        WordDocumentsOpen(*documents, documentPath,
                          {kExportOff, kExportOn, kExportOff, kExportMissing, kExportMissing, kExportOff,
                           kExportMissing, kExportMissing, kExportMissing, kExportMissing, kExportOn});
    // Arguments go by position, so all eleven places are filled as missing first and only the
    // path, the format and the recent-files switch are set.
    std::vector<AutomationArg> saveAs(11, kExportMissing);
    saveAs[0] = htmlPath;
    saveAs[1] = kWordHTMLFormat;
    saveAs[4] = kExportOff;  // add to recent files
    WordSaveAs(*document, saveAs);
    // The first argument closes the document without saving changes to it.
    WordClose(*document, kExportOff, kExportMissing, kExportMissing);
  } catch (const AutomationError&) {
  }
  // Word quits whatever became of the document.
  try {
    if (word) WordQuit(*word, kExportOff, kExportOn, kExportOff);
  } catch (const AutomationError&) {
  }
}

void ExportExcelAsHTML(AutomationServers& servers, const CString& workbookPath, const CString& htmlPath) {
  std::unique_ptr<AutomationObject> excel;
  try {
    excel = servers.Create(u"Excel.Application");
    const AutomationObjectPtr workbooks = ExcelWorkbooks(*excel);
    std::vector<AutomationArg> options(12, kExportMissing);
    options[1] = kExportOn;  // read-only
    const AutomationObjectPtr workbook = ExcelWorkbooksOpen(*workbooks, workbookPath, options);
    {
      // The inner block releases the sheet and the publishing objects before the workbook is
      // closed.
      const AutomationObjectPtr sheet = ExcelActiveSheet(*workbook);
      const CString sheetName = ExcelName(*sheet);
      const AutomationObjectPtr publishObjects = ExcelPublishObjects(*workbook);
      // Adding only describes the export: one sheet by name, static HTML, to the given path. The
      // file is written by the publish call that follows.
      const AutomationObjectPtr published = ExcelPublishObjectsAdd(
          *publishObjects, kExcelSheetSource, htmlPath, {sheetName, CString(), kExcelStaticHTML, CString(), CString()});
      ExcelPublish(*published, kExportOn);
    }
    ExcelClose(*workbook, kExportOff, kExportMissing, kExportMissing);
  } catch (const AutomationError&) {
  }
  // Quitting has its own try, so it is attempted after a failed export too and its own error does
  // not reach the caller.
  try {
    if (excel) ExcelQuit(*excel);
  } catch (const AutomationError&) {
  }
}

CString ReadExportedHTML(const CString& htmlPath, int pageCodePage) {
  CString text;
  int codePage = 0;
  ReadTextFileWithCodePage(htmlPath, text, codePage);
  // This matters only to the encoder below; the text has already been read.
  if (codePage <= 0) codePage = static_cast<int>(GetACP());
  if (pageCodePage == 0 || IsUnicodeCodePage(pageCodePage)) return text;
  const EntityEncoder encoder(nullptr, codePage);
  CString encoded;
  // Markup is left as it is: for a page in 1252, "café & co" becomes "caf&eacute; & co", with the
  // ampersand unchanged.
  encoder.EncodeText(text.View(), encoded, true, false);
  return encoded;
}
