/*
 * Keeps a set of lower-case relative paths in one static instance and mirrors it to an XML file in
 * the user's folder. Queries and changes reach the set through CurrentList, which loads it on
 * first use and again when the application reports another user folder. Marking and undeleting
 * change the set and then rewrite the whole file. The enabled flag gates only the query: marks and
 * undeletes take effect whatever its value.
 */
#include "foundation/config/deleted_config_list.h"

#include <set>
#include <string>

#include "foundation/config/config_overlay.h"
#include "foundation/files/file_names.h"
#include "foundation/files/tl_file.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/xml_entities.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
namespace {

struct DeletedList {
  bool enabled = true;
  bool loading = false;
  bool loaded = false;
  // The user folder the list was loaded from: a list belongs to one user.
  CString loadedFor;
  std::set<std::u16string> entries;
};

DeletedList& List() {
  static DeletedList list;
  return list;
}

// Stored and looked-up paths both pass through here, so case and a trailing backslash make no
// difference: "Menus\Custom\" becomes "menus\custom".
std::u16string Lowered(const CString& relative) {
  CString lower = relative;
  lower.TrimRight(u'\\');
  lower.MakeLower();
  return std::u16string(lower.View());
}

// Collects the name attribute of every "item" element.
class DeletedListContext final : public IHTMLParserContext {
 public:
  explicit DeletedListContext(std::set<std::u16string>& entries) : IHTMLParserContext(&encoder_), entries_(entries) {
    SetOptions(kParserOptionXml);
  }

  bool StartTag(std::u16string_view name) override {
    inItem_ = name == u"item";
    return true;
  }
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view, std::u16string_view,
                    bool) override {
    // Names are lowered on reading too, so an entry written in mixed case still matches.
    if (inItem_ && name == u"name") entries_.insert(Lowered(CString(value)));
    return true;
  }
  bool EndStartTag(std::u16string_view, int) override {
    inItem_ = false;
    return true;
  }

 private:
  EntityEncoder encoder_{nullptr, 65001};
  std::set<std::u16string>& entries_;
  bool inItem_ = false;
};

// A missing, empty or unreadable file adds nothing. The context keeps a reference to the set and
// is given the source's address, so all of them must outlive the tokenizer's run.
void ReadList(const CString& file, std::set<std::u16string>& entries) {
  CString text;
  if (!FileExists(file) || ReadTextFile(file, text) <= 0) return;
  MarkupTextSource source(text.View());
  DeletedListContext context(entries);
  context.SetTextSource(&source);
  MarkupTokenizer tokenizer(&context, 0);
  tokenizer.Run();
}

// Rewrites the file from the list, or deletes it when the list is empty.
// Write errors leave the list in memory as it is.
void WriteList(const DeletedList& list) {
  // The name is appended directly, so the user folder must end in a backslash.
  const CString file = list.loadedFor + kDeletedListFileName;
  if (list.entries.empty()) {
    DeleteFileW(file);
    return;
  }
  std::u16string xml = u"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<deleteditems>\r\n";
  CString escaped;
  // The set iterates in sorted order, so the same entries give the same file whatever order they
  // were marked in.
  for (const std::u16string& entry : list.entries) {
    EscapeXMLEntities(CString(entry), escaped);
    xml += u"  <item name=\"";
    xml += escaped.View();
    xml += u"\" />\r\n";
  }
  xml += u"</deleteditems>\r\n";
  const std::string bytes = pl::ToUtf8(xml);
  try {
    CFile out(file, CFile::modeCreate | CFile::modeWrite);
    out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    out.Close();
  } catch (CFileException* e) {
    e->Delete();
  }
}

// The list of the current user, loaded when needed; null when there is no
// list to consult.
DeletedList* CurrentList() {
  DeletedList& list = List();
  CString userFolder;
  if (!IsConfigurationOverlayActive() || !NeighbourGetUserDataFolder(userFolder)) return nullptr;
  // A call that arrives while the file is being read gets the partly filled list instead of
  // starting a second load.
  if (list.loading) return &list;
  if (!list.loaded || list.loadedFor != userFolder) {
    list.loading = true;
    // Entries of the previous user must go before the new file is read, because ReadList only
    // adds.
    list.entries.clear();
    list.loadedFor = userFolder;
    ReadList(userFolder + kDeletedListFileName, list.entries);
    list.loaded = true;
    list.loading = false;
  }
  return &list;
}

}  // namespace

void SetDeletedListEnabled(bool enabled) { List().enabled = enabled; }

bool IsDeletedListEnabled() { return List().enabled; }

void LoadDeletedList() { CurrentList(); }

bool IsDeletedConfigurationFile(const CString& relative) {
  // Returning before CurrentList means that a query made while the list is off does not load it
  // either.
  if (!List().enabled) return false;
  const DeletedList* list = CurrentList();
  if (!list || list->entries.empty()) return false;
  const std::u16string path = Lowered(relative);
  if (list->entries.count(path)) return true;
  // Tries each parent folder in turn: for "menus\custom\a.xml" first "menus", then "menus\custom".
  // Cutting only at backslashes keeps an entry "menus\custom" from covering
  // "menus\customother.xml".
  for (size_t slash = path.find(u'\\'); slash != std::u16string::npos; slash = path.find(u'\\', slash + 1)) {
    if (list->entries.count(path.substr(0, slash))) return true;
  }
  return false;
}

void MarkConfigurationFileDeleted(const CString& relative) {
  DeletedList* list = CurrentList();
  if (!list) return;
  list->entries.insert(Lowered(relative));
  WriteList(*list);
}

void UndeleteConfigurationFile(const CString& relative) {
  DeletedList* list = CurrentList();
  if (!list) return;
  const std::u16string path = Lowered(relative);
  bool removed = list->entries.erase(path) > 0;
  // Parent entries must go as well, or the path would still count as deleted. The other files
  // under such a folder come back with it.
  for (size_t slash = path.find(u'\\'); slash != std::u16string::npos; slash = path.find(u'\\', slash + 1)) {
    // The erase stands left of the || so that it runs even when something was removed already.
    removed = list->entries.erase(path.substr(0, slash)) > 0 || removed;
  }
  if (removed) WriteList(*list);
}
