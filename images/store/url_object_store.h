// The one store of loaded pictures of the program: addresses that pages,
// dialogs and panels name are resolved to a key and a local file, each key
// loads once and is shared by reference count, objects whose files change
// are reloaded, and objects nobody holds are freed in idle time. The
// built-in pictures of the program's own interface are kept alive for the
// store's whole life.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "images/store/file_move_list.h"
#include "images/store/store_host.h"
#include "images/store/stored_url_object.h"

// What bitmap buttons and picture controls take their pictures through.
class ButtonImageTarget {
 public:
  virtual ~ButtonImageTarget() = default;
  // Keeps references to the pictures (null clears one); its own result.
  virtual int SetImages(CorvelURLObject* normal, CorvelURLObject* pressed, CorvelURLObject* hot,
                        CorvelURLObject* disabled) = 0;
};
class PictureTarget {
 public:
  virtual ~PictureTarget() = default;
  virtual int SetImage(CorvelURLObject* picture) = 0;
};

// Purge flags.
inline constexpr int kPurgeWhenIdle = 1;
inline constexpr int kPurgeNow = 2;
inline constexpr int kPurgeOneObject = 4;

// The priority the store's idle purge runs at.
inline constexpr DWORD kPurgeIdlePriority = 0x80000001;

class CorvelURLObjectStore : public IdleHandler {
 public:
  CorvelURLObjectStore();
  ~CorvelURLObjectStore() override;
  CorvelURLObjectStore(const CorvelURLObjectStore&) = delete;
  CorvelURLObjectStore& operator=(const CorvelURLObjectStore&) = delete;

  // The object of src as the document (a URL) writes it, with one reference
  // for the caller. Keys: an empty src the empty key; a site-rooted
  // reference as written; a relative one its absolute address.
  StoredURLObject* ResolveAndGet(const CString& documentURL, const CString& siteRootURL, const CString& src,
                                 bool configuration = false);
  // The built-in picture of that bitmap number with one reference; null
  // when the resource library has no such bitmap. An object made earlier
  // answers whatever colour is asked for now.
  StoredURLObject* GetResourceImage(int number, COLORREF transparentColour);
  int SetButtonImages(ButtonImageTarget* button, int normal, int pressed, int hot, COLORREF transparentColour);
  int SetResourceBitmapImage(PictureTarget* bitmap, int number, COLORREF transparentColour);
  // Sets the picture and answers 1.
  int SetControlImage(PictureTarget* control, int number, COLORREF transparentColour);
  // (-1, -1) unless the picture loaded or the caller asks even for a
  // broken one's size.
  void GetImageDimensions(SIZE* out, const CString& documentURL, const CString& siteRootURL, const CString& src,
                          bool configuration, bool evenIfBroken);
  // 1 when the absolute address of src is a key already; nothing is made.
  int IsLoaded(const CString& documentURL, const CString& siteRootURL, const CString& src);
  // A round-trip edit's response file, stored under the file address of
  // responsePath (replacing an earlier entry); address is the picture as
  // the page names it, htmlFile the page's temporary copy (empty for none).
  // Answers 1.
  int CreateKQResponseFile(CorvelDoc* document, const CString& address, const CString& responsePath,
                           const CString& htmlFile);
  int CreateVyrelResponseFile(CorvelDoc* document, const CString& address, const CString& responsePath,
                              const CString& htmlFile);
  // Reloads held pictures whose files changed (after an outside editor),
  // reads the responses of outside editors, performs the file moves they
  // report and sends changed files to sites that take them; true when
  // anything changed.
  bool CheckForChangedFiles();
  // Reloads the held objects read from the file, which was just written
  // anew (a browsed page's picture fetched again); true when one was.
  bool ReloadObjectsOfFile(const CString& localPath);
  // kPurgeNow purges at once (the bytes freed); kPurgeWhenIdle queues one
  // idle purge with the flags unless one is queued.
  long long SchedulePurge(int flags);
  // Frees the objects nobody holds (kPurgeOneObject: the first only); an
  // estimate of the bytes freed.
  long long Purge(int flags);
  BOOL OnIdle(LONG count) override;

  int GetObjectCount() const { return static_cast<int>(objects_.size()); }
  bool IsPurgeScheduled() const { return scheduled_; }

 private:
  StoredURLObject* Find(const CString& key);
  StoredURLObject* Hand(StoredURLObject* object);
  // Stores the object under its key; an entry it replaces waits, if still
  // held, until a purge finds it unheld.
  void Replace(const CString& key, std::unique_ptr<StoredURLObject> object);

  std::unordered_map<CString, std::unique_ptr<StoredURLObject>> objects_;
  std::vector<StoredURLObject*> builtIns_;
  std::vector<std::unique_ptr<StoredURLObject>> replaced_;
  DWORD_PTR idleNode_ = 0;
  int purgeFlags_ = 0;
  time_t scheduledAt_ = 0;
  bool scheduled_ = false;
};

// The program's store; null until the program makes one.
CorvelURLObjectStore* GetURLObjectStore();
void SetURLObjectStore(CorvelURLObjectStore* store);
