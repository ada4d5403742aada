/*
 * Holds the converters and settings of the configuration and picks the converter for an element.
 * Both are read on the first request that needs them: the settings decide whether the feature is
 * on, and if so the converter files are opened. The list also listens to the selection and
 * attaches itself to the document the selection is in, leaving the one before. A reset detaches it
 * and drops what was read, so the next request reads again.
 */
#include "extensions-ui/active-content/active_content_converter_list.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_folder_iterator.h"
#include "foundation/config/config_text_readers.h"
#include "platform/afx/view.h"
#include "script/documents/document_scripts.h"

namespace {

constexpr DWORD kSelectionGone = 2;
// Two bits, 0x80000 and 0x20000; the test in SelectionChanged holds when either one is set.
constexpr DWORD kSelectionClosing = 0xA0000;

bool IsSettingsElement(const Run* run, const char16_t* name) {
  if (!run->IsTagged()) return false;
  const char16_t* tagName = TagIdToName(run->tag);
  return tagName && CString(tagName).CompareNoCase(name) == 0;
}

// The element's content when it is text, or a CDATA section holding text;
// false for any other content.
bool SettingsElementText(Run* element, CString& text) {
  text.Empty();
  bool found = false;
  for (Run* child = element->IsContainer() ? element->GetFirstChild() : nullptr; child;
       child = child->GetNextSibling()) {
    CString piece;
    if (child->IsText()) {
      child->GetText(piece);
    } else if (IsSettingsElement(child, u"XMLCDATA")) {
      Run* inner = child->IsContainer() ? child->GetFirstChild() : nullptr;
      if (!inner || !inner->IsText()) return false;
      inner->GetText(piece);
    } else if (child->kind == RUN_DIRECTIVE && child->AsDirective()->markup.Left(7) == u"[CDATA[") {
      // The prefix has seven characters, so [CDATA[true]] first becomes true]] and then, without
      // the closing brackets, true.
      piece = child->AsDirective()->markup.Mid(7);
      if (piece.Right(2) == u"]]") piece = piece.Left(piece.GetLength() - 2);
    } else {
      // Any other child makes the whole content unusable, even after text was collected;
      // ReadSettings then ignores the element.
      return false;
    }
    text += piece;
    found = true;
  }
  return found;
}

}  // namespace

ActiveContentConverters::ActiveContentConverters() = default;

ActiveContentConverters::~ActiveContentConverters() {
  FollowDocument(nullptr);
  UnregisterSelectionListener();
}

void ActiveContentConverters::Load() {
  if (state_ & kLoaded) return;
  // Set before anything is read, so a request arriving while the converter files are being opened
  // returns at once instead of starting a second load. A failed load is not tried again until
  // Reset.
  state_ |= kLoaded;
  const CString configuration = GetAppConfigurationFolder();
  if (configuration.IsEmpty()) return;
  const CString folder = configuration + u"ActiveContent\\Converters\\";
  // The feature starts as on, but from here the settings file has to switch it on; a missing or
  // unreadable file leaves it off.
  state_ &= ~kEnabled;
  ReadSettings(folder);
  if (state_ & kEnabled) ReadConverters(folder);
  if (converters_.empty()) state_ &= ~kEnabled;
}

void ActiveContentConverters::ReadSettings(const CString& folder) {
  const CString path = folder + u"ActiveContent.xml";
  CString markup;
  if (!ConfigurationFileExists(path) || !ReadConfigurationFileText(path, markup)) return;
  CZCorvelDoc settings;
  settings.SetParseMode(1);
  settings.DeleteContents();
  if (settings.ParseHTMLText(markup.GetString(), markup.GetLength(), 0) < 0) return;
  Run* root = settings.GetRootRun();
  for (Run* run = root ? root->GetFirstChild() : nullptr; run; run = NextInDocument(run, root)) {
    CString text;
    if (IsSettingsElement(run, u"featureEnabled") && SettingsElementText(run, text)) {
      text.Trim();
      state_ = text.CompareNoCase(u"true") == 0 ? state_ | kEnabled : state_ & ~kEnabled;
    } else if (IsSettingsElement(run, u"scriptPattern") && SettingsElementText(run, text)) {
      text.Trim();
      // The setting is written like a script literal. For /abc/i the last slash is at 4, so the
      // pattern is the three characters from 1, abc, and the flags are the rest from 5, i.
      const int last = text.ReverseFind(u'/');
      if (text.Left(1) != u"/" || last <= 0) continue;
      scriptPattern_ = std::make_unique<ScriptRegExp>();
      if (!scriptPattern_->Compile(text.Mid(1, last - 1), 0, text.Mid(last + 1))) {
        scriptPattern_.reset();
        // A pattern that does not compile turns the feature off, and leaving the loop keeps a
        // later featureEnabled from turning it on again.
        state_ &= ~kEnabled;
        break;
      }
    }
  }
}

void ActiveContentConverters::ReadConverters(const CString& folder) {
  ConfigFolderIterator files;
  files.SetPattern(folder + u"*", 0, 0, 0);
  for (bool more = files.First(); more; more = files.Next()) {
    const DWORD attributes = files.m_findData.dwFileAttributes;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    const CString name(files.m_findData.cFileName);
    // The last four characters must be .htm in any case, so page.html is passed over.
    if (name.GetLength() < 4 || name.Right(4).CompareNoCase(u".htm") != 0) continue;
    auto converter = std::make_unique<CActiveContentConverter>(folder + name);
    if (converter->IsValid()) converters_.push_back(std::move(converter));
  }
}

CActiveContentConverter* ActiveContentConverters::FindConverter(Run* element) {
  // Checked before loading, so asking about an ordinary element does not open the converter files.
  if (!IsActiveContentElement(element)) return nullptr;
  Load();
  // The first match wins, in the order the folder listing gave the files. The list keeps
  // ownership, and Reset ends the pointer's life.
  for (const auto& converter : converters_)
    if (converter->Matches(element)) return converter.get();
  return nullptr;
}

bool ActiveContentConverters::IsGeneratedScript(Run* script) {
  Load();
  if (!scriptPattern_ || !script || !script->IsContainer()) return false;
  for (Run* child = script->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (!child->IsText()) continue;
    CString text;
    child->GetText(text);
    int length = 0;
    // Each text child is searched by itself, and a match at position 0 counts as well.
    if (scriptPattern_->Exec(text, 0, 0, length, nullptr) >= 0) return true;
  }
  return false;
}

bool ActiveContentConverters::NoteVersionCompared(const CString& name) {
  CString lower = name;
  lower.MakeLower();
  // The insertion fails for a name already noted: QY_Test.js answers false the first time, and
  // qy_test.js afterwards answers true.
  return !comparedNames_.insert(lower).second;
}

void ActiveContentConverters::FollowDocument(CorvelDoc* document) {
  if (document == document_) return;
  // The followed document may have been destroyed meanwhile, so it is touched only while it is
  // still live; the pointers are cleared either way.
  if (document_ && CorvelDoc::IsLive(document_)) document_->RemoveListener(this);
  document_ = nullptr;
  editNode_ = nullptr;
  ForgetEdit();
  // The pointer is kept only after a successful registration, so a set document_ means that the
  // list is listening to it.
  if (document && SUCCEEDED(document->AddListener(this, 0, &editNode_))) document_ = document;
}

void ActiveContentConverters::RegisterSelectionListener(CorvelSelectionManager* manager) {
  UnregisterSelectionListener();
  if (manager && SUCCEEDED(manager->AddListener(this, 0, &selectionNode_, false))) selectionManager_ = manager;
}

void ActiveContentConverters::UnregisterSelectionListener() {
  if (selectionManager_ && selectionNode_) selectionManager_->RemoveListener(selectionNode_);
  selectionManager_ = nullptr;
  selectionNode_ = nullptr;
}

void ActiveContentConverters::SelectionChanged(DWORD changes, ICorvelSelection* selection) {
  if (changes & kSelectionGone) {
    // A selection that merely goes away keeps the document followed; one of the closing bits is
    // needed to let go of it.
    if (changes & kSelectionClosing) FollowDocument(nullptr);
    return;
  }
  ICorvelSelectionProvider* provider = nullptr;
  if (!selection || FAILED(selection->GetProvider(&provider))) provider = nullptr;
  // The design view, or the head or frameset view of the same page.
  auto* view = dynamic_cast<CView*>(provider);
  FollowDocument(view ? dynamic_cast<CorvelDoc*>(view->GetDocument()) : nullptr);
}

void ActiveContentConverters::Reset() {
  FollowDocument(nullptr);
  UnregisterSelectionListener();
  converters_.clear();
  scriptPattern_.reset();
  comparedNames_.clear();
  // This drops kLoaded along with the other bits, which is what makes the next request load again.
  state_ = kEnabled;
  RestoreDefaultMode();
}

bool ActiveContentConverters::IsConverterDocument(CorvelDoc* document) const {
  // Does not load the list. A converter still being constructed is not in it yet, so its document
  // is not recognised until it has been added.
  for (const auto& converter : converters_)
    if (converter->IsDocument(document)) return true;
  return false;
}

// Never destroyed: the selection manager it joins lives as long.
ActiveContentConverters& TheActiveContentConverters() {
  static auto* list = new ActiveContentConverters;
  return *list;
}
