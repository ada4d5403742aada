// Resources kept in files of their own and named by one script line
// ("9903 CURSOR "hand.cur"", BITMAP, ICON): the bundle holds the file's
// native path, relative names taken from the script's folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/res/resource_bundle.h"

namespace pl {

class FileResource : public ResourceItem {
 public:
  FileResource(const ResourceBundle& bundle, std::string path) : bundle_(bundle), path_(std::move(path)) {}
  const std::string& Path() const { return path_; }
  // The file's bytes, read once for all the resources that name it.
  const std::vector<BYTE>& Content() const { return bundle_.FileContent(path_); }

 private:
  const ResourceBundle& bundle_;
  std::string path_;
};

class RcStatement;
// The handler of such a line, for the statement's own type.
void ReadFileResourceStatement(RcStatement& statement);

// The file of a resource of that type in the module's bundle (null module:
// the program's own); null when there is none.
const FileResource* FindFileResource(HINSTANCE module, const std::u16string& type, const ResourceId& id);

}  // namespace pl
