// The image manipulator's view of the running program: pages and their
// sites through the URL object store's host, design notes, the page's
// selected picture and its undoable attribute edits.
#pragma once

#include "images/edit/manipulator/image_manipulator_host.h"

class ProgramImageManipulatorHost : public ImageManipulatorHost {
 public:
  CString ResolveImagePath(CorvelDoc* page, const CString& src) override;
  CString LocalAssetsFolder(const CString& picturePath) override;
  bool GetDesignNote(const CString& fileURL, const CString& key, CString& value) override;
  void SetDesignNote(const CString& fileURL, const CString& key, const CString& value) override;
  void RemoveDesignNote(const CString& fileURL, const CString& key) override;
  void PrepareForWrite(const CString& path) override;
  void ReloadEverywhere(const CString& path) override;
  void HoldTransfers(bool hold) override;
  void CheckForChangedFiles() override;
  bool FetchLocalCopy(const CString& address, CString& path) override;
  void ShowOptionalWarning(const CString& registryName, const CString& textKey) override;
  bool RefusesOfflineEdit() override;
  CString SelectedImageSrc(CorvelDoc* page) override;
  bool PrepareSiteImage(CorvelDoc* page, const CString& src, bool prompt, bool updateSrc, CString& out,
                        bool& changed) override;
  void RecordImageEdit(CorvelDoc* page, int opcode, const CString& undoScript, const CString& redoScript,
                       const CString& src, bool sizeChanged) override;
};
