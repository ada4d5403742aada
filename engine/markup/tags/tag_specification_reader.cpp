/*
 * Turns a folder of tag specification files into entries the program can look up. ReadFolder lists
 * the files and passes each to ReadFile, which adds the parsed specifications to specs_ or reports
 * the file as skipped. Register then walks specs_ and enters them, so it has to follow ReadFolder,
 * which also sets the folder URL that the entries carry. LoadThirdPartyTags runs both steps on the
 * program's own tables.
 */
#include "engine/markup/tags/tag_specification_reader.h"

#include "engine/markup/tags/third_party_directive_list.h"
#include "foundation/markup_lexing/config_markup_reader.h"
#include "foundation/markup_lexing/config_problem_report.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_find.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"

namespace {

CString LineText(int line) {
  CString text;
  text.Format(u"%d", line);
  return text;
}

}  // namespace

TagSpecificationReader::TagSpecificationReader(IConfigProblemReport* report) : report_(report) {}

int TagSpecificationReader::ReadFolder(const CString& folder) {
  pl::WinPath full;
  WIN32_FIND_DATA data;
  HANDLE find = INVALID_HANDLE_VALUE;
  std::u16string folderText;
  if (pl::GetFullPath(folder.View(), full) == 0) {
    folderText = full.ToString();
    // The closing backslash lets the pattern and later the file names be joined directly:
    // "C:\specs" becomes "C:\specs\*.xml".
    if (!folderText.empty() && folderText.back() != u'\\') folderText += u'\\';
    find = FindFirstFile((folderText + u"*.xml").c_str(), &data);
  }
  // An empty folderText means the search was not started, so it is tested before the last error,
  // which would belong to some other call. ERROR_FILE_NOT_FOUND only says that no name matched,
  // and such a folder counts as read.
  if (find == INVALID_HANDLE_VALUE && (folderText.empty() || GetLastError() != ERROR_FILE_NOT_FOUND)) {
    if (report_) report_->Report(kFolderUnreadableKey, {folder});
    return kFolderUnreadable;
  }
  if (find == INVALID_HANDLE_VALUE) return kReadAll;
  folderURL_ = CString(pl::PathToFileURL(folderText));
  std::vector<CString> files;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(CString(folderText) + data.cFileName);
  } while (FindNextFile(find, &data));
  FindClose(find);
  bool skipped = false;
  // Reading starts once the search is closed, and a skipped file does not end the loop.
  for (const CString& path : files) ReadFile(path, skipped);
  return skipped ? kFilesSkipped : kReadAll;
}

void TagSpecificationReader::ReadFile(const CString& path, bool& skipped) {
  ConfigElement root;
  int line = 0;
  // A file that fails to read is not parsed; line holds what the failing step left there, or 0.
  if (ConfigMarkupReader::ReadFile(path, root, line) && ThirdPartyTagParser::ParseSpecs(root, specs_, line)) return;
  skipped = true;
  if (report_) report_->Report(kFileSkippedKey, {path, LineText(line)});
}

void TagSpecificationReader::Register(ThirdPartyTagTable& table, ThirdPartyDirectiveList& directives,
                                      ServerMarkupDelimiterTrie& delimiters) const {
  for (const ThirdPartyTagSpec& spec : specs_) {
    // The table takes over the entry and frees it when it is emptied.
    table.Enter(new ThirdPartyTagEntry(spec.kind, spec.tagId, spec.contentModel, spec.renderContents,
                                       spec.detectInAttribute, spec.parseAttributes, spec.isVisual, spec.emptyTag,
                                       folderURL_, folderURL_, spec.iconPath, spec.iconWidth, spec.iconHeight,
                                       spec.equivalentTagId, spec.serverModel));
    if (spec.kind == 1) {
      directives.Add({spec.startString, spec.endString, spec.tagId, spec.serverModel});
      delimiters.Register({1, spec.startString, spec.endString, spec.tagId});
    } else {
      RegisterCustomTag(spec.tagName.View(), true);
    }
  }
}

int LoadThirdPartyTags(const CString& folder, IConfigProblemReport* report) {
  TagSpecificationReader reader(report);
  const int result = reader.ReadFolder(folder);
  reader.Register(GetThirdPartyTagTable(), GetThirdPartyDirectiveList(), ServerMarkupDelimiters());
  return result;
}

void UnloadThirdPartyTags() {
  GetThirdPartyTagTable().RemoveAll();
  GetThirdPartyDirectiveList().Clear();
}
