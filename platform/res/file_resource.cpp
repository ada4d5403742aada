/*
 * Handles script lines that name a resource file: the file name becomes a native path and goes
 * into the bundle as a FileResource under the statement's type and name, where FindFileResource
 * looks it up. The file itself is not opened here.
 */
#include "platform/res/file_resource.h"

#include <memory>

#include "platform/base/strings/utf.h"
#include "platform/res/rc_parser.h"
#include "platform/res/resource_library.h"

namespace pl {

void ReadFileResourceStatement(RcStatement& statement) {
  const RcToken file = statement.Lexer().Next();
  if (file.kind != RcToken::Kind::kString && file.kind != RcToken::Kind::kIdentifier) {
    statement.Diagnostic(file, ToUtf8(statement.Type().text) + " needs a file name");
    statement.SkipLine(file.line);
    return;
  }
  std::string name = ToUtf8(file.text);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::string path = name.starts_with('/') ? name : statement.Bundle().Folder() + "/" + name;
  std::u16string type(statement.Type().text);
  // Types are stored in capitals, so cursor becomes CURSOR; a lookup passes its type on as given.
  for (char16_t& c : type) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  statement.Bundle().Put(type, statement.Name(), std::make_shared<FileResource>(statement.Bundle(), std::move(path)));
}

const FileResource* FindFileResource(HINSTANCE module, const std::u16string& type, const ResourceId& id) {
  const ResourceBundle* bundle = GetResourceBundle(module ? module : ProgramResourceHandle());
  return bundle ? bundle->Find<FileResource>(type, id) : nullptr;
}

}  // namespace pl
