// One converter file of the configuration's ActiveContent\Converters folder:
// a script-bearing HTML file that names the plug-in kinds it answers for
// (APPLET, OBJECT class ids, MIME types, EMBED extensions) and writes the
// script call that replaces an element of those kinds.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class JSMfcDoc;
struct Run;

class CActiveContentConverter {
 public:
  // Opens the file and asks its "supportedTags"; IsValid tells whether both
  // worked.
  explicit CActiveContentConverter(const CString& path);
  ~CActiveContentConverter();
  CActiveContentConverter(const CActiveContentConverter&) = delete;
  CActiveContentConverter& operator=(const CActiveContentConverter&) = delete;

  bool IsValid() const { return valid_; }
  bool IsDocument(const CorvelDoc* document) const;
  const CString& GetPath() const { return path_; }
  bool SupportsApplet() const { return supportsApplet_; }
  const std::vector<CString>& ClassIds() const { return classIds_; }
  const std::vector<CString>& MimeTypes() const { return mimeTypes_; }
  const std::vector<CString>& EmbedExtensions() const { return embedExtensions_; }

  // Whether the APPLET, EMBED or OBJECT element is of a kind the file lists.
  bool Matches(Run* element) const;
  // The script text the converter writes for the page's element; empty when
  // the call fails.
  CString GenerateScript(CorvelDoc* page, Run* element) const;
  // The function the generated scripts call.
  CString GenerateFunctionName() const;
  // The file names of the include-files folder the generated scripts need.
  std::vector<CString> GetIncludeFiles() const;

 private:
  void ReadSupportedTags();

  CString path_;
  std::unique_ptr<JSMfcDoc, void (*)(JSMfcDoc*)> document_;
  bool valid_ = false;
  bool supportsApplet_ = false;
  std::vector<CString> classIds_;
  std::vector<CString> mimeTypes_;
  std::vector<CString> embedExtensions_;
};
