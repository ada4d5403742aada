/*
 * Keeps a flat list of files by translator class, each with the write time it had when added, and
 * finds changes by asking the disk for the times again. It has no watcher and no cache, so each
 * query costs a status call per file of the class.
 */
#include "templates/regions/translator_dependencies.h"

#include "foundation/files/file_url_paths.h"
#include "platform/fs/file.h"

namespace {

int64_t LastWritten(const CString& path) {
  CFileStatus status;
  if (!CFile::GetStatus(path, status)) return -1;
  return status.m_mtime.GetTime();
}

}  // namespace

void TranslatorDependencies::Add(const CString& translatorClass, const std::vector<CString>& paths) {
  for (const CString& path : paths) files_.push_back({translatorClass, path, LastWritten(path)});
}

bool TranslatorDependencies::HaveChanged(const CString& translatorClass) const {
  for (const DependentFile& file : files_) {
    // The test is for inequality, not for a later time: a file missing at first holds -1, so its
    // creation counts, as does a removal or an older copy put back.
    if (file.translatorClass == translatorClass && LastWritten(file.path) != file.written) return true;
  }
  return false;
}

std::vector<CString> TranslatorDependencies::FilesOf(const CString& translatorClass) const {
  std::vector<CString> paths;
  for (const DependentFile& file : files_) {
    if (file.translatorClass == translatorClass) paths.push_back(file.path);
  }
  return paths;
}

std::vector<CString> DependentFilePaths(const CString& depFiles) {
  std::vector<CString> paths;
  int at = 0;
  while (at >= 0 && at <= depFiles.GetLength()) {
    const int end = depFiles.Find(u';', at);
    const CString piece = end < 0 ? depFiles.Mid(at) : depFiles.Mid(at, end - at);
    if (piece.Left(8).CompareNoCase(u"file:///") == 0) {
      CString path;
      URLToPath(piece, path);
      paths.push_back(path);
    }
    if (end < 0) break;
    at = end + 1;
  }
  return paths;
}
