// The browser plug-ins the program can run: the modules named "np*.so" in
// its own plug-in folders and in those the other browsers' registry entries
// name, the MIME types and extensions each plays, the list of plug-ins it
// refuses, and the table of loaded modules with their reference counts and
// entry tables, so that a module is initialised once and shut down with its
// last instance. The search runs once, on the first lookup.
#pragma once

#include <list>
#include <memory>

#include "media/plugins/npapi.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/library.h"

class NetscapePlugin;

struct PluginTypePair {
  CString mimeType;
  CString extension;  // without a dot, as the module writes it
};

struct PluginRecord {
  CString path;
  std::list<PluginTypePair> types;
  int unsupported = 0;
};

struct ModuleRecord {
  CString path;
  int refCount = 0;
  HMODULE module = nullptr;
  NPPluginFuncs pluginFuncs{};
  int extra = 0;
};

class PluginSupport {
 public:
  PluginSupport() = default;
  virtual ~PluginSupport();
  PluginSupport(const PluginSupport&) = delete;
  PluginSupport& operator=(const PluginSupport&) = delete;

  // The module that plays the instance (its source URL, MIME type and
  // extension; an extension match gives the instance the module's type).
  // True when the last match is supported; the out arguments hold it either
  // way.
  virtual bool FindPlugin(NetscapePlugin* instance, CString& modulePath, bool& unsupported);
  // The module's new count; -1 when memory runs out.
  virtual int AddModuleRef(const CString& path, HMODULE module);
  // The remaining count (0: the record is gone); -1 for an unknown module.
  virtual int ReleaseModuleRef(const CString& path, HMODULE module);
  virtual bool SetEntryPoints(HMODULE module, const NPPluginFuncs& funcs, const int* extra);
  virtual bool GetEntryPoints(HMODULE module, NPPluginFuncs& funcs, int* extra);
  virtual void LoadUnsupportedList();
  virtual bool GetUnsupportedListPath(CString& path);
  virtual bool GetProgramFolder(CString& folder);
  virtual bool IsUnsupported(const CString& fileName);
  virtual void Scan();
  virtual void FreeAll();
  virtual void FreeStringList(std::list<CString>& texts);
  virtual void ScanFolders();
  virtual CString GetPluginsFolderName();
  virtual void AddOwnFolders();
  virtual void BuildFolderList();
  virtual void AddNetscapeFolders();
  virtual void AddExplorerFolder();
  virtual void ReadPluginTypes(const CString& path, std::list<PluginTypePair>& types);
  virtual void ParseTypeLists(const CString& mimeList, const CString& extensionList, std::list<PluginTypePair>& types);
  // A module's "MIMEType" or "FileExtents" text, from its MIME description.
  virtual bool ReadVersionString(const CString& path, const CString& name, CString& value);

  const std::list<PluginRecord>& Plugins() const { return plugins_; }
  const std::list<ModuleRecord>& Modules() const { return modules_; }

 private:
  ModuleRecord* FindModule(HMODULE module);

  int scanned_ = 0;
  std::list<PluginRecord> plugins_;
  std::list<CString> folders_;
  std::list<ModuleRecord> modules_;
  std::list<CString> unsupportedNames_;
};

// The module at the (Windows-form) path loaded; null when it cannot be.
HMODULE LoadPluginModule(const CString& path);

// The "MIMEType" and "FileExtents" texts of a MIME description
// ("type:ext,ext:description;..."): the types and the extension groups, each
// joined by "|", as the module wrote them.
bool SplitMimeDescription(const char* description, CString& mimeList, CString& extensionList);
