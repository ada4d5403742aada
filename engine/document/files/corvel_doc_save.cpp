// Saving a page document: the document's own save work around the
// framework's save, the page written through a mirror file, the text in the
// page's encoding, and the path and modified-flag bookkeeping.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "engine/css/sheets/style_folder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_file.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/document/files/corvel_doc_save_time.h"
#include "engine/document/files/page_save_changes.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/writer/html_output.h"
#include "engine/model/documents/model_services.h"
#include "foundation/config/config_file.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/files/corvel_stream.h"
#include "foundation/files/file_names.h"
#include "foundation/files/line_ends.h"
#include "foundation/files/orvn_file.h"
#include "foundation/files/tl_file.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/base/objects/archive.h"
#include "platform/fs/file_status.h"
#include "platform/reg/profile.h"
#include "platform/text/code_page_converter.h"
#include "platform/win/system/message_box.h"

namespace {

// The opcode under which a copy is written when no edit is open.
constexpr int kSaveCopyOpcode = 27;

constexpr char16_t kEncodingWarningKey[] = u"fileSave/encodingWarning/text";
// The extension of library items and the folder that holds a site's
// templates.
constexpr char16_t kLibraryItemExtension[] = u".lbi";
constexpr char16_t kTemplatesFolderMarker[] = u"/TEMPLATES/";

int LastSeparator(const CString& path) { return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')); }

// "_notes/<name>.qno" beside the file.
bool HasDesignNotesFile(const CString& path) {
  const int slash = LastSeparator(path);
  const CString separator = slash >= 0 ? path.Mid(slash, 1) : CString(u"/");
  return FileExists(path.Left(slash + 1) + u"_notes" + separator + path.Mid(slash + 1) + u".qno");
}

bool IsExistingFile(LPCTSTR path) {
  CFileStatus status;
  return path && *path && CFile::GetStatus(path, status) && !(status.m_attribute & CFile::directory);
}

}  // namespace

bool CorvelDoc::WriteSource(CString& out, bool untranslated) {
  out.Empty();
  const long long expected = sourceLength_ + sourceLength_ / 16LL;
  CorvelStreamCString stream(codePage_, static_cast<int>(std::clamp<long long>(expected, 4096, INT_MAX - 1)));
  stream.Attach(&out);
  RunRange all;
  all.Set(root_, kOffsetInsideStart, root_, kOffsetInsideEnd, 2);
  // The page keeps the line ends it was written with: one style through the
  // writer, mixed ones line by line after it.
  const int pageStyle = lineBreakMode_ ? lineBreakMode_ : kLineEndLF;
  const pl::Profile noPreferences;
  SourceFormatProfile profile(noPreferences);
  profile.SetLineBreakOverride(lineEnds_.IsMixed() ? kLineEndLF : pageStyle);
  writingEncoder_.SetCodePage(codePage_);
  // The save mode decides the output (SaveCopyAs asks for another one).
  // Only style sheets and plain text keep their characters raw: a page that
  // merely lacks a DOCTYPE still needs its "&lt;" written as such.
  HTMLOutput writer(&profile, nullptr, &writingEncoder_, &docTypeInfo_, saveMode_, saveMode_ == kWriteModeNormalized,
                    0);
  CString extension;
  GetDefaultExtension(extension);
  // A page without a type of its own (an untitled one) is markup.
  DWORD parseFlags = 0;
  if (!extension.IsEmpty()) GetParseFlagsForFile(parseFlags, CString(u"x") + extension);
  int options = parseFlags & (kParsePlainText | kParseStyleSheet) ? kWriteSourceOnly : 0;
  if (untranslated) options |= kWriteUntranslated;
  const bool written = writer.Write(all, &stream, options);
  stream.Detach();
  if (written) lineEnds_.Apply(out, pageStyle);
  if (written) sourceLength_ = out.GetLength();
  return written;
}

void CorvelDoc::StorePage(CArchive& ar) {
  CString source;
  if (!WriteSource(source, true)) AfxThrowArchiveException(CArchiveException::genericException);
  WriteDocumentText(source, ar);
}

void CorvelDoc::WriteDocumentText(const CString& text, CArchive& archive) {
  const int codePage = codePage_;
  const CString* output = &text;
  CString normalized;
  std::string bytes;
  if (IsUnicodeCodePage(codePage)) {
    if (hasBOM_) {
      BYTE mark[8];
      const int length = MakeBOMBytes(mark, sizeof mark, codePage);
      if (length > 0) bytes.assign(reinterpret_cast<const char*>(mark), static_cast<size_t>(length));
    }
    if (normalizationForm_ > 1) {
      normalized = text;
      NormalizeUnicodeText(normalizationForm_, normalized);
      output = &normalized;
    }
  }
  pl::CodePageConverter converter(static_cast<UINT>(codePage));
  if (!converter) AfxThrowArchiveException(CArchiveException::genericException);
  // The whole page is encoded before a byte is written: a page whose
  // characters would change is not written without the user's word.
  char buffer[8192];
  std::u16string_view rest = output->View();
  bytes.reserve(bytes.size() + rest.size() + rest.size() / 8 + trailingBytes_.size());
  bool lost = false;
  for (;;) {
    const auto progress = converter.Encode(rest, buffer, sizeof buffer, true);
    lost = lost || progress.substituted;
    bytes.append(buffer, progress.written);
    rest.remove_prefix(progress.read);
    if (!progress.full) break;
  }
  // An incomplete last unit belongs to the code page the file was read in.
  if (codePage == trailingBytesCodePage_) bytes.append(trailingBytes_);
  if ((lost || bytesChangeOnSave_) && !ConfirmChangingBytes(output->View(), codePage, lost, bytes)) {
    loadError_ = u"not saved, as characters of the page would have changed";
    AfxThrowArchiveException(CArchiveException::genericException);
  }
  // A text file (the configuration copy) would encode what it is given a
  // second time: it takes the encoded bytes as they are.
  if (COrvnFile* textFile = archive.GetFile<COrvnFile>()) {
    archive.Flush();
    textFile->WriteRaw(bytes.data(), static_cast<UINT>(bytes.size()));
    return;
  }
  archive.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

bool CorvelDoc::ConfirmChangingBytes(std::u16string_view text, int codePage, bool lost, std::string_view written) {
  CString warning;
  GetLocalizedString(warning, kEncodingWarningKey);
  const CString changes =
      DescribeSaveChanges(text, codePage, lost, bytesChangeOnSave_ ? changedBytes_ : PageByteChanges(), written);
  if (!changes.IsEmpty()) {
    warning += u"\n\n";
    warning += changes;
  }
  return AfxMessageBox(warning, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDOK;
}

CFile* CorvelDoc::GetFile(LPCTSTR name, UINT openFlags, CFileException* error) {
  // A configuration document is written into the user's copy of its file.
  if (configurationDocument_) {
    auto file = std::make_unique<ConfigFile>();
    if (!file->Open(name, openFlags, error)) return nullptr;
    return file.release();
  }
  auto file = std::make_unique<CorvelMirrorFile>();
  if (!file->Open(name, openFlags, error)) return nullptr;
  return file.release();
}

BOOL CorvelDoc::SaveDocumentDirect(LPCTSTR path) {
  m_strLastError.Empty();
  CFileException error;
  std::unique_ptr<CFile> file(GetFile(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error));
  if (!file) {
    ReportSaveLoadException(path, &error, TRUE);
    return FALSE;
  }
  try {
    CArchive archive(file.get(), CArchive::store | CArchive::bNoFlushOnDelete);
    Serialize(archive);
    archive.Close();
    file->Close();
  } catch (CException* e) {
    file->Abort();
    ReportSaveLoadException(path, e, TRUE);
    e->Delete();
    return FALSE;
  } catch (...) {
    file->Abort();
    ReportSaveLoadException(path, nullptr, TRUE);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  if (GetPathName() == path) {
    RefreshFileStamp();
    // The page's file now holds what its text says.
    bytesChangeOnSave_ = false;
    changedBytes_ = PageByteChanges();
  }
  return TRUE;
}

BOOL CorvelDoc::OnSaveDocument(LPCTSTR lpszPathName) { return SaveToFile(lpszPathName, FALSE); }

BOOL CorvelDoc::SaveToFile(LPCTSTR path, BOOL skipChecks) {
  const BOOL wasModified = IsModified();
  if (saving_) return TRUE;
  if (!skipChecks) {
    const auto offer = GetDocumentSaveServices().offerDependentCopies;
    if (offer && !offer(this, CString(path))) return FALSE;
  }
  saving_ = true;
  OnSaving(1);
  RunBeforeSaveHook();
  FixLinksForSave(CString(path));
  const auto rewriteIncludes = GetDocumentSaveServices().rewriteIncludeFilePaths;
  if (refersToConfigurationIncludes_ && rewriteIncludes) rewriteIncludes(this, CString(path));

  const CString oldPath = GetPathName();
  const bool wasUntitled = oldPath.IsEmpty();
  const bool prepared = PrepareSingleLineParagraphsForWriting();
  const bool existed = IsExistingFile(path);
  const BOOL saved = SaveDocumentDirect(path);
  // The written form goes again whether or not the write succeeded: the
  // page is edited as it was, and its history does not hold the change.
  if (prepared) {
    RollBackSingleLineParagraphs();
    SetModifiedFlag(saved ? FALSE : wasModified);
  }
  if (saved) {
    // What was validated is not what is now on disk.
    validationWord_ = 0;
    if (ClearsHistoryOnSave()) {
      history_.Clear();
    } else {
      history_.MarkSavePoint();
    }
    ReloadAfterTypeChange(CString(path));
    DocumentSaveServices& services = GetDocumentSaveServices();
    const CString savedPath(path);
    const bool temporary = services.isTemporaryFile && services.isTemporaryFile(savedPath);
    if (!temporary && !skipChecks) {
      SaveSiteSettings site;
      const bool transfer = services.findSiteByLocalPath && services.findSiteByLocalPath(savedPath, site) &&
                            site.transferOnSave && !(services.transfersSuppressed && services.transfersSuppressed());
      if (transfer) {
        RefreshFileStamp();
        const bool designNotes = site.designNotes && HasDesignNotesFile(savedPath);
        if (services.transferDocument && services.transferDocument(savedPath, designNotes) != 0) {
          SetModifiedFlag(TRUE);
          RefreshFileStamp();
          OnSaving(0);
          saving_ = false;
          return FALSE;
        }
      }
      if (services.documentSaved) {
        services.documentSaved(this, oldPath, savedPath, wasModified != FALSE, existed);
      } else {
        RunAfterSaveHook(this, savedPath);
      }
    }
    if (wasUntitled) {
      OnNewLocation(1);
      RunTranslators(TRUE, FALSE, false);
    }
    RereadSavedStyleSheet(savedPath);
  }
  OnSaving(0);
  saving_ = false;
  return saved;
}

bool CorvelDoc::PrepareSingleLineParagraphsForWriting() {
  auto prepare = GetDocumentSaveServices().prepareSingleLineParagraphsForWriting;
  if (!prepare || !ServiceUsesCssForSingleLineParagraphs()) return false;
  RunRange selection;
  GetSelection(&selection);
  if (FAILED(BeginEdit(selection, EditDescriptor(kSaveCopyOpcode)))) return false;
  if (FAILED(BeginRangeEdit(WholeRoot()))) {
    RollBackEdit();
    return false;
  }
  prepare(this);
  return true;
}

void CorvelDoc::RollBackSingleLineParagraphs() {
  RunRange caret;
  caret.Set(root_, kOffsetInsideStart, root_, kOffsetInsideStart, 1);
  CommitRangeEdit(caret, 0, 0);
  RollBackEdit();
}

// Pages that link a saved style sheet see what was saved.
void CorvelDoc::RereadSavedStyleSheet(const CString& path) {
  CString extension;
  GetDefaultExtension(extension);
  DWORD flags = 0;
  GetParseFlagsForFile(flags, CString(u"x") + extension);
  if (!(flags & kParseStyleSheet)) return;
  std::shared_ptr<StyleFolder> folder = StyleFolder::FindSharedFolder(path);
  if (!folder) return;
  try {
    folder->Reload();
  } catch (const StyleFolder::Exception&) {
    // The pages keep the sheet they had; the file itself is saved.
  }
}

// Saved under a name another reader parses (an HTML page saved as .css), the
// document becomes what its file now is.
void CorvelDoc::ReloadAfterTypeChange(const CString& path) {
  // A copy saved elsewhere leaves the document what it was.
  if (editDepth_ > 0 || innerOpcode_ == kSaveCopyOpcode) return;
  CString extension;
  GetDefaultExtension(extension);
  DWORD oldFlags = 0, newFlags = 0;
  GetParseFlagsForFile(oldFlags, CString(u"x") + extension);
  GetParseFlagsForFile(newFlags, path);
  if (oldFlags == newFlags) return;
  const CString oldPath = m_strPathName;
  m_strPathName = path;
  HoldHistory();
  ReloadDocument();
  ReleaseHistory();
  m_strPathName = oldPath;
}

HRESULT CorvelDoc::SaveCopyAs(LPCTSTR path, int mode, BOOL noScripts, BOOL skipChecks) {
  const BOOL wasModified = IsModified();
  const bool pushOpcode = editDepth_ == 0;
  if (pushOpcode) {
    opcodeStack_.push_back(innerOpcode_);
    innerOpcode_ = kSaveCopyOpcode;
  }
  const int oldMode = saveMode_;
  saveMode_ = mode;
  DocumentSaveServices& services = GetDocumentSaveServices();
  const bool suppressScripts = noScripts && services.setScriptsSuppressed;
  const bool wereSuppressed = services.scriptsSuppressed && services.scriptsSuppressed();
  if (suppressScripts) services.setScriptsSuppressed(true);
  const BOOL saved = SaveToFile(path, skipChecks);
  if (suppressScripts) services.setScriptsSuppressed(wereSuppressed);
  saveMode_ = oldMode;
  if (pushOpcode) {
    innerOpcode_ = opcodeStack_.back();
    opcodeStack_.pop_back();
  }
  if (wasModified) {
    // The page's own file still lacks the changes: no undo may take the
    // document for saved.
    history_.ClearSavePoint();
    SetModifiedFlag(TRUE);
  }
  return saved ? S_OK : E_FAIL;
}

BOOL CorvelDoc::DoFileSave() {
  const SaveTrackerScope tracker;
  const CString oldPath = GetPathName();
  // An untitled page is given its name through Save As.
  if (oldPath.IsEmpty() ? !DoSave(nullptr, TRUE) : !OnSaveDocument(oldPath)) return FALSE;
  ReloadOtherCopies();
  DocumentSaveServices& services = GetDocumentSaveServices();
  const CString& path = GetPathName();
  if (path != oldPath) {
    if (services.broadcastSaveAsEvent) services.broadcastSaveAsEvent(path, oldPath, 3);
  } else if (services.broadcastFileEvent) {
    services.broadcastFileEvent(path, GetTitle(), 3);
  }
  return TRUE;
}

BOOL CorvelDoc::SaveNow(BOOL silent) {
  const BOOL wasModified = IsModified();
  const CString oldFolder = GetPathFolder(GetPathName());
  const BOOL saved = DoFileSave();
  if (!silent && saved && !wasModified && IsModified()) SetModifiedFlag(FALSE);
  // Layer positions depend on where the page lives (the styles followed
  // the new name).
  if (saved && GetPathFolder(GetPathName()) != oldFolder) ReEvaluateLayerTags(WholeRoot(), false);
  if (saved && CorrectZeroSecondFileTime(GetPathName())) RefreshFileStamp();
  return saved;
}

void CorvelDoc::SetModifiedFlag(BOOL modified) {
  if (settingModified_) return;
  settingModified_ = true;
  CDocument::SetModifiedFlag(modified);
  settingModified_ = false;
}

int CorvelDoc::DocumentKindOfPath(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  if (dot > LastSeparator(path) && path.Mid(dot).CompareNoCase(kLibraryItemExtension) == 0) return 1;
  CString upper = path;
  upper.MakeUpper();
  upper.Replace(u'\\', u'/');
  if (upper.Find(kTemplatesFolderMarker) >= 0 && upper.Find(u".QNO") < 0) return 2;
  return 0;
}

void CorvelDoc::ClearPathAndType() {
  m_strPathName.Empty();
  fileStamp_ = PageFileStamp();
  baseURL_.Empty();
  documentURL_.Empty();
  siteRootURL_.Empty();
  documentKind_ = 0;
}

bool CorvelDoc::IsSourceOnlyDocument() {
  CString extension;
  GetDefaultExtension(extension);
  DWORD flags = 0;
  GetParseFlagsForFile(flags, CString(u"x") + extension);
  if (flags & (kParsePlainText | kParseStyleSheet)) return true;
  return docTypeInfo_.kind == -1 || docTypeInfo_.kind == kDocTypeKindXml;
}

void CorvelDoc::RunBeforeSaveHook() {
  DocumentSaveServices& services = GetDocumentSaveServices();
  if (docTypeInfo_.kind == -1 || (services.scriptsSuppressed && services.scriptsSuppressed())) return;
  if (dynamic_cast<TempCorvelDoc*>(this)) return;
  if (!services.scriptFunctionExists || !services.scriptFunctionExists(u"_BeforeSave")) return;
  if (services.callScriptFunction) services.callScriptFunction(this, u"_BeforeSave");
}

void CorvelDoc::RunAfterSaveHook(CorvelDoc* document, const CString& path) {
  DocumentSaveServices& services = GetDocumentSaveServices();
  if (!document || document->docTypeInfo_.kind == -1 || (services.scriptsSuppressed && services.scriptsSuppressed()))
    return;
  if (dynamic_cast<TempCorvelDoc*>(document)) return;
  if (!services.scriptFunctionExists || !services.scriptFunctionExists(u"_AfterSave")) return;
  const BOOL wasModified = document->IsModified();
  const CString oldPath = document->GetPathName();
  // The hook sees the document under the name it was saved as.
  if (path != oldPath) document->SetPathName(path, FALSE);
  if (services.callScriptFunction) services.callScriptFunction(document, u"_AfterSave");
  if (path != oldPath && !oldPath.IsEmpty() && FileExists(oldPath)) document->SetPathName(oldPath, TRUE);
  if (!wasModified) document->SetModifiedFlag(FALSE);
}
