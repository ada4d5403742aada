// A manipulator host for tests: pictures resolve inside a scratch site,
// design notes are a map, and the page edits are only recorded.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "foundation/files/file_url_paths.h"
#include "images/edit/manipulator/image_manipulator_host.h"

// One RecordImageEdit call as the host received it, less the page.
struct RecordedImageEdit {
  int opcode;
  CString undoScript, redoScript, src;
  bool sizeChanged;
};

// A test sets selectedSrc and offline to steer the answers, and afterwards reads the public lists,
// flags and counter to see what was asked of the host.
class FakeManipulatorHost : public ImageManipulatorHost {
 public:
  FakeManipulatorHost(const CString& siteFolder, const CString& assetsFolder)
      : siteFolder_(siteFolder), assetsFolder_(assetsFolder) {}

  CString ResolveImagePath(CorvelDoc*, const CString& src) override {
    if (src.IsEmpty()) return {};
    // The scheme is matched in any case, so "FILE:" addresses are converted too.
    if (src.Left(5).CompareNoCase(u"file:") == 0) {
      CString path;
      FileURLToPath(src, path);
      return path;
    }
    // Joined without looking at the disk: "photo.jpg" gives a path in the site folder whether or
    // not the file exists.
    return siteFolder_ + u"\\" + src;
  }
  // Handed back as constructed, so the test must supply the closing backslash the interface
  // promises.
  CString LocalAssetsFolder(const CString&) override { return assetsFolder_; }
  bool GetDesignNote(const CString& url, const CString& key, CString& value) override {
    // Notes match on the exact address and key; on a miss value is left untouched.
    const auto found = notes.find({url, key});
    if (found == notes.end()) return false;
    value = found->second;
    return true;
  }
  void SetDesignNote(const CString& url, const CString& key, const CString& value) override {
    notes[{url, key}] = value;
  }
  void RemoveDesignNote(const CString& url, const CString& key) override { notes.erase({url, key}); }
  void PrepareForWrite(const CString& path) override { preparedForWrite.push_back(path); }
  void ReloadEverywhere(const CString& path) override { reloaded.push_back(path); }
  void HoldTransfers(bool hold) override { transfersHeld = hold; }
  bool RefusesOfflineEdit() override { return offline; }
  void CheckForChangedFiles() override { ++changeChecks; }
  // No remote address can be fetched here, and the path is not set.
  bool FetchLocalCopy(const CString&, CString&) override { return false; }
  void ShowOptionalWarning(const CString& name, const CString&) override { warnings.push_back(name); }
  CString SelectedImageSrc(CorvelDoc*) override { return selectedSrc; }
  // Each picture counts as editable under its own reference, with no prompt and no conversion.
  bool PrepareSiteImage(CorvelDoc*, const CString& src, bool, bool, CString& out, bool& changed) override {
    out = src;
    changed = false;
    return true;
  }
  void RecordImageEdit(CorvelDoc*, int opcode, const CString& undo, const CString& redo, const CString& src,
                       bool sizeChanged) override {
    edits.push_back({opcode, undo, redo, src, sizeChanged});
    // Stands in for the page taking the new SRC, so the next SelectedImageSrc call returns the
    // edited picture.
    selectedSrc = src;
  }

  std::map<std::pair<CString, CString>, CString> notes;
  std::vector<CString> preparedForWrite, reloaded, warnings;
  std::vector<RecordedImageEdit> edits;
  CString selectedSrc;
  // Holds the last value given, not a count, so nested holds would end at the first release.
  bool transfersHeld = false;
  bool offline = false;
  int changeChecks = 0;

 private:
  CString siteFolder_, assetsFolder_;
};
