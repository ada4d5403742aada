// What the image manipulator asks of the program around it: where a page's
// picture lives, where originals are kept, the design notes, the URL object
// store, the site-file commands, the warnings, and the page edits that make
// an image operation one undoable step. The program installs the real one at
// start-up; tests give their own.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

class ImageManipulatorHost {
 public:
  virtual ~ImageManipulatorHost() = default;

  // The local path of the picture a page's SRC names; empty when none.
  virtual CString ResolveImagePath(CorvelDoc* page, const CString& src) = 0;
  // The local assets folder of the site of the page in the main window (of
  // the picture's site when that gives none), ending in a backslash; empty
  // when there is none.
  virtual CString LocalAssetsFolder(const CString& picturePath) = 0;

  virtual bool GetDesignNote(const CString& fileURL, const CString& key, CString& value) = 0;
  virtual void SetDesignNote(const CString& fileURL, const CString& key, const CString& value) = 0;
  virtual void RemoveDesignNote(const CString& fileURL, const CString& key) = 0;

  // A file of a site whose file view is open is made ready for writing.
  virtual void PrepareForWrite(const CString& path) = 0;
  // Every loaded picture of the file is read again.
  virtual void ReloadEverywhere(const CString& path) = 0;
  // While held, the site-file commands transfer nothing.
  virtual void HoldTransfers(bool hold) = 0;
  virtual void CheckForChangedFiles() = 0;
  // A local copy of a remote address; false when none could be made.
  virtual bool FetchLocalCopy(const CString& address, CString& path) = 0;
  // The optional warning of that registry name with the text of a key.
  virtual void ShowOptionalWarning(const CString& registryName, const CString& textKey) = 0;

  // Working offline, the user is told that pictures are not edited then:
  // true.
  virtual bool RefusesOfflineEdit() = 0;
  // The SRC of the picture selected in the page; empty when none.
  virtual CString SelectedImageSrc(CorvelDoc* page) = 0;
  // A picture of a site's page (not a file address) made ready for
  // editing: out gets the reference the page uses, changed whether it was
  // converted to a new file. With prompt the user is asked to check it out
  // of its site first; without, updateSrc makes the page's selected picture
  // use that reference. False: the picture cannot be edited.
  virtual bool PrepareSiteImage(CorvelDoc* page, const CString& src, bool prompt, bool updateSrc, CString& out,
                                bool& changed) = 0;
  // One undoable step of the page: the label opcode, the script lines that
  // undo and redo it, the selected picture's SRC set to src, and with
  // sizeChanged its WIDTH and HEIGHT set to the picture's new size.
  virtual void RecordImageEdit(CorvelDoc* page, int opcode, const CString& undoScript, const CString& redoScript,
                               const CString& src, bool sizeChanged) = 0;
};
