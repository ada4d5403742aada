/*
 * Lets scripts pick files and folders, resolve relative addresses and learn the program's folders,
 * with file URLs on the script side and paths inside the dialogs. browseForFileURL reads its
 * arguments, finds a parent window and branches on the operation: open and save go through
 * RunFileDialog, any other word goes to the select chooser of the application's neighbours. The
 * file choosers share a remembered folder that lasts as long as the process, so one can start
 * where another ended. A cancelled chooser gives the script an empty text, while an argument that
 * cannot be converted makes the native fail.
 */
#include "script/api/application/environment/chooser_natives.h"

#include "engine/document/core/corvel_doc.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_links.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/numbered_text.h"
#include "platform/fs/file_ops.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/input/activation.h"
#include "platform/win/system/message_box.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/editing_settings.h"
#include "script/api/application/text_result.h"
#include "script/api/frame/window_members.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/js_native_guard.h"
#include "script/runtime/js_report.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/choosers/pxfile_dialog.h"
#include "shell/dialogs/editors/dir_picker.h"

namespace {

constexpr UINT kOverwriteQuestion = 7258;
constexpr UINT kOpenTitle = 61440;
constexpr UINT kSaveTitle = 61441;
constexpr UINT kAllFilesCaption = 61442;
constexpr UINT kConfigurationFolderName = 3070;
constexpr DWORD kOpenFlags = 0x1004;
constexpr DWORD kSaveFlags = 0x0804;
constexpr int kSelectChooserFlags = 22;
constexpr int kSelectKind = 2;
// Counts the closing zero, so at most 259 characters of a suggested path fit.
constexpr int kFileBufferLength = 260;

bool g_objectDialogsEnabled = true;

// Holds a file URL and is empty until a chooser has set it. The string is made at the first call
// and never deleted, so it stays usable while other static objects are destroyed at exit.
CString& RememberedBrowseFolder() {
  static auto* folder = new CString;
  return *folder;
}

CString PathOf(const CString& url) {
  CString path;
  if (!url.IsEmpty()) URLToPath(url.GetString(), path);
  return path;
}

// The window a chooser belongs to: the page's first view; without one the
// active window, unless object dialogs are off (false: no chooser at all).
bool ChooserParent(const JS::CallArgs& args, CWnd*& parent) {
  // The page is taken from the object the function is called on, not from the running script's
  // document, so the two can differ.
  CorvelDoc* page = args.thisv().isObject() ? GetJSObjectDocument(&args.thisv().toObject()) : nullptr;
  parent = page && !page->GetViews().empty() ? page->GetViews().front() : nullptr;
  if (parent) return true;
  if (!g_objectDialogsEnabled) return false;
  parent = CWnd::FromHandle(::GetActiveWindow());
  return true;
}

// A folder of that name does not count, nor does a path whose attributes cannot be read.
bool IsExistingFile(const CString& path) {
  const DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Converted when present; a missing argument leaves the value.
bool ReadArgumentText(JSContext* cx, const JS::CallArgs& args, unsigned index, CString& out) {
  // Only an index past the end counts as missing; an undefined passed in its place is still handed
  // to the conversion.
  return index >= args.length() || JSValueToCString(cx, args[index], out);
}

// Cannot fail, because ToBoolean accepts any value; it returns true so that it can stand in the
// same chain of conditions as the other readers.
bool ReadArgumentFlag(const JS::CallArgs& args, unsigned index, bool& out) {
  if (index < args.length()) out = JS::ToBoolean(args[index]);
  return true;
}

// A missing argument or a null means no filters, which lets a script pass null to reach the
// arguments behind it. The first element that cannot be read or converted ends the reading with
// false.
bool ReadFilters(JSContext* cx, const JS::CallArgs& args, unsigned index, CStringArray& filters) {
  if (index >= args.length() || !args[index].isObject()) return true;
  JS::RootedObject array(cx, &args[index].toObject());
  uint32_t length = 0;
  if (!JS::GetArrayLength(cx, array, &length)) return false;
  JS::RootedValue element(cx);
  for (uint32_t i = 0; i < length; ++i) {
    CString filter;
    if (!JS_GetElement(cx, array, i, &element) || !JSValueToCString(cx, element, filter)) return false;
    filters.Add(filter);
  }
  return true;
}

bool BrowseForFileURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString operation = u"select", title, address;
  bool flag3 = false, flag4 = false, flag7 = true;
  CStringArray filters;
  // The reads run from left to right and stop at the first failure. The third argument must be
  // read before the filters, because a true flag3 leaves the fifth argument unread.
  if (!ReadArgumentText(cx, args, 0, operation) || !ReadArgumentText(cx, args, 1, title) ||
      !ReadArgumentFlag(args, 2, flag3) || !ReadArgumentFlag(args, 3, flag4) ||
      (!flag3 && !ReadFilters(cx, args, 4, filters)) || !ReadArgumentText(cx, args, 5, address) ||
      !ReadArgumentFlag(args, 6, flag7)) {
    return false;
  }
  if (args.length() > 7) {
    CString any;
    if (!JSValueToCString(cx, args[7], any)) return false;
    address = flag3 && !RememberedBrowseFolder().IsEmpty() ? RememberedBrowseFolder() : GetMyDocumentsFolderURL();
  }
  CWnd* parent = nullptr;
  // To the script a refused chooser looks the same as a cancelled one.
  if (!ChooserParent(args, parent)) return SetTextResult(cx, CString(), args.rval());
  CorvelDoc* running = GetJSCurrentDocument();
  if (!running) return false;

  CString chosen;
  if (operation.CompareNoCase(u"open") == 0) {
    CString path = PathOf(address);
    if (RunFileDialog(path, title.IsEmpty() ? LoadNumberedText(kOpenTitle) : title, kOpenFlags, true, parent, filters,
                      RememberedBrowseFolder())) {
      chosen = FileURLOfPath(path);
    }
  } else if (operation.CompareNoCase(u"save") == 0) {
    CString path = PathOf(address);
    const CString shown = title.IsEmpty() ? LoadNumberedText(kSaveTitle) : title;
    bool confirmed = false;
    // RunFileDialog returns false for two reasons that only the path tells apart: a cancel empties
    // it, a refused overwrite keeps it. The loop therefore ends on a cancel and asks again after a
    // No, with the refused name as the new suggestion.
    do {
      confirmed = RunFileDialog(path, shown, kSaveFlags, false, parent, filters, RememberedBrowseFolder());
    } while (!confirmed && !path.IsEmpty());
    if (confirmed) chosen = FileURLOfPath(path);
  } else {
    const auto browse = GetApplicationNeighbours().browseForFile;
    const int flags = flag3 ? 0 : kSelectChooserFlags;
    // The address goes in as the suggestion and comes back as the choice. With no chooser in the
    // slot the result stays empty.
    if (browse && browse(parent, flags, running->GetPathName(), host::Location(running), address, kSelectKind, title,
                         flag3, flag4, flag7)) {
      chosen = address;
      // The final slash is kept. An address without any slash empties the remembered folder, since
      // ReverseFind then gives -1 and Left takes 0 characters.
      if (flag3) RememberedBrowseFolder() = chosen.Left(chosen.ReverseFind(u'/') + 1);
    }
  }
  return SetTextResult(cx, chosen, args.rval());
}

// Neither reads nor changes the folder the file choosers remember. A cancel leaves the folder
// empty, and the result with it.
bool BrowseForFolderURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  CString title, initial;
  if (!ReadArgumentText(cx, args, 0, title) || !ReadArgumentText(cx, args, 1, initial)) return false;
  CWnd* parent = nullptr;
  if (!ChooserParent(args, parent)) return SetTextResult(cx, CString(), args.rval());
  // The running page's address names a file: the chooser starts in its
  // folder.
  if (initial.IsEmpty()) {
    if (CorvelDoc* running = GetJSCurrentDocument()) initial = DocumentFolderOfAddress(host::Location(running));
  }
  CorvelDirPicker picker(title, PathOf(initial), parent);
  CString folder;
  if (picker.DoModal() == IDOK) folder = picker.GetFolderPath();
  return SetTextResult(cx, FileURLOfPath(folder), args.rval());
}

bool RelativeToAbsoluteURL(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  if (args.length() < 3) {
    JSReportErrorFormat(cx, kMsgWrongArgumentCount, u"");
    return false;
  }
  CString document, siteRoot, relative;
  if (!JSValueToCString(cx, args[0], document) || !JSValueToCString(cx, args[1], siteRoot) ||
      !JSValueToCString(cx, args[2], relative)) {
    return false;
  }
  if (relative.IsEmpty()) return false;
  CString absolute;
  const CString folder = DocumentFolderOfAddress(document);
  MakeAbsoluteURL(folder.GetString(), siteRoot.IsEmpty() ? nullptr : siteRoot.GetString(), relative.GetString(),
                  absolute);
  return SetTextResult(cx, absolute, args.rval());
}

bool GetConfigurationPath(JSContext* cx, unsigned argc, JS::Value* vp) {
  return SetTextResult(cx, GetConfigurationFolderURL(), JS::CallArgsFromVp(argc, vp).rval());
}

// Falls back to the configuration folder when there is no application object or it has no user
// data folder.
bool GetUserConfigurationPath(JSContext* cx, unsigned argc, JS::Value* vp) {
  CString folder;
  CorvelApp* app = GetCorvelApp();
  const bool found = app ? app->GetUserDataFolder(folder) : false;
  return SetTextResult(cx, found ? FileURLOfPath(folder) : GetConfigurationFolderURL(),
                       JS::CallArgsFromVp(argc, vp).rval());
}

bool GetTempFolderPath(JSContext* cx, unsigned argc, JS::Value* vp) {
  CString folder;
  CorvelApp* app = GetCorvelApp();
  if (!app || !app->GetUserDataFolder(folder)) folder = PathOf(GetConfigurationFolderURL());
  // The user data folder may come with or without its final backslash; both forms must lead to the
  // same Temp folder.
  if (folder.Right(1) != u"\\") folder += u"\\";
  folder += u"Temp";
  // Made when first asked for. CreateDirectoryW makes only the last level, so the folder above
  // must exist already.
  if (GetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(folder, nullptr);
  return SetTextResult(cx, FileURLOfPath(folder), JS::CallArgsFromVp(argc, vp).rval());
}

// A native's signature has no room for extra data, so the suffix is a template argument. That is
// why the suffixes are arrays at namespace scope: a pointer used as a template argument needs
// static storage.
template <const char16_t* Suffix>
bool ConfigurationFile(JSContext* cx, unsigned argc, JS::Value* vp) {
  return SetTextResult(cx, GetConfigurationFolderURL() + Suffix, JS::CallArgsFromVp(argc, vp).rval());
}

constexpr char16_t kMenuFile[] = u"/Menus/czmenus.xml";
constexpr char16_t kSnippetsFile[] = u"/Snippets/index.xml";

// The engine passes a native as many arguments as the script wrote, so the counts given here do
// not replace the natives' own checks of args.length().
constexpr JSFunctionSpec kChooserFunctions[] = {
    JS_GUARDED_FN("browseForFileURL", BrowseForFileURL, 8, 0),
    JS_GUARDED_FN("browseForFolderURL", BrowseForFolderURL, 2, 0),
    JS_GUARDED_FN("relativeToAbsoluteURL", RelativeToAbsoluteURL, 3, 0),
    JS_GUARDED_FN("getConfigurationPath", GetConfigurationPath, 0, 0),
    JS_GUARDED_FN("getUserConfigurationPath", GetUserConfigurationPath, 0, 0),
    JS_GUARDED_FN("getTempFolderPath", GetTempFolderPath, 0, 0),
    JS_GUARDED_FN("getMenuFile", ConfigurationFile<kMenuFile>, 0, 0),
    JS_GUARDED_FN("getSnippetsFile", ConfigurationFile<kSnippetsFile>, 0, 0),
};

}  // namespace

std::span<const JSFunctionSpec> ApplicationChooserFunctions() { return kChooserFunctions; }

void BindChooserWindowNatives() { SetWindowFunctionNative("browseForFileURL", JSGuardedNative<BrowseForFileURL>); }

bool RunFileDialog(CString& path, const CString& title, DWORD flags, bool open, CWnd* parent,
                   const CStringArray& filters, CString& folder) {
  const CString startFolder = PathOf(folder.IsEmpty() ? GetMyDocumentsFolderURL() : folder);
  CString filterText;
  for (int i = 0; i < filters.GetSize(); ++i) filterText += filters[i];
  // Each filter has to bring its own closing bar. 'Pages|*.htm|' is followed by the caption for
  // all files and |*.*||, where the double bar ends the list.
  filterText += LoadNumberedText(kAllFilesCaption) + u"|*.*||";
  CPXFileDialog dialog(open, nullptr, nullptr, flags, filterText, parent);
  CString buffer = path.Left(kFileBufferLength - 1);
  dialog.m_ofn.lpstrTitle = title.GetString();
  dialog.m_ofn.lpstrInitialDir = startFolder.GetString();
  dialog.m_ofn.nFilterIndex = 1;
  // The dialog writes the chosen name into this buffer, and m_ofn holds bare pointers to it, the
  // title and the start folder. All three must therefore live until DoModal has returned.
  std::u16string file(kFileBufferLength, u'\0');
  std::copy_n(buffer.GetString(), buffer.GetLength(), file.begin());
  dialog.m_ofn.lpstrFile = file.data();
  dialog.m_ofn.nMaxFile = kFileBufferLength;
  const bool chosen = dialog.DoModal() == IDOK;
  path = chosen ? dialog.GetPathName() : CString();
  if (!chosen || path.IsEmpty()) {
    path.Empty();
    return false;
  }
  // The path is left filled on a No, which is how the save loop knows that the user did not
  // cancel.
  if (!open && IsExistingFile(path) &&
      AppMessageBoxId(parent, kOverwriteQuestion, MB_YESNO | MB_ICONQUESTION, 0) != IDYES) {
    return false;
  }
  // Reached only with a confirmed choice, so a cancel or a No leaves the remembered folder and the
  // last chosen folder as they were.
  const CString chosenFolder = path.Left(path.ReverseFind(u'\\') + 1);
  CString folderURL = FileURLOfPath(chosenFolder);
  if (!folderURL.IsEmpty() && folderURL.Right(1) != u"/") folderURL += u"/";
  SetLastChosenFolder(folderURL);
  folder = folderURL;
  return true;
}

bool ObjectDialogsEnabled() { return g_objectDialogsEnabled; }

void SetObjectDialogsEnabled(bool enabled) { g_objectDialogsEnabled = enabled; }

CString DocumentFolderOfAddress(const CString& address) {
  for (int i = address.GetLength() - 1; i >= 0; --i) {
    const char16_t c = address[i];
    if (c == u'/' && i != address.GetLength() - 1) return address.Left(i);
    if (c == u':' || c == u'|') return address.Left(i + 1);
  }
  return address;
}

// The result has no final slash, so whatever is appended must begin with one, as the menu and
// snippets suffixes do. The returned reference stays valid between calls because the string is
// static.
const CString& GetConfigurationFolderURL() {
  static const CString url = [] {
    char16_t module[MAX_PATH] = {};
    const DWORD length = GetModuleFileName(nullptr, module, MAX_PATH);
    const CString program(module, static_cast<int>(length));
    return FileURLOfPath(program.Left(program.ReverseFind(u'\\') + 1) + LoadNumberedText(kConfigurationFolderName));
  }();
  return url;
}
