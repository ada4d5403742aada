/*
 * Turns the entries of the New Document dialog into pages. A blank type goes through
 * CreateNewDocumentOfType, a site template through the application's NewFromTemplate, and a sample
 * branches on the type value of its element: a copy or templated page, a stylesheet copy, a blank
 * page plus a command, or a command alone. Previews and descriptions are read from the type or
 * element when asked for. Items only borrow those pointers, so the types and elements must outlive
 * them.
 */
#include "templates/newdocs/new_doc_items.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_links.h"
#include "platform/fs/file.h"
#include "script/commands/command_map.h"
#include "script/commands/run_js_command.h"
#include "shell/app/corvel_app.h"
#include "templates/files/template_files.h"
#include "templates/newdocs/new_doc_creation.h"
#include "templates/newdocs/new_doc_encoding.h"
#include "templates/newdocs/sample_elements.h"
#include "templates/newdocs/sample_sources.h"

namespace {

constexpr int kTemplateExtensionText = 10472;

// An empty path, a missing file and a folder all count as no sample.
bool SampleFileExists(const CString& path) {
  CFileStatus status;
  return !path.IsEmpty() && CFile::GetStatus(path, status) && (status.m_attribute & CFile::directory) == 0;
}

// The folder of a path, as a file URL ending in "/".
CString FolderURLOf(const CString& path) {
  // Keeps the last backslash, so links resolve inside the folder: "C:\s\a.htm" becomes "C:\s\"
  // before the conversion to a URL.
  CString url;
  PathToFileURL(path.Left(path.ReverseFind(u'\\') + 1).GetString(), url);
  return url;
}

// A link of a sample resolved against a folder URL, as a local path.
CString ResolvedSamplePath(const CString& folderURL, const CString& link) {
  CString absolute;
  // A link that does not resolve gives an empty path, which GetPreviewImage passes on as no
  // picture.
  if (MakeAbsoluteURL(folderURL.GetString(), nullptr, link.GetString(), absolute) != kResolved) return CString();
  CString path;
  FileURLToPath(absolute.GetString(), path);
  return path;
}

}  // namespace

// The type is read at once, so it must not be null; its displayNumber serves as the picture.
NDDBlankDocItem::NDDBlankDocItem(BlankDocumentProfile* type) : NDDItem(type->title, type->displayNumber), type_(type) {}

void NDDBlankDocItem::GetDescription(CString& text) const { text = type_->description; }

bool NDDBlankDocItem::Create(bool, bool second) {
  return CreateNewDocumentOfType(type_->id, UseNewFileCommand(), second);
}

CString SiteTemplateItemName(const CString& fileName) {
  CString lower = fileName;
  lower.MakeLower();
  const int cut = lower.Find(LookupNumberedString(kTemplateExtensionText));
  // The first occurrence of the extension text cuts the name, so whatever follows it is dropped
  // too.
  return cut > 0 ? lower.Left(cut) : lower;
}

// Without a backslash ReverseFind gives -1, so Mid starts at 0 and the whole path becomes the
// name.
NDDSiteTemplateItem::NDDSiteTemplateItem(const CString& path)
    : NDDItem(SiteTemplateItemName(path.Mid(path.ReverseFind(u'\\') + 1)), kBlankOrTemplatePicture), path_(path) {}

bool NDDSiteTemplateItem::Create(bool first, bool) {
  CorvelApp* app = GetCorvelApp();
  return app && app->NewFromTemplate(path_, first ? 1 : 0) != 0;
}

// The preview link is relative to the sample's own folder, not to the configuration folder as the
// command is.
void NDDExternalItem::GetPreviewImage(CString& path) const {
  path.Empty();
  if (!element_ || !SampleFileExists(element_->Path()) || !element_->HasValue(sample_keys::kType)) return;
  bool present = false;
  const CString preview = element_->GetValue(sample_keys::kPreview, &present);
  if (present) path = ResolvedSamplePath(FolderURLOf(element_->Path()), preview);
}

void NDDExternalItem::GetPreviewDocument(CString& path) const {
  path.Empty();
  if (!element_ || !SampleFileExists(element_->Path())) return;
  const CString type = element_->GetValue(sample_keys::kType);
  // Frameset and command samples leave the path empty; their own file is something
  // RunSampleCommand may run, not a page to show.
  if (type == u"stationery" || type == u"css") path = element_->Path();
}

void NDDExternalItem::GetDescription(CString& text) const {
  text = element_ ? element_->GetValue(sample_keys::kDescription) : CString();
}

bool NDDExternalItem::Create(bool first, bool) {
  // Checked again at this point because the file can have gone since the list was filled.
  if (!element_ || !SampleFileExists(element_->Path())) return false;
  bool present = false;
  const CString type = element_->GetValue(sample_keys::kType, &present);
  if (!present) return false;
  if (type == u"stationery") {
    bool made = false;
    if (first) {
      made = element_->CreateDocumentFromFile();
    } else if (CorvelApp* app = GetCorvelApp()) {
      made = app->NewFromTemplate(element_->Path(), 0) != 0;
      CorvelDoc* page = made ? app->GetActiveDocument(TRUE) : nullptr;
      if (page) {
        // NewFromTemplate is given only the path, so the page still needs the default encoding and
        // a record of the sample it came from. The copying branch above does neither here.
        SetNewDocumentEncoding(page, nullptr, false);
        SetSourceSamplePath(*page, element_->Path());
      }
    }
    // Passing false means that a sample naming no command runs nothing, and the result is ignored:
    // the page counts as made even if its command fails.
    if (made) RunSampleCommand(false);
    return made;
  }
  if (type == u"css") return element_->CreateDocumentFromFile();
  if (type == u"frameset") {
    // The blank page has to exist before the command runs. If the command then fails, the answer
    // is false although the page was opened.
    return CreateNewDocumentOfType(u"HTML", UseNewFileCommand(), false) && RunSampleCommand(true);
  }
  if (type == u"command") return RunSampleCommand(true);
  return false;
}

// Finds the command file, reduces it to a bare name and runs the command of that name. True only
// when the run itself answers 1.
bool NDDExternalItem::RunSampleCommand(bool useTheFile) const {
  if (!element_) return false;
  bool present = false;
  const CString command = element_->GetValue(sample_keys::kCommand, &present);
  CString file;
  if (present) {
    CString configURL;
    PathToFileURL(GetAppConfigurationFolder().GetString(), configURL);
    CString absolute;
    // If a named command does not resolve, file stays empty and the method answers false; the
    // sample's own file is no fallback, even with useTheFile.
    if (MakeAbsoluteURL(configURL.GetString(), configURL.GetString(), command.GetString(), absolute) == kResolved)
      URLToPath(absolute.GetString(), file);
  } else if (useTheFile) {
    file = element_->Path();
  }
  // Either separator may come last, so the later one counts. With neither, both searches give -1
  // and the whole text is the name.
  const int slash = std::max(file.ReverseFind(u'\\'), file.ReverseFind(u'/'));
  CString name = file.Mid(slash + 1);
  if (name.IsEmpty()) return false;
  // Only the last extension goes, so "add.table.htm" gives "add.table"; a name that begins with
  // its only dot is kept whole.
  if (const int dot = name.ReverseFind(u'.'); dot > 0) name = name.Left(dot);
  // A command that was already loaded is run and left loaded. One registered just for this run is
  // unloaded again below, after its result has been kept.
  if (CorvelDoc* known = FindJSCommand(name)) return RunJSCommand(known, nullptr, 0, nullptr) == 1;
  RegisterCommandFile(file);
  CorvelDoc* registered = FindJSCommand(name);
  // Whether the registration worked shows only in this second lookup.
  if (!registered) return false;
  const int result = RunJSCommand(registered, nullptr, 0, nullptr);
  UnloadJSCommand(name);
  return result == 1;
}

std::unique_ptr<NDDItem> MakeSampleItem(const NDDExternalElement* element) {
  if (!element) return nullptr;
  bool hasType = false;
  bool hasName = false;
  const CString type = element->GetValue(sample_keys::kType, &hasType);
  const CString name = element->GetValue(sample_keys::kName, &hasName);
  if (!hasType || !hasName) return nullptr;
  // Lets through just the four types that NDDExternalItem::Create handles; a new type has to be
  // added in both places.
  if (type != u"stationery" && type != u"command" && type != u"frameset" && type != u"css") return nullptr;
  CString lower = element->Path();
  lower.MakeLower();
  return std::make_unique<NDDExternalItem>(name, element, IsTemplateFile(lower));
}
