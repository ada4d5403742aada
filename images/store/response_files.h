// The response files of a round-trip edit in an outside editor, held in the
// URL object store under the response file's address. The editor writes
// one line into the file when the user saves, cancels or gives up; the
// object reads it when the store's change check finds the file changed and
// keeps the picture address the editor reported, which the check then
// moves and transfers.
#pragma once

#include "images/store/store_host.h"
#include "images/store/stored_url_object.h"

class CorvelResponseFile : public StoredURLObject {
 public:
  ~CorvelResponseFile() override;

  // Stamps the response file; unless forced, 1 when it did not change.
  // Otherwise reads the response and answers 0.
  int Reload(int force) override;
  int GetSize(SIZE* size) override;
  HRESULT ReservedOperation(DWORD_PTR argument) override;
  HRESULT ReservedOperation(DWORD_PTR first, DWORD_PTR second, DWORD_PTR third, DWORD_PTR fourth) override;
  BOOL Draw(CDC32* dc, const RECT& dst, const RECT& src, BOOL unused) override;
  BOOL DrawWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& src, BOOL unused) override;
  BOOL DrawTiled(CDC32* dc, const RECT& dst, const RECT& clip, BOOL repeatX, BOOL repeatY) override;
  BOOL DrawTiledWithSmallFallback(CDC32* dc, const RECT& dst, const RECT& clip, BOOL repeatX, BOOL repeatY) override;
  // Nothing to decode: the file is read as a response.
  void Load(int unused) override;
  // Ends the session: the page's temporary copy goes, and the session's
  // reference is released.
  virtual void Close();
  // Reads the last line of the response file; 0 when the file could not be
  // read (a vanished file also closes the session), else 1.
  virtual int ReadResponse();

  // The local path of the picture the page uses now.
  CString GetEditedFilePath() const;
  // Whether the editor reported a new picture address not taken yet.
  bool HasResponse() const { return !newAddress_.IsEmpty(); }
  // The move the response reports (old and new picture paths, the page's
  // local address and site root); the new address becomes the current one.
  FileMove TakeResult();

  const CString& GetLaunchAddress() const { return launchAddress_; }
  const CString& GetCurrentAddress() const { return currentAddress_; }
  const CString& GetHtmlFile() const { return htmlFile_; }
  bool IsClosed() const { return closed_; }

 protected:
  // address: the picture as the page names it; key: the response file's
  // address; htmlFile: the page's temporary copy the editor may rewrite
  // (empty for none).
  CorvelResponseFile(CorvelDoc* document, const CString& address, const CString& responsePath, const CString& key,
                     const CString& htmlFile, int kind);
  CorvelDoc* GetDocument() const { return document_; }

 private:
  void Cancel();

  CorvelDoc* document_;
  CString launchAddress_;
  CString currentAddress_;
  PageAddresses page_;
  CString newAddress_;
  FileStamp responseStamp_;
  CString htmlFile_;
  bool closed_ = false;
};

// The outside bitmap editor's session.
class CorvelKQResponseFile : public CorvelResponseFile {
 public:
  CorvelKQResponseFile(CorvelDoc* document, const CString& address, const CString& responsePath, const CString& key,
                       const CString& htmlFile);
};

// The outside animation editor's session: a read response also reloads the
// movie selected in the page.
class CorvelVyrelResponseFile : public CorvelResponseFile {
 public:
  CorvelVyrelResponseFile(CorvelDoc* document, const CString& address, const CString& responsePath, const CString& key,
                          const CString& htmlFile);
  int Reload(int force) override;
};
