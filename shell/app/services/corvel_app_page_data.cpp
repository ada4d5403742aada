// The workers of the script API's application functions importXMLIntoTemplate
// and exportCSS.
#include <memory>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/files/tl_file.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/services/style_sheet_export.h"
#include "shell/app/services/template_data.h"
#include "shell/controls/choosers/pxfile_dialog.h"

namespace {

constexpr UINT kImportTitle = 2087;
constexpr UINT kXmlFilter = 14062;
constexpr UINT kAllFilesFilter = 13490;
constexpr UINT kCannotReadData = 2178;
constexpr UINT kDataDoesNotFit = 2179;
constexpr UINT kCannotApplyData = 2161;
constexpr UINT kLockedStyleSheet = 11263;

// The style sheet subsystem's export writes nothing here.
void ExportNothing(StyleFolder&, int) {}
// Never null, as SetStyleSheetExport puts ExportNothing in place of a null exporter; ExportCSS
// therefore calls it unchecked.
StyleSheetExport exportSheets = &ExportNothing;

// The file the user picks; empty when the dialog is cancelled.
CString ChooseXmlFile() {
  const CString filter =
      LoadNumberedText(kXmlFilter) + u"|*.xml|TEXT|" + LoadNumberedText(kAllFilesFilter) + u"|*.*|****||";
  CPXFileDialog dialog(TRUE, u"xml", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, nullptr);
  // Kept in a local because m_ofn holds only the pointer, and the text must last until DoModal
  // returns.
  const CString title = LoadNumberedText(kImportTitle);
  dialog.m_ofn.lpstrTitle = title.GetString();
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

// The path of the document that holds the folder's sheet; empty when there
// is none.
CString SheetDocumentPath(const StyleFolder* folder) {
  IStyleDocument* document = folder ? folder->GetDocument() : nullptr;
  return document ? document->GetDocumentPath() : CString();
}

}  // namespace

template <>
ClientSlot<TemplateDataServices>& InstalledSlot<TemplateDataServices>() {
  // Built on first use, so code that runs during static initialization can already reach the slot.
  static ClientSlot<TemplateDataServices> slot;
  return slot;
}

TemplateDataServices& GetTemplateDataServices() {
  static TemplateDataServices none;
  return InstalledSlot<TemplateDataServices>().Get(none);
}

// Returns 0 only when no page is being edited. A cancelled dialog and each failure shown to the
// user return 1, so 1 does not mean that data was applied.
int CorvelApp::ImportXMLIntoTemplate(const CString& givenPath) {
  CZCorvelDoc* page = GetActiveDocument(FALSE);
  if (page == nullptr) return 0;
  const CString path = givenPath.IsEmpty() ? ChooseXmlFile() : givenPath;
  if (path.IsEmpty()) return 1;
  TemplateDataServices& templates = GetTemplateDataServices();
  ImportedTemplateData record;
  record.path = path;
  CString xml;
  int codePage = 0;
  // Parsing runs only after a successful read, and both failures share the message that names the
  // file.
  if (!ReadTextFileWithCodePage(path, xml, codePage) || !templates.ParseInstanceData(page, xml, record)) {
    CString message;
    message.Format(LoadNumberedText(kCannotReadData), path.GetString());
    AppMessageBox(AfxGetMainWnd(), message, MB_ICONEXCLAMATION, 0);
    return 1;
  }
  // The file was parsed, but the parser left an error text: the import stops before the page is
  // touched.
  if (!record.errorText.IsEmpty()) {
    AppMessageBoxId(nullptr, kDataDoesNotFit, MB_ICONSTOP, static_cast<UINT>(-1));
    return 1;
  }
  if (!templates.ApplyInstanceData(page, record)) {
    CString message;
    // errorText was empty at the check above, so any text shown here was set while applying.
    message.Format(LoadNumberedText(kCannotApplyData), record.errorText.GetString());
    AppMessageBox(nullptr, message, MB_ICONEXCLAMATION, 0);
  }
  return 1;
}

void SetStyleSheetExport(StyleSheetExport exporter) { exportSheets = exporter ? exporter : &ExportNothing; }

void CorvelApp::ExportCSS() {
  CZCorvelDoc* page = GetActiveDocument(FALSE);
  if (page == nullptr) return;
  // Declared outside the try block so that the handler can still ask for the sheet's path. If
  // GetStyleFolder itself throws, folder is still null and SheetDocumentPath gives an empty
  // string.
  std::shared_ptr<StyleFolder> folder;
  try {
    folder = page->GetStyleLookupTable().GetStyleFolder(true);
    if (folder) exportSheets(*folder, 1);
  } catch (const StyleFolder::Exception& error) {
    const CString sheetPath = SheetDocumentPath(folder.get());
    // A locked region has its own message; other codes go to ShowStyleFolderError.
    if (error.GetCode() == StyleFolder::Exception::kLockedRegion) {
      CString message;
      message.Format(LoadNumberedText(kLockedStyleSheet), sheetPath.GetString());
      AppMessageBox(nullptr, message, MB_ICONEXCLAMATION, 0);
    } else {
      ShowStyleFolderError(error, sheetPath);
    }
  }
}
