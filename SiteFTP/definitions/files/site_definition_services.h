// What the site definition files ask of the program's dialogs and of the
// transfer engine. Each service installs its function; until then a site
// gets no file chosen, no export form asked (the full form), folders made
// in the file system, nothing fetched and no built-in columns.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteInfo;

// Answers of askExportForm.
constexpr int kExportCancelled = 2;
constexpr int kExportWithoutPersonal = 10;

// Answers of fetchSharedColumnFile.
enum class SharedColumnFetch { kNotConnected, kNotListed, kFetched, kFailed };

struct SiteDefinitionServices {
  // The open-file dialog of an import and the save dialog of an export:
  // false when cancelled.
  bool (*chooseImportFile)(const CString& title, const CString& filter, CString& path) = nullptr;
  bool (*chooseExportFile)(const CString& title, const CString& defaultName, const CString& filter,
                           CString& path) = nullptr;
  // How an FTP site is exported (kExportCancelled, kExportWithoutPersonal,
  // anything else the full form).
  int (*askExportForm)(const CSiteInfo& site) = nullptr;
  // Makes a folder with its parents; false on failure.
  bool (*createFolder)(const CString& path) = nullptr;
  // Connects the site as its transfers do and, when the server lists the
  // file, gets it into the local folder.
  SharedColumnFetch (*fetchSharedColumnFile)(CSiteInfo& site, const CString& remotePath,
                                             const CString& localFolder) = nullptr;
  // Appends the file views' own columns (AddBuiltInFileViewColumns when
  // unset).
  void (*addBuiltInColumns)(CSiteInfo& site) = nullptr;
};

const SiteDefinitionServices& GetSiteDefinitionServices();
void SetSiteDefinitionServices(const SiteDefinitionServices& services);
