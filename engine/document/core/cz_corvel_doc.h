// CZCorvelDoc: the page document class the program creates for its windows
// and for documents opened only to be read, with the small queries and
// image operations the script natives and the frame's commands use.
#pragma once

#include "engine/document/core/corvel_doc.h"

class CZCorvelDoc : public CorvelDoc {
  DECLARE_DYNCREATE(CZCorvelDoc)

 public:
  CZCorvelDoc() = default;
  ~CZCorvelDoc() override = default;

  // Left for the window classes that follow a page.
  virtual void OnDocumentShown() {}

  // Whether a script file the page links declares the function. Only files
  // inside the page's site root (the configuration folder for its own
  // documents) are read; 0 while the lookup is switched off.
  int IsFunctionInLinkedScripts(const CString& name);
  void SetLinkedScriptLookup(bool on) { linkedScriptLookup_ = on; }
  // Whether the title of a template instance may be edited (always for
  // other pages).
  int HasEditableDocTitle();
  // The selected image's file resampled to the size (0 keeps the element's
  // own WIDTH or HEIGHT), or restored as it was before it was edited.
  bool ResampleSelectedImage(int width, int height);
  bool RestoreSelectedImage();

 private:
  Run* SelectedImage();
  bool linkedScriptLookup_ = true;
};

// Runs of the preview of a library item; other subsystems know the preview
// by its class.
class CorvelDocForLibPreview : public CZCorvelDoc {
  DECLARE_DYNCREATE(CorvelDocForLibPreview)

 public:
  CorvelDocForLibPreview() = default;
  ~CorvelDocForLibPreview() override = default;
};
