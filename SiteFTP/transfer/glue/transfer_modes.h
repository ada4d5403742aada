// Which files go to and from FTP servers in ASCII mode: the extensions the
// shipped "FTPExtensionMap.txt" (in the configuration folder) lists as
// "ASCII". Each line is an extension, a tab or space (more may follow) and a
// mode; any mode but exactly "ASCII" is binary, and the first line of an
// extension decides. The map is read on first use and kept; while it is
// missing or has no usable line, every call reads it again.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The codes a file not in the map is given.
constexpr char16_t kDefaultFileCreator[] = u"TsLn";
constexpr char16_t kDefaultFileType[] = u"TEXT";

// Appends each usable line's extension and mode.
void ParseTransferModeLines(const CString& text, std::vector<CString>& extensions, std::vector<CString>& modes);
// The lines of a map file; a missing file adds nothing.
void ReadTransferModeMap(const CString& path, std::vector<CString>& extensions, std::vector<CString>& modes);

// One map file, read on first use.
class TransferModeMap {
 public:
  explicit TransferModeMap(const CString& path) : path_(path) {}
  // binaryOut is false only for a listed ASCII extension; a file without a
  // listed extension also gets the default creator and type codes, a
  // listed one leaves them as they were.
  void GetTransferMode(const CString& fileName, CString& creatorOut, CString& typeOut, bool& binaryOut);

 private:
  CString path_;
  std::vector<CString> extensions_;
  std::vector<CString> modes_;
};

// Through the shipped map, kept for the run.
void GetTransferMode(const CString& fileName, CString& creatorOut, CString& typeOut, bool& binaryOut);
// The agents' transfer mode of a file.
int TransferModeOf(const CString& fileName);
