// The class and id names the rules of a page's sheets define, gathered for
// the CSS styles panel: class names sorted without regard to case, each
// with the selectors and sheets that define it, and the id names.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class StyleFolder;

// One rule that defines a class: its printed selector and the folder of
// the sheet that holds it (kept alive while the key lives).
struct SelectorStringKey {
  CString selector;
  std::shared_ptr<StyleFolder> folder;
};

class StyleClassIndex {
 public:
  // Walks the root folder and every folder below it (nested folders first,
  // then the folder's own rules); a null root empties the index.
  void Rebuild(StyleFolder* root);

  const std::vector<CString>& ClassNames() const { return classNames_; }
  const std::vector<CString>& IdNames() const { return idNames_; }
  const std::vector<SelectorStringKey>& KeysOf(int classIndex) const { return classSelectors_[classIndex]; }
  // The class's position, -1 when it is not defined (case is ignored).
  int FindClass(const CString& name) const;
  // Every key of the class names a folder held in memory: the page itself
  // or a sheet without a file address.
  bool IsDefinedInPage(int classIndex) const;

 private:
  void AddFolder(StyleFolder& folder, std::vector<const StyleFolder*>& seen);
  void AddClass(const CString& name, SelectorStringKey key);
  void AddId(const CString& name);

  std::vector<CString> classNames_;
  std::vector<std::vector<SelectorStringKey>> classSelectors_;
  std::vector<CString> idNames_;
};
