// The resources of one resource library: numbered texts and whatever the
// statement handlers of later kinds (dialogs, menus, pictures) store.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/system/windef.h"

namespace pl {

// A resource name: a number (MAKEINTRESOURCE) or a text.
struct ResourceId {
  UINT number = 0;
  std::u16string name;  // empty for a numbered resource

  static ResourceId Number(UINT n) { return ResourceId{n, {}}; }
  bool operator<(const ResourceId& other) const;
};

// Base of what statement handlers store.
class ResourceItem {
 public:
  virtual ~ResourceItem() = default;
};

// Resources read under a LANGUAGE statement belong to that language; those
// read before any are neutral. A lookup takes the version in the user
// interface's language, else one of the same primary language, else the
// neutral one, else English (United States), else any, as the system's
// resource loader does.
class ResourceBundle {
 public:
  explicit ResourceBundle(std::string folder) : folder_(std::move(folder)) {}
  // Items read late keep a reference to their bundle.
  ResourceBundle(const ResourceBundle&) = delete;
  ResourceBundle& operator=(const ResourceBundle&) = delete;

  // The native folder the scripts came from; files named by scripts are
  // relative to it.
  const std::string& Folder() const { return folder_; }

  // The language later texts and items are read under; 0 (neutral) at the
  // start of every script.
  void SetParseLanguage(LANGID language) { parseLanguage_ = language; }

  const std::u16string* FindString(UINT id) const;
  const std::u16string* FindString(UINT id, LANGID language) const;
  // False when the id already had a text in the parse language (which is
  // then replaced).
  bool SetString(UINT id, std::u16string text);
  // Texts of every language.
  size_t StringCount() const;

  // Items by resource type ("DIALOGEX", "MENU", ...) and name.
  void Put(const std::u16string& type, const ResourceId& id, std::shared_ptr<const ResourceItem> item);
  const ResourceItem* Find(const std::u16string& type, const ResourceId& id) const;
  template <typename T>
  const T* Find(const std::u16string& type, const ResourceId& id) const {
    return dynamic_cast<const T*>(Find(type, id));
  }

  // "file:line: message" for everything the parser skipped or doubted.
  const std::vector<std::string>& Diagnostics() const { return diagnostics_; }
  std::vector<std::string>& MutableDiagnostics() { return diagnostics_; }
  // Writes the diagnostics to the error output, and from now on those of
  // what is read only when first asked for (a dialog's controls) as they come.
  void ReportDiagnostics();
  void AddLateDiagnostics(const std::vector<std::string>& lines);

  // The bytes of a file the scripts name (a picture, a cursor), read when
  // first asked for and kept while the library is loaded: a library's
  // files do not change under the program, and many resources name the same
  // file. Empty when it cannot be read.
  const std::vector<BYTE>& FileContent(const std::string& path) const;

 private:
  using StringTable = std::unordered_map<UINT, std::u16string>;
  using ItemVersions = std::map<LANGID, std::shared_ptr<const ResourceItem>>;

  std::string folder_;
  LANGID parseLanguage_ = 0;
  std::map<LANGID, StringTable> strings_;
  std::map<std::u16string, std::map<ResourceId, ItemVersions>> items_;
  std::vector<std::string> diagnostics_;
  std::mutex lateMutex_;
  bool reporting_ = false;
  mutable std::mutex filesMutex_;
  mutable std::map<std::string, std::vector<BYTE>> files_;
};

}  // namespace pl
