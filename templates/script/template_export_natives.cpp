/*
 * Copies a site's local folder tree to another folder at a script's request. ExtractTemplateXML
 * reads the arguments and ExtractSite walks the files, choosing for each whether to skip it, copy
 * it plainly or send it through ExportTemplatePage, which detaches the copy from its template.
 * Exported pages get their source's file times back, and a later run that takes only changed files
 * relies on those times to tell which pages it can skip.
 */
#include "templates/script/template_export_natives.h"

#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/file_walker.h"
#include "foundation/files/folder_trees.h"
#include "foundation/files/tl_file.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_parse_args.h"
#include "shell/app/open_documents.h"
#include "siteviews/shared/status/site_status_dialog.h"
#include "templates/data/template_data_scope.h"
#include "templates/files/template_documents.h"
#include "templates/files/template_files.h"
#include "templates/parse/instance_parser.h"
#include "templates/xml/template_data_xml.h"

namespace {

constexpr DWORD kFilesAndFolders = FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;

// Every file below the folder (ending in "\"), hidden entries left out.
void ListFilesBelow(const CString& folder, std::vector<CString>& files) {
  FileWalker walker(false, nullptr, kFilesAndFolders);
  if (!walker.Walk(folder + u"*", 0, 0, 0)) return;
  // Subfolders are set aside and visited after this folder's own walk has ended, so a folder's
  // files come before those of the folders below it.
  std::vector<CString> folders;
  do {
    const WIN32_FIND_DATAW& entry = walker.Entry();
    const CString name(entry.cFileName);
    // Following these two entries would make the recursion go round in the same folders without
    // end.
    if (name == u"." || name == u"..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      folders.push_back(folder + name + u"\\");
    } else {
      files.push_back(folder + name);
    }
  } while (walker.WalkNext());
  for (const CString& below : folders) ListFilesBelow(below, files);
}

struct FileTimes {
  FILETIME created{};
  FILETIME accessed{};
  FILETIME written{};
};

bool ReadFileTimes(const CString& path, FileTimes& times) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
  return GetFileTime(file, &times.created, &times.accessed, &times.written) != FALSE;
}

// Best effort: when the file cannot be opened it keeps the times it has, and the caller is not
// told.
void WriteFileTimes(const CString& path, const FileTimes& times) {
  CFile file;
  if (!file.Open(path, CFile::modeWrite | CFile::modeNoTruncate | CFile::typeBinary)) return;
  SetFileTime(file, &times.created, &times.accessed, &times.written);
}

// If either file cannot be read the answer is false, so the caller copies the file again. Only
// equality counts: a destination newer than its source is replaced too.
bool SameWriteTime(const CString& source, const CString& destination) {
  FileTimes from, to;
  return ReadFileTimes(source, from) && ReadFileTimes(destination, to) &&
         pl::FileTimeValue(from.written) == pl::FileTimeValue(to.written);
}

bool WriteDataBeside(TempCorvelDoc& page, const CString& destination) {
  TemplateInstanceData data(page.GetEncoding());
  if (!ReadDocumentTemplateData(page, data, false)) return false;
  TemplateXmlForm form;
  MakeFolderFileURLs(destination, form.targetFolderURL, form.docRootURL);
  MakeFolderFileURLs(page.GetPathName(), form.docFolderURL, form.docRootURL);
  CString xml;
  if (!WriteTemplateDataAsXML(data, form, xml, &xml)) return false;
  try {
    // The suffix is added to the whole name, so "a.html" gets "a.html.xml". Code page 65001 is
    // UTF-8.
    TLFile file((destination + u".xml").GetString(), CFile::modeCreate | CFile::modeWrite, 65001);
    file.WriteString(xml.GetString());
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
  return true;
}

// The page copied detached from its template, keeping the source's times;
// false when the copy could not be made.
bool ExportTemplatePage(const CString& source, const CString& destination, bool exportXML) {
  {
    TempCorvelDoc page;
    int error = kTempDocNoError;
    // The XML is an extra: if the page cannot be opened or has no template data, the export goes
    // on with the copy.
    if (exportXML && page.OpenWithErrorCode(source.GetString(), &error)) WriteDataBeside(page, destination);
  }
  if (!CopyFileForExport(source, destination)) return false;
  // CopyFile carries the read-only attribute over, and with it set the detached copy could not be
  // saved in place.
  const DWORD attributes = GetFileAttributes(destination.GetString());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributes(destination.GetString(), attributes & ~FILE_ATTRIBUTE_READONLY);
  {
    TempCorvelDoc copy;
    int error = kTempDocNoError;
    if (copy.OpenWithErrorCode(destination.GetString(), &error) && DetachDocumentFromTemplate(copy))
      copy.SaveWithErrorCode(destination.GetString(), &error);
  }
  // This has to come last, since saving the detached copy gives it a new write time. The source's
  // times are read only now because CopyFileForExport may have had the source saved.
  FileTimes times;
  if (ReadFileTimes(source, times)) WriteFileTimes(destination, times);
  return true;
}

bool ExtractSite(const CString& siteName, const CString& destinationURL, bool exportXML, bool onlyChanged) {
  const CSiteInfo* site = CSites::Get().FindSiteByName(siteName);
  if (!site) return false;
  CString root = site->m_LocalDirectory;
  if (root.IsEmpty()) return false;
  // The closing "\" is needed twice: ListFilesBelow adds "*" straight after it, and the length of
  // the root is what gets cut from each path below.
  if (root.Right(1) != u"\\") root += u"\\";
  CString destination;
  URLToPath(destinationURL.GetString(), destination);
  if (destination.Right(1) != u"\\") destination += u"\\";
  std::vector<CString> files;
  // The list is complete before the first copy, so files made during the run are not visited.
  ListFilesBelow(root, files);
  CSiteStatusDialog status;
  status.BeginOperation(1);
  CString text;
  status.SetDetailText(GetLocalizedString(text, u"templates/exportingXML"));
  for (const CString& file : files) {
    // Cancelling makes the result false, but files already copied stay where they are.
    if (status.IsCancelled()) {
      status.EndOperation(true);
      return false;
    }
    status.SetFileName(file);
    status.ShowIfDue();
    // With the root "C:\site\", 8 characters long, "C:\site\a\b.html" leaves "a\b.html" to follow
    // the destination.
    const CString target = destination + file.Mid(root.GetLength());
    if (onlyChanged && GetFileAttributes(target.GetString()) != INVALID_FILE_ATTRIBUTES && SameWriteTime(file, target))
      continue;
    // A template that is itself made from another template is copied plainly and stays attached.
    if (!IsTemplateInstanceFile(file) || IsTemplateFile(file)) {
      CopyFileForExport(file, target);
    } else if (!ExportTemplatePage(file, target, exportXML)) {
      status.EndOperation(true);
      return false;
    }
  }
  status.EndOperation();
  return true;
}

bool ExtractTemplateXML(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString siteName, destination;
  // Both start as true, the values used when the parser does not set them: XML is written and
  // unchanged files are skipped.
  bool exportXML = true;
  bool onlyChanged = true;
  if (!ParseJSArgs(cx, argc, args.array(), "extractTemplateXML", u"%S %S %*B %*B", &siteName, &destination, &exportXML,
                   &onlyChanged))
    return false;
  args.rval().setBoolean(ExtractSite(siteName, destination, exportXML, onlyChanged));
  return true;
}

const JSFunctionSpec kTemplateExportApplicationFunctions[] = {
    JS_GUARDED_FN("extractTemplateXML", ExtractTemplateXML, 4, 0),
    JS_FS_END,
};

}  // namespace

bool CopyFileForExport(const CString& source, const CString& destination) {
  CDocument* open = nullptr;
  CFrameWnd* frame = nullptr;
  // Settled before anything is created, so a cancelled offer leaves no new folders behind.
  if (FindOpenDocumentAndFrame(source, open, frame) && open && open->IsModified() && !open->SaveModified())
    return false;
  if (!CreateFolderPath(destination)) return false;
  // The last argument FALSE lets the copy replace an existing file.
  return CopyFile(source.GetString(), destination.GetString(), FALSE) != FALSE;
}

std::span<const JSFunctionSpec> TemplateExportApplicationFunctions() { return kTemplateExportApplicationFunctions; }
