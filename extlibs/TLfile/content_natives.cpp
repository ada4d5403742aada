// Making, listing, reading, writing, copying and removing files.
#include <unistd.h>

#include <string>
#include <vector>

#include "extlibs/TLfile/file_natives.h"
#include "extlibs/TLfile/path_argument.h"
#include "extlibs/frame/extension_frame.h"

namespace tlfile {
namespace {

const QVExtensionHostTable& H() { return extlib::Host(); }

QVValue Truth(bool yes) { return yes ? kQVTrue : kQVFalse; }

// The pattern the host lists: a folder gets "/*" (one slash only); a path
// with a wildcard is a pattern already.
std::u16string ListingPattern(std::u16string path) {
  if (path.find_first_of(u"*?") != std::u16string::npos) return path;
  if (path.empty() || path.back() != u'/') path += u'/';
  return path + u'*';
}

// The length comes from seeking to the end and back, so the descriptor must be seekable. On false,
// bytes may hold partial data and the descriptor is still open for the caller to close.
bool ReadWhole(int fd, std::vector<char>& bytes) {
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0 || ::lseek(fd, 0, SEEK_SET) != 0) return false;
  bytes.resize(static_cast<std::size_t>(size) + 1);
  std::size_t done = 0;
  while (done < static_cast<std::size_t>(size)) {
    const ssize_t n = ::read(fd, bytes.data() + done, static_cast<std::size_t>(size) - done);
    // End of file before the measured size, say because the file shrank meanwhile, counts as a
    // failure rather than as a short copy.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return true;
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped. An empty
// vector writes nothing and succeeds, which lets Copy handle empty files.
bool WriteWhole(int fd, const std::vector<char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// A return of 0 fails the script's call. A refusal by the host, or an entry it lacks, is answered
// with false in *rval and a return of 1.
int CreateFolder(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  if (argc != 1 || !PathArgument(cx, argv[0], path)) return 0;
  *rval = Truth(H().QV_MakeConfigFolder && H().QV_MakeConfigFolder(path.c_str()));
  return 1;
}

int ListFolder(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  std::u16string constraint;
  if (argc < 1 || !PathArgument(cx, argv[0], path)) return 0;
  // The constraint counts only with exactly two arguments and when it converts to text; otherwise
  // the host gets null and the call goes on.
  const bool constrained = argc == 2 && extlib::WideArgument(cx, argv[1], constraint);
  QVObject names = nullptr;
  if (H().QV_ListConfigFolder) {
    names = H().QV_ListConfigFolder(cx, ListingPattern(path).c_str(), constrained ? constraint.c_str() : nullptr);
  }
  *rval = reinterpret_cast<QVValue>(names);
  return 1;
}

int Exists(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  if (argc != 1 || !PathArgument(cx, argv[0], path)) return 0;
  *rval = Truth(H().QV_ConfigFileExists && H().QV_ConfigFileExists(path.c_str()));
  return 1;
}

int Read(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  // Unlike Exists, a missing host entry fails the call, since there is no text to answer with.
  if (argc < 1 || !PathArgument(cx, argv[0], path) || !H().QV_ReadConfigText) return 0;
  // A second argument asks for UTF-8 whatever its value; without one the
  // host's own detection decides.
  return H().QV_ReadConfigText(cx, path.c_str(), argc == 2 ? u"utf-8" : u"", rval);
}

int Write(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  std::u16string text;
  // Two arguments write, three append whatever the third one says, and four bring their own mode
  // and charset.
  std::u16string mode = argc == 3 ? u"append" : u"write";
  std::u16string charset;
  if (argc < 2 || argc > 4 || !PathArgument(cx, argv[0], path) || !extlib::WideArgument(cx, argv[1], text)) return 0;
  if (argc == 4 && (!extlib::WideArgument(cx, argv[2], mode) || !extlib::WideArgument(cx, argv[3], charset))) {
    return 0;
  }
  if (!H().QV_WriteConfigText) return 0;
  return H().QV_WriteConfigText(path.c_str(), mode.c_str(), text.c_str(), charset.c_str(), rval);
}

// Holds the whole source in memory and closes it before the destination is opened, so an
// unreadable source leaves the destination untouched. Once the arguments are accepted and the host
// can open files, failures answer 0 rather than stopping the script.
int Copy(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string source;
  std::u16string destination;
  if (argc != 2 || !PathArgument(cx, argv[0], source) || !PathArgument(cx, argv[1], destination)) return 0;
  if (!H().QV_OpenConfigFile) return 0;
  *rval = extlib::IntegerAnswer(false);
  const std::intptr_t in = H().QV_OpenConfigFile(source.c_str(), u"read");
  if (in <= 0) return 1;
  std::vector<char> bytes;
  const bool read = ReadWhole(static_cast<int>(in), bytes);
  ::close(static_cast<int>(in));
  if (!read) return 1;
  const std::intptr_t out = H().QV_OpenConfigFile(destination.c_str(), u"write");
  if (out <= 0) return 1;
  const bool written = WriteWhole(static_cast<int>(out), bytes);
  ::close(static_cast<int>(out));
  *rval = extlib::IntegerAnswer(written);
  return 1;
}

int Remove(JSContext* cx, QVObject, unsigned argc, QVValue* argv, QVValue* rval) {
  std::u16string path;
  // An empty path fails the call like a wrong argument count instead of answering 0.
  if (argc != 1 || !PathArgument(cx, argv[0], path) || path.empty()) return 0;
  // A file is removed; a folder is not (the host's delete would take the
  // folder with everything in it).
  std::uint32_t attributes = 0;
  // The conditions must keep this order, because attributes is tested only after the query has
  // succeeded.
  const bool folder = H().QV_GetConfigFileAttrs &&
                      H().QV_GetConfigFileAttrs(path.c_str(), &attributes, nullptr, nullptr, nullptr) &&
                      (attributes & kFolderAttribute);
  *rval = extlib::IntegerAnswer(!folder && H().QV_DeleteConfigFile && H().QV_DeleteConfigFile(path.c_str()));
  return 1;
}

}  // namespace tlfile
