/*
 * Makes new pages, either at their local path or in a temporary folder from which the site's agent
 * puts them on the server. Both ways let the installed documents object write the page first, fall
 * back on the default page, and then tell the file operation listeners. Failures pass through one
 * message whose Cancel turns the code into cancelled. The documents object and the list of skipped
 * lines are plain globals without a lock, so callers must keep to one thread.
 */
#include "SiteFTP/transfer/glue/new_page_files.h"

#include <algorithm>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/glue/transfer_modes.h"
#include "SiteFTP/transfer/notices/file_ops_events.h"
#include "foundation/files/file_names.h"
#include "foundation/files/temp_folder.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/wintime.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kDefaultPageText = 2033;
constexpr int kDefaultPageFallbackText = 2017;
constexpr int kNewPagePutFailedText = 7028;
constexpr int kNotCreatedText = 7062;
constexpr int kNotWrittenText = 7064;
constexpr int kSkippedText = 7299;
constexpr int kSkippedNoteText = 7301;
constexpr char16_t kNoteSuffix[] = u".qno";
constexpr char16_t kTemporaryName[] = u"page";

// Not owned; null means that no document can write a page and none counts as open.
TransferDocuments* installedDocuments = nullptr;
std::vector<CString> skippedFiles;

// OK or nothing shown: the failure's code; Cancel: cancelled.
int RefuseNewPage(const CString& text, int code) {
  if (!MayShowMessages()) return code;
  return AfxMessageBox(text, MB_OKCANCEL | MB_ICONERROR) == IDCANCEL ? kNewPageCancelled : code;
}

CString DefaultPage() {
  CString page(LookupNumberedString(kDefaultPageText));
  if (!page.IsEmpty()) return page;
  char16_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  const CString path(program);
  // Only a colon in second place marks a drive. "C:\App\Bin\x.exe" gives "C:" and "\App\Bin\"; a
  // network path has no such colon, so its drive stays empty and the folder keeps the whole
  // leading part.
  const int colon = path.Find(u':');
  const CString drive = colon == 1 ? path.Left(2) : CString();
  const CString folder = path.Mid(drive.GetLength(), path.ReverseFind(u'\\') + 1 - drive.GetLength());
  const CString slash(u"\\");
  return FormatNumberedString(page, kDefaultPageFallbackText, drive.GetString(), folder.GetString(), slash.GetString(),
                              slash.GetString(), slash.GetString(), slash.GetString(), slash.GetString());
}

// Every byte of the page is written or the file goes.
int WriteDefaultPage(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
    return RefuseNewPage(CString(LookupNumberedString(kNotCreatedText)), kNewPageNotCreated);
  const std::string bytes = pl::ToUtf8(DefaultPage());
  try {
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Flush and Close stay inside the try because a full disk may show only when the buffered
    // bytes go out.
    file.Flush();
    file.Close();
  } catch (CFileException* thrown) {
    thrown->Delete();
    // The file is closed without another throw, and before the delete, which could fail on an open
    // file.
    file.Abort();
    DeleteFileW(path);
    return RefuseNewPage(CString(LookupNumberedString(kNotWrittenText)), kNewPageNotWritten);
  }
  return 0;
}

// The server name's extension, for what reads the page by its kind; none
// when it would not stay one local name.
CString LocalExtensionOf(const CString& serverPath) {
  // The result is appended to a temporary name, so a backslash, which a server name may contain,
  // would turn it into a path through another folder. "docs/a.htm" gives ".htm"; "docs/a.b\c"
  // gives nothing.
  const CString extension = GetPathExtension(serverPath.Mid(serverPath.ReverseFind(u'/') + 1), false);
  return extension.FindOneOf(u"\\/") < 0 ? extension : CString();
}

void TouchNow(const CString& path) {
  CFile file;
  // The page is already made by now, so a file that cannot be opened just keeps its old time.
  if (!file.Open(path, CFile::modeWrite | CFile::modeNoTruncate | CFile::typeBinary)) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  SetFileTime(file, nullptr, nullptr, &now);
}

}  // namespace

TransferDocuments* SetTransferDocuments(TransferDocuments* documents) {
  TransferDocuments* former = installedDocuments;
  installedDocuments = documents;
  return former;
}

bool WriteNewDocumentFile(const CString& path, const CString& documentType) {
  return installedDocuments && installedDocuments->WriteNewDocument(path, documentType);
}

int NewLocalPageFile(const CString& path, const CString& documentType) {
  if (!WriteNewDocumentFile(path, documentType)) {
    if (const int written = WriteDefaultPage(path); written != 0) return written;
  }
  FileOpsManager().NotifyCreated(path, CString(), CString(), 0, kFileOpsLocalFile, nullptr);
  const DWORD attributes = GetFileAttributesW(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, the read-only one too, so it is ruled out first.
  // The flag must go before TouchNow, which opens the file for writing.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  TouchNow(path);
  return 0;
}

int NewServerPageFile(const CString& serverPath, const CString& documentType, CSiteInfo* site) {
  CTransferAgent* agent = GetTransferAgentForSite(site);
  if (!agent) return kNewPageNoAgent;
  // A folder of the program's own that no one else may enter, under a
  // name no one can guess: the page cannot be swapped or read on its way.
  const TempFolder folder;
  if (folder.Path().IsEmpty()) return RefuseNewPage(CString(LookupNumberedString(kNotCreatedText)), kNewPageNotCreated);
  const CString local = folder.PathWithSeparator() + kTemporaryName + LocalExtensionOf(serverPath);
  if (!WriteNewDocumentFile(local, documentType)) {
    if (const int written = WriteDefaultPage(local); written != 0) return written;
  }
  FileOpsManager().NotifyCreated(serverPath, local, documentType, 0, kFileOpsServerFile, site);
  CFileStatus status;
  // Measured after the listeners were told, since they are given the local path and may change the
  // page. If the file cannot be read, the default page's length in UTF-8 stands in.
  const int64_t size = CFile::GetStatus(local, status) ? static_cast<int64_t>(status.m_size)
                                                       : static_cast<int64_t>(pl::ToUtf8(DefaultPage()).size());
  // The agents put through a twin of the file and replace it only when
  // whole, so a cancel leaves the server as it was.
  const int put = agent->PutFile(local, serverPath, size, TransferModeOf(serverPath), 0, site);
  // A cancelled put was the user's own choice, so no failure message follows it.
  if (put == 0 || put == kNewPageCancelled) return put;
  CString text;
  FormatNumberedString(text, kNewPagePutFailedText, agent->GetDescription().GetString(),
                       agent->GetLastErrorText().GetString());
  return RefuseNewPage(text, put);
}

std::vector<CString>& SkippedFiles() { return skippedFiles; }

void AddSkippedFile(const CString& path, int textId, bool isDesignNote) {
  CString line;
  CString named = path;
  if (isDesignNote) {
    // A note is listed under its page: "docs/a.htm.qno" becomes "docs/a.htm". The cut is at the
    // first ".qno", and a path without one leaves the name empty.
    const int note = path.Find(kNoteSuffix);
    named = note < 0 ? CString() : path.Left(note);
    line = LookupNumberedString(kSkippedNoteText);
  } else {
    if (textId != -1) line = LookupNumberedString(textId);
    if (line.IsEmpty()) line = LookupNumberedString(kSkippedText);
  }
  // The path goes in as it stands: it is never a format.
  line.Replace(u"%s", named);
  skippedFiles.push_back(line);
}

void DropOpenModifiedPages(std::vector<CString>& paths, const CSiteInfo& site) {
  if (!installedDocuments) return;
  std::erase_if(paths, [&](const CString& relative) {
    const CString extension = GetPathExtension(relative, true);
    if (extension.IsEmpty() || extension.CompareNoCase(u"css") == 0) return false;
    CString local = relative;
    local.Replace(u'/', u'\\');
    // The local root must end in a backslash, as the relative path is joined on directly:
    // "docs/a.htm" is looked up as the root plus "docs\a.htm".
    return installedDocuments->IsOpenWithChanges(site.m_LocalDirectory + local);
  });
}

void CopyTextList(const std::vector<CString>& source, std::vector<CString>& destination) { destination = source; }

bool FolderExistsCopy(const CString& path) { return FolderExists(CString(path)); }

bool IsCloakedByFolderCopy(const CSiteInfo& site, const CString& path) { return site.IsCloakedByFolder(CString(path)); }

void TrimSpaces(CString& text) { text.Trim(u' '); }
