// The file-view column files: the personal one in the site's cache folder
// and the site-wide shared one in the site's "_notes" folder.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "SiteFTP/definitions/files/column_records.h"
#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/files/site_markup_scanner.h"
#include "SiteFTP/definitions/files/whole_file.h"
#include "SiteFTP/definitions/files/xml_copies.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr char16_t kPersonalColumnFile[] = u"tlSiteColumnsMe.xml";
constexpr char16_t kSharedColumnFileName[] = u"tlSiteColumnsAll.xml";
constexpr int kColumnNameStoredText = 7321;
constexpr int kColumnFileUnwritableText = 7278;
constexpr int kSharedColumnsNotFetchedText = 7280;

// A missing attribute counts as false.
bool IsTrue(const CString* value) { return value && value->CompareNoCase(u"true") == 0; }

// Note, Align, Shown and the widths of a column tag.
void ReadColumnValues(const SiteMarkupTag& tag, FileViewColumn& column) {
  // Goes through SetNote so that the text function follows the note; without the attribute the
  // function chosen from the name stays.
  if (const CString* note = tag.Attribute(u"note")) column.SetNote(*note);
  const CString* align = tag.Attribute(u"align");
  // A missing or unknown value means left.
  column.align = align && align->CompareNoCase(u"right") == 0    ? 1
                 : align && align->CompareNoCase(u"center") == 0 ? 2
                                                                 : 0;
  const CString* show = tag.Attribute(u"show");
  // Only an explicit "false" hides a column, whereas builtin needs an explicit "true".
  column.shown = !(show && show->CompareNoCase(u"false") == 0);
  column.builtIn = IsTrue(tag.Attribute(u"builtin"));
  const CString* local = tag.Attribute(u"localwidth");
  const CString* remote = tag.Attribute(u"remotewidth");
  column.localWidth = local ? DecimalValue(*local) : 50;
  column.remoteWidth = remote ? DecimalValue(*remote) : 50;
}

// The reference points into the site's vector and holds only until the next column is appended.
// The constructor may have translated the name, so it can differ from the one passed in.
FileViewColumn& AppendColumn(CSiteInfo& site, const CString& name) {
  FileViewColumn column(name, CString());
  // Columns of the files carry no key.
  column.key.Empty();
  column.index = static_cast<int>(site.m_FileViewColumns.size());
  site.m_FileViewColumns.push_back(std::move(column));
  return site.m_FileViewColumns.back();
}

// Takes the personal file's columns in file order. Whether the file is accepted at all is decided
// by its first named column, and LoadColumnLists reads the outcome from noneAccepted.
class PersonalColumnScanner final : public SiteMarkupScanner {
 public:
  explicit PersonalColumnScanner(CSiteInfo& site) : site_(site) {}
  // No column of the file was taken: the file was missing or foreign.
  bool noneAccepted = true;

 private:
  bool VisitEmptyTag(const SiteMarkupTag& tag) override {
    if (!tag.NameIs(u"column")) return true;
    const CString* name = tag.Attribute(u"name");
    if (!name) return true;
    // Checked until the first column is taken. Both the shown and the stored text of the name
    // column are accepted; an empty name is refused first, since it would equal a missing text.
    if (noneAccepted) {
      // A file that does not start with the name column is not a column
      // list of this program.
      if (name->IsEmpty() ||
          (*name != LookupNumberedString(kColumnNameText) && *name != LookupNumberedString(kColumnNameStoredText)))
        return false;
      noneAccepted = false;
    }
    AppendPersonalColumn(site_, tag);
    return true;
  }
  bool VisitElement(const SiteMarkupTag&, bool) override { return true; }

  CSiteInfo& site_;
};

// Merges the shared file into columns already loaded, so the personal file must be read first. A
// name already present is only marked as shared and keeps its personal widths and alignment; a new
// name is appended with the values of its tag.
class SharedColumnScanner final : public SiteMarkupScanner {
 public:
  explicit SharedColumnScanner(CSiteInfo& site) : site_(site) {}

 private:
  bool VisitEmptyTag(const SiteMarkupTag& tag) override {
    if (!tag.NameIs(u"column")) return true;
    const CString* name = tag.Attribute(u"name");
    if (!name) return true;
    for (FileViewColumn& column : site_.m_FileViewColumns) {
      if (column.name == *name) {
        column.shared = true;
        return true;
      }
    }
    // Taken before the append, so that before - 1 below is the column that used to be last.
    const size_t before = site_.m_FileViewColumns.size();
    FileViewColumn& column = AppendColumn(site_, *name);
    ReadColumnValues(tag, column);
    column.shared = true;
    if (column.shown && before > 0) {
      // A column that filled the rest of the view gets room for the new one.
      FileViewColumn& last = site_.m_FileViewColumns[before - 1];
      // A local width of -1 marks the filling column, and both widths are reset on it: -1 and 120
      // become 50 and 50. The reference is taken after the append, which may have moved the
      // vector's elements.
      if (last.localWidth == -1) {
        last.localWidth = 50;
        last.remoteWidth = 50;
      }
    }
    return true;
  }
  bool VisitElement(const SiteMarkupTag&, bool) override { return true; }

  CSiteInfo& site_;
};

// Empty when the site has no cache folder; LoadColumnLists then skips the personal file.
CString PersonalColumnFilePath(const CSiteInfo& site) {
  CString folder;
  if (!site.GetSiteCacheFolder(&folder)) return CString();
  return folder + kPersonalColumnFile;
}

}  // namespace

// Reads the leading number and ignores the rest: "12px" gives 12, "abc" or an empty text 0. A sign
// is kept, so the filling width "-1" survives being saved and loaded.
int DecimalValue(const CString& text) {
  return static_cast<int>(std::strtol(pl::ToUtf8(text.View()).c_str(), nullptr, 10));
}

void AppendPersonalColumn(CSiteInfo& site, const SiteMarkupTag& tag) {
  const CString* name = tag.Attribute(u"name");
  if (!name) return;
  FileViewColumn& column = AppendColumn(site, *name);
  ReadColumnValues(tag, column);
  // The share mark is kept as an index and not in column.shared, which only the shared file sets.
  // LoadColumnLists compares the two to find columns that are no longer shared.
  if (IsTrue(tag.Attribute(u"share"))) site.m_VisibleColumns.push_back(site.m_FileViewColumns.size() - 1);
}

// Each part is optional, and null skips it. The local folder is joined without a separator, so
// m_LocalDirectory has to end with one; m_pRemoteAccess must be set when the remote folder is
// asked for.
void CSiteInfo::GetSharedColumnFileParts(CString* localFolder, CString* remoteFolder, CString* localName,
                                         CString* remoteName, CString* fileName) const {
  if (localFolder) *localFolder = m_LocalDirectory + u"_notes\\";
  if (remoteFolder) {
    CString folder = m_pRemoteAccess->m_RemoteDirectory;
    // An empty remote folder gives "_notes/" with no leading slash, while "site" gives
    // "site/_notes/".
    if (!folder.IsEmpty() && folder.Right(1) != u"/") folder += u"/";
    *remoteFolder = folder + u"_notes/";
  }
  if (localName) *localName = u"_notes\\";
  if (remoteName) *remoteName = u"_notes/";
  if (fileName) *fileName = kSharedColumnFileName;
}

// Rebuilds both lists from disk, dropping what was in memory: first the personal file or the
// built-in columns, then the shared file on top. The indexes in m_VisibleColumns point into
// m_FileViewColumns, so the two must change together.
void CSiteInfo::LoadColumnLists() {
  m_VisibleColumns.clear();
  m_FileViewColumns.clear();

  PersonalColumnScanner personal(*this);
  CString text;
  const CString personalPath = PersonalColumnFilePath(*this);
  if (!personalPath.IsEmpty() && ReadUtf8TextFile(personalPath, text)) personal.Scan(text.View());
  // Still true for a missing file, for one without named columns and for one whose first column
  // was refused.
  if (personal.noneAccepted) {
    // Whatever a refused file added before its first column goes too.
    m_FileViewColumns.clear();
    m_VisibleColumns.clear();
    // An installed service replaces the default columns entirely.
    if (auto add = GetSiteDefinitionServices().addBuiltInColumns) {
      add(*this);
    } else {
      AddBuiltInFileViewColumns(m_FileViewColumns);
    }
  }

  CString sharedPath;
  GetSharedColumnFilePaths(&sharedPath, nullptr);
  text.Empty();
  // Without a shared file nothing is compared, and the personal columns stay as they were read.
  if (!ReadUtf8TextFile(sharedPath, text)) return;
  SharedColumnScanner shared(*this);
  shared.Scan(text.View());
  // Personal columns marked shared that the shared file no longer lists.
  std::vector<size_t> dropped;
  for (size_t index : m_VisibleColumns) {
    if (index < m_FileViewColumns.size() && !m_FileViewColumns[index].shared) dropped.push_back(index);
  }
  // Erasing from the highest index down keeps the remaining indexes valid: with 1 and 3 dropped,
  // erasing 1 first would move column 3 to position 2.
  std::sort(dropped.rbegin(), dropped.rend());
  for (size_t index : dropped) m_FileViewColumns.erase(m_FileViewColumns.begin() + static_cast<long>(index));
  std::vector<size_t> kept;
  // Each surviving index moves down by the number of dropped ones below it: marks 0, 1, 3, 4 with
  // 1 and 3 dropped become 0 and 2, since 4 has two gone before it.
  for (size_t index : m_VisibleColumns) {
    if (std::find(dropped.begin(), dropped.end(), index) != dropped.end()) continue;
    kept.push_back(index - static_cast<size_t>(std::count_if(dropped.begin(), dropped.end(),
                                                             [index](size_t gone) { return gone < index; })));
  }
  m_VisibleColumns = std::move(kept);
}

// With wrap the texts are whole files with a columnlist element around them; without it they are
// bare entries to be placed inside the site definition.
void CSiteInfo::BuildColumnLists(CString& personal, CString& shared, bool& hasShared, bool wrap) const {
  personal.Empty();
  if (wrap) personal = u"<columnlist>\n\r";
  shared = personal;
  hasShared = false;
  for (const FileViewColumn& column : m_FileViewColumns) {
    // Names and notes come from users and files, so they are escaped before they go into quoted
    // attributes.
    const CString name = XMLEscapedCopy(column.name);
    const CString note = XMLEscapedCopy(column.note);
    // A shared entry carries only name and note; widths, alignment and visibility remain personal.
    // hasShared is needed because with wrap the shared text is not empty even without entries.
    if (m_ShareColumns && column.shared) {
      shared += u"    <column name=\"" + name + u"\" note=\"" + note + u"\" />\r\n";
      hasShared = true;
    }
    // The personal file's entries stand at the line start; the site
    // definition file indents them.
    if (!wrap) personal += u"    ";
    personal += u"<column name=\"" + name + u"\"";
    if (!note.IsEmpty()) personal += u" note=\"" + note + u"\"";
    personal += u" align=\"";
    personal += column.align == 1 ? u"right" : column.align == 2 ? u"center" : u"left";
    personal += u"\" show=\"";
    personal += column.shown ? u"TRUE" : u"FALSE";
    personal += u"\" share=\"";
    personal += column.shared ? u"TRUE" : u"FALSE";
    personal += u"\" builtin=\"";
    personal += column.builtIn ? u"TRUE" : u"FALSE";
    personal += pl::Format(u"\" localwidth=\"%d\" remotewidth=\"%d\" />", column.localWidth, column.remoteWidth);
    personal += wrap ? u"\n\r" : u"\r\n";
  }
  if (wrap) {
    personal += u"</columnlist>";
    shared += u"</columnlist>";
  }
}

bool CSiteInfo::SaveColumnLists() const {
  // Without a configuration folder this fails quietly; a failed write is reported to the user.
  if (GetSiteConfigurationFolder().IsEmpty()) return false;
  CString personal, shared;
  bool hasShared = false;
  BuildColumnLists(personal, shared, hasShared, true);
  const CString path = PersonalColumnFilePath(*this);
  if (WriteWholeFile(path, pl::ToUtf8(personal))) return true;
  ReportUnwritableFile(path);
  AfxMessageBox(LookupNumberedString(kColumnFileUnwritableText), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void CSiteInfo::RefreshSharedColumns() {
  CString localFolder, remoteFolder, fileName;
  GetSharedColumnFileParts(&localFolder, &remoteFolder, nullptr, nullptr, &fileName);
  std::string native;
  // The local folder is made ready before the fetch, which is to put the file there. Errors are
  // ignored, because the permission change also fails when the folder does not exist yet.
  if (pl::ToNative(localFolder.View(), pl::PathLookup::kCreate, native) == 0) {
    std::error_code ignored;
    std::filesystem::permissions(native, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::create_directories(native, ignored);
  }
  const auto fetch = GetSiteDefinitionServices().fetchSharedColumnFile;
  const SharedColumnFetch result =
      fetch ? fetch(*this, remoteFolder + fileName, localFolder) : SharedColumnFetch::kNotConnected;
  if (result == SharedColumnFetch::kNotConnected) return;
  if (result == SharedColumnFetch::kFailed) {
    AfxMessageBox(LookupNumberedString(kSharedColumnsNotFetchedText), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Reached only after a fetch that did not fail, so a failure keeps the lists in memory as they
  // are.
  LoadColumnLists();
}
