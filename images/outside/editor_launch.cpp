/*
 * Turns an editor path, a file and a command-line text into an argument list and starts the
 * program with it. LaunchExternalEditor checks the file, splits the text and orders the list, and
 * StartEditorProgram checks the program and spawns it in the right folder. Paths arrive in the
 * program's own form and are converted to native ones before they are checked or passed on.
 * FindEditorForFile is a separate lookup that picks an editor from the preferences.
 */
#include "images/outside/editor_launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/sys/process.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

// The native path of a file or folder that exists; empty otherwise.
std::string NativeExisting(const CString& path) {
  std::string native;
  struct stat info {};
  // The conversion has to succeed before stat looks at the result; a failure of either clears
  // whatever was written to native.
  if (path.IsEmpty() || pl::ToNative(std::u16string_view(path.GetString()), pl::PathLookup::kExisting, native) != 0 ||
      stat(native.c_str(), &info) != 0)
    native.clear();
  return native;
}

std::string FolderOfNative(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  // A slash at position 0 is the root itself, which would otherwise be cut to an empty text.
  return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : native.substr(0, slash);
}

// A movie is handed over alone: its editor takes no other arguments.
bool IsMovieFile(const CString& file) {
  CString path = file;
  // Anything from a question mark on is dropped first, so intro.swf?x=1 still counts as a movie.
  const int query = path.Find(u'?');
  if (query >= 0) path = path.Left(query);
  const int dot = path.ReverseFind(u'.');
  return dot >= 0 && path.Mid(dot + 1).CompareNoCase(u"swf") == 0;
}

}  // namespace

std::vector<CString> SplitCommandArguments(const CString& text) {
  std::vector<CString> arguments;
  CString current;
  bool inArgument = false, quoted = false;
  const int length = text.GetLength();
  for (int i = 0; i < length;) {
    const char16_t c = text[i];
    if (c == u'\\') {
      // A run of backslashes is counted whole because its meaning depends on what follows. Before
      // a quote each pair gives one backslash, and an odd one left over makes the quote literal:
      // three and a quote give \". Otherwise all are kept.
      int slashes = 0;
      while (i < length && text[i] == u'\\') ++slashes, ++i;
      const bool beforeQuote = i < length && text[i] == u'"';
      for (int n = 0; n < (beforeQuote ? slashes / 2 : slashes); ++n) current += u'\\';
      if (beforeQuote && slashes % 2 == 1) {
        current += u'"';
        ++i;
      }
      inArgument = true;
    } else if (c == u'"') {
      // The quote itself is dropped but marks an argument as begun, so "" yields an empty
      // argument. After an even run of backslashes the quote also arrives here.
      quoted = !quoted;
      inArgument = true;
      ++i;
    } else if ((c == u' ' || c == u'\t') && !quoted) {
      if (inArgument) arguments.push_back(current);
      current.Empty();
      inArgument = false;
      ++i;
    } else {
      current += c;
      inArgument = true;
      ++i;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

CString SystemPathArgument(const CString& path) {
  std::string native;
  if (path.IsEmpty() || pl::ToNative(std::u16string_view(path.GetString()), pl::PathLookup::kCreate, native) != 0)
    return {};
  return CString(pl::FromUtf8(native).c_str());
}

int StartEditorProgram(const CString& exe, const std::vector<CString>& arguments, const CString& workFile) {
  if (exe.IsEmpty()) return kNoValidEditor;
  const std::string program = NativeExisting(exe);
  if (program.empty()) return kInvalidEditorPath;
  struct stat info {};
  // A folder can pass the access check too, so the program must also be a regular file.
  if (stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(program.c_str(), X_OK) != 0)
    return kEditorNotRunnable;
  pl::SpawnOptions options;
  options.program = program;
  // The first entry is the program's own path, as argv[0]; the caller's arguments follow.
  options.args.push_back(program);
  for (const CString& argument : arguments)
    options.args.push_back(pl::ToUtf8(std::u16string_view(argument.GetString())));
  const std::string work = NativeExisting(workFile);
  // A work file that does not exist counts like an empty one: the program's folder is used.
  options.folder = FolderOfNative(work.empty() ? program : work);
  options.newSession = true;
  HANDLE process = pl::SpawnProcess(options);
  if (!process) return kEditorCouldNotStart;
  // This only gives up our handle; the editor keeps running.
  CloseHandle(process);
  return kEditorStarted;
}

int LaunchExternalEditor(const CString& exe, const CString& file, const CString& arguments, bool argumentsFirst) {
  if (exe.IsEmpty()) return kNoValidEditor;
  CString fileArgument;
  if (!file.IsEmpty()) {
    fileArgument = SystemPathArgument(file);
    // SystemPathArgument also converts names of files yet to be created, so existence needs its
    // own check.
    if (fileArgument.IsEmpty() || NativeExisting(file).empty()) return kInvalidEditorPath;
  }
  const std::vector<CString> extra = IsMovieFile(file) ? std::vector<CString>{} : SplitCommandArguments(arguments);
  std::vector<CString> argv;
  if (argumentsFirst) argv = extra;
  if (!fileArgument.IsEmpty()) argv.push_back(fileArgument);
  if (!argumentsFirst) argv.insert(argv.end(), extra.begin(), extra.end());
  return StartEditorProgram(exe, argv, file);
}

bool FindEditorForFile(CString& exe, const CString& file) {
  const int dot = file.ReverseFind(u'.');
  // A dot before the last backslash belongs to a folder, as in C:\site.v2\logo, and is no
  // extension.
  if (dot < 0 || dot < file.ReverseFind(u'\\')) return false;
  CString editor;
  if (!GetPrefsModel().helperApps.FindEditorForExtension(file.Mid(dot), editor) || editor.IsEmpty()) return false;
  if (NativeExisting(editor).empty()) return false;
  // exe is set only on success; on every false return the caller's value stays as it was.
  exe = editor;
  return true;
}
