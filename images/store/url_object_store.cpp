/*
 * Turns the addresses that pages and program code name into shared picture objects, one per key in
 * objects_. Lookups hand out a reference, which the caller releases; an object whose count falls
 * to zero stays findable until Purge frees it, at once or from OnIdle after SchedulePurge queued
 * it. The constructor keeps references to the built-in pictures, so purges pass them over.
 * CheckForChangedFiles reloads held objects whose files changed. Response files enter through
 * Replace, which parks a predecessor that is still held in replaced_.
 */
#include "images/store/url_object_store.h"

#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_links.h"
#include "images/store/response_files.h"
#include "images/store/store_addresses.h"
#include "platform/res/file_resource.h"
#include "platform/res/resource_library.h"

namespace {

CorvelURLObjectStore* g_store = nullptr;

// The built-in pictures the store keeps alive, in the order it makes them,
// with their transparent colours.
struct BuiltInPicture {
  int number;
  COLORREF colour;
};
// A COLORREF has red in its lowest byte, so 0x0000FF is pure red and 0x000080 a dark red.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kSilver = 0xC0C0C0;
constexpr COLORREF kMaroon = 0x000080;
constexpr BuiltInPicture kBuiltInPictures[] = {
    {6102, kRed},    {6137, kRed},    {6000, kRed},    {6025, kRed},    {6027, kRed},    {6001, kRed},
    {6248, kSilver}, {6249, kSilver}, {6256, kSilver}, {6250, kRed},    {6251, kSilver}, {6263, kSilver},
    {6252, kSilver}, {6254, kSilver}, {6262, kMaroon}, {6257, kSilver}, {6136, kSilver}, {7040, kSilver},
    {6258, kSilver}, {6259, kSilver}, {6260, kSilver}, {6261, kSilver}, {6051, kRed},    {6052, kRed},
    {6053, kRed},    {6074, kRed},    {6077, kRed},    {6056, kRed},    {6073, kRed},    {6050, kRed},
    {6078, kRed},    {6079, kRed},    {6080, kRed},    {6087, kRed},    {6090, kRed},    {6101, kRed},
    {6081, kRed},    {6082, kRed},    {6083, kRed},    {6086, kRed},    {6084, kRed},    {6085, kRed},
    {6089, kRed},    {6091, kRed},    {6092, kRed},    {6093, kRed},    {6075, kRed},    {6076, kRed},
    {6055, kRed},    {6139, kRed},    {6140, kRed},
};

// The scheme and server of an address ("http://host"), without a "/".
CString ServerOf(const CString& url) {
  const int scheme = url.Find(u"://");
  if (scheme < 0) return CString();
  // Starts past the :// because its slashes would otherwise end the server name. With a
  // four-letter scheme and host the search begins at 7, and a slash at 11 cuts there.
  const int slash = url.Find(u'/', scheme + 3);
  return slash < 0 ? url : url.Left(slash);
}

bool IsFileURL(const CString& url) { return url.Left(5).CompareNoCase(u"file:") == 0; }

CString LocalPathOf(const CString& url) {
  CString path;
  FileURLToPath(url, path);
  return path;
}

bool HasBitmapResource(int number) {
  // The range is checked before the cast, which would turn a negative number into a large one.
  return number > 0 && number <= 0xFFFF &&
         pl::FindFileResource(AfxGetResourceHandle(), u"BITMAP", pl::ResourceId::Number(static_cast<UINT>(number))) !=
             nullptr;
}

// The change check of one held object: true when it changed, with the
// path it hands to its site (empty: none) and the moves its response
// reports added to moves.
bool CheckHeldObject(StoredURLObject& object, FileMoveList& moves, CString& path) {
  switch (object.GetKind()) {
    case kUrlObjectGif:
    case kUrlObjectJpeg:
    case kUrlObjectPng:
      // Reload(0) answers 0 when it read the file anew; any other value counts as unchanged.
      if (object.IsConfiguration() || object.Reload(0) != 0) return false;
      URLToPath(object.GetLocalPath(), path);
      return true;
    case kUrlObjectBuiltIn: return false;
    case kUrlObjectKQResponse: {
      auto& response = static_cast<CorvelResponseFile&>(object);
      if (response.Reload(0) != 0) return false;
      URLToPath(response.GetEditedFilePath(), path);
      if (response.HasResponse()) {
        const FileMove move = response.TakeResult();
        // The move is only noted here and performed after the loop over the objects. Its target,
        // if any, replaces the edited file as the path offered to the site.
        if (!move.from.IsEmpty()) moves.Add(move);
        if (!move.to.IsEmpty()) path = move.to;
      }
      return true;
    }
    // Leaves path empty, so a change of this kind is reported but nothing is sent to a site.
    case kUrlObjectVyrelResponse: return object.Reload(0) == 0;
    default:
      // A picture that could not be read (kind "other") is read again once
      // its file changed, so that one saved by an outside editor shows.
      if (object.IsConfiguration() || !object.NeedsReload(0)) return false;
      object.Reload(0);
      URLToPath(object.GetLocalPath(), path);
      return true;
  }
}

}  // namespace

CorvelURLObjectStore* GetURLObjectStore() { return g_store; }
void SetURLObjectStore(CorvelURLObjectStore* store) { g_store = store; }

// Keeps the reference GetResourceImage takes for each picture, which holds its count above zero.
// Numbers without a bitmap are skipped, so builtIns_ has no null entries.
CorvelURLObjectStore::CorvelURLObjectStore() {
  for (const BuiltInPicture& picture : kBuiltInPictures)
    if (StoredURLObject* object = GetResourceImage(picture.number, picture.colour)) builtIns_.push_back(object);
}

// The idle handler goes first, or the host would keep a pointer to a dead store. The built-ins are
// released while objects_ still owns them. Clearing then deletes objects whatever their count, so
// holders must be finished by then.
CorvelURLObjectStore::~CorvelURLObjectStore() {
  if (scheduled_) GetURLObjectStoreHost().RemoveIdleHandler(idleNode_);
  for (StoredURLObject* object : builtIns_) object->Release();
  objects_.clear();
  replaced_.clear();
}

StoredURLObject* CorvelURLObjectStore::Find(const CString& key) {
  auto it = objects_.find(key);
  return it == objects_.end() ? nullptr : it->second.get();
}

// The common end of lookups by address. Pictures from GetResourceImage do not pass here and so get
// no change check.
StoredURLObject* CorvelURLObjectStore::Hand(StoredURLObject* object) {
  object->AddRef();
  object->CheckForChange();
  return object;
}

// Does not answer null: a picture that cannot be loaded still gets an object, marked as failed.
// Only key decides what is shared; localPath and sourceURL serve a new object and are dropped when
// the key is found, so the first lookup fixes them.
StoredURLObject* CorvelURLObjectStore::ResolveAndGet(const CString& documentURL, const CString& siteRootURL,
                                                     const CString& src, bool configuration) {
  URLObjectStoreHost& host = GetURLObjectStoreHost();
  CString key;
  CString localPath;
  CString sourceURL;
  // Tested before the others, since the rooted case below reads src[0].
  if (src.IsEmpty()) {
    // The empty key: a broken object.
  } else if (configuration) {
    key = AbsoluteAddress(documentURL, siteRootURL, src);
    localPath = LocalPathOf(key);
    sourceURL = src;
  } else if (IsFileURL(src)) {
    key = src;
    localPath = LocalPathOf(src);
  } else if (ClassifyURL(src) == kLinkAbsolute) {
    key = src;
    host.LocalPathOfSiteURL(src, localPath);
  } else if (src[0] == u'/') {
    // Keyed as written, so that every page of every site that writes it
    // shares the object.
    key = src;
    StoreSite site;
    if (host.FindSiteByLocalPath(LocalPathOf(documentURL), site)) {
      // Without its leading slash the reference is resolved against site.url itself instead of
      // from the root of the server.
      const CString reference = site.directEdit ? src.Mid(1) : src;
      sourceURL = AbsoluteAddress(site.url, ServerOf(site.url), reference);
      host.LocalPathOfSiteURL(sourceURL, localPath);
    } else {
      localPath = LocalPathOf(AbsoluteAddress(documentURL, siteRootURL, src));
    }
  } else {
    key = AbsoluteAddress(documentURL, siteRootURL, src);
    localPath = LocalPathOf(key);
    StoreSite site;
    if (!localPath.IsEmpty() && host.FindSiteByLocalPath(LocalPathOf(documentURL), site))
      host.SiteURLOfLocalPath(site, localPath, sourceURL);
  }
  if (StoredURLObject* found = Find(key)) return Hand(found);
  auto made = std::make_unique<StoredURLObject>(key, localPath, configuration, true, sourceURL);
  // The bare pointer is taken before the move empties made. The new object starts uncounted, and
  // Hand gives it its first reference.
  StoredURLObject* object = made.get();
  objects_[key] = std::move(made);
  return Hand(object);
}

StoredURLObject* CorvelURLObjectStore::GetResourceImage(int number, COLORREF transparentColour) {
  CString key;
  key.Format(u"tlres:%ld", static_cast<long>(number));
  if (StoredURLObject* found = Find(key)) {
    found->AddRef();
    return found;
  }
  if (!HasBitmapResource(number)) return nullptr;
  auto made = StoredURLObject::MakeBuiltIn(number, transparentColour);
  StoredURLObject* object = made.get();
  objects_[key] = std::move(made);
  object->AddRef();
  return object;
}

// A zero number and one without a bitmap both reach the button as null. The references taken here
// are released right after SetImages, so the button must have added its own by then. A null button
// gives 0.
int CorvelURLObjectStore::SetButtonImages(ButtonImageTarget* button, int normal, int pressed, int hot,
                                          COLORREF transparentColour) {
  StoredURLObject* pictures[3] = {};
  const int numbers[3] = {normal, pressed, hot};
  for (int i = 0; i < 3; ++i)
    if (numbers[i]) pictures[i] = GetResourceImage(numbers[i], transparentColour);
  const int result = button ? button->SetImages(pictures[0], pictures[1], pictures[2], nullptr) : 0;
  for (StoredURLObject* picture : pictures)
    if (picture) picture->Release();
  return result;
}

int CorvelURLObjectStore::SetResourceBitmapImage(PictureTarget* bitmap, int number, COLORREF transparentColour) {
  StoredURLObject* picture = number ? GetResourceImage(number, transparentColour) : nullptr;
  const int result = bitmap ? bitmap->SetImage(picture) : 0;
  if (picture) picture->Release();
  return result;
}

// Answers 1 even when control is null or the number has no bitmap; the target's own result is
// dropped.
int CorvelURLObjectStore::SetControlImage(PictureTarget* control, int number, COLORREF transparentColour) {
  SetResourceBitmapImage(control, number, transparentColour);
  return 1;
}

void CorvelURLObjectStore::GetImageDimensions(SIZE* out, const CString& documentURL, const CString& siteRootURL,
                                              const CString& src, bool configuration, bool evenIfBroken) {
  *out = {-1, -1};
  StoredURLObject* object = ResolveAndGet(documentURL, siteRootURL, src, configuration);
  // A broken object still reports the size of its fallback, so only the flag tells it from a
  // loaded one. If the lookup made a new entry, that entry stays after the Release until a purge.
  if (!(object->GetFlags() & kUrlObjectLoadFailed) || evenIfBroken) object->GetSize(out);
  object->Release();
}

int CorvelURLObjectStore::IsLoaded(const CString& documentURL, const CString& siteRootURL, const CString& src) {
  // A broken object may exist under the empty key, but it does not count as loaded. For other
  // sources an entry is enough, even one whose load failed.
  if (src.IsEmpty()) return 0;
  return Find(AbsoluteAddress(documentURL, siteRootURL, src)) ? 1 : 0;
}

void CorvelURLObjectStore::Replace(const CString& key, std::unique_ptr<StoredURLObject> object) {
  auto it = objects_.find(key);
  if (it == objects_.end()) {
    objects_.emplace(key, std::move(object));
    return;
  }
  // Whoever still holds the entry keeps a live object.
  if (it->second->GetRefCount() != 0) replaced_.push_back(std::move(it->second));
  // An unheld predecessor is deleted by this assignment; a held one has already moved out.
  it->second = std::move(object);
}

// Takes no reference: until a lookup by the same file address holds the object,
// CheckForChangedFiles passes over it and a purge may free it.
int CorvelURLObjectStore::CreateKQResponseFile(CorvelDoc* document, const CString& address, const CString& responsePath,
                                               const CString& htmlFile) {
  CString key;
  PathToFileURL(responsePath, key);
  Replace(key, std::make_unique<CorvelKQResponseFile>(document, address, responsePath, key, htmlFile));
  return 1;
}

int CorvelURLObjectStore::CreateVyrelResponseFile(CorvelDoc* document, const CString& address,
                                                  const CString& responsePath, const CString& htmlFile) {
  CString key;
  PathToFileURL(responsePath, key);
  Replace(key, std::make_unique<CorvelVyrelResponseFile>(document, address, responsePath, key, htmlFile));
  return 1;
}

bool CorvelURLObjectStore::CheckForChangedFiles() {
  URLObjectStoreHost& host = GetURLObjectStoreHost();
  FileMoveList moves;
  bool changed = false;
  // A response may release its object; nothing is added or freed meanwhile.
  for (auto& [key, object] : objects_) {
    // Unheld objects are left for their next lookup, where Hand checks them.
    if (object->GetRefCount() == 0) continue;
    CString path;
    if (CheckHeldObject(*object, moves, path)) changed = true;
    StoreSite site;
    if (!path.IsEmpty() && host.FindSiteByLocalPath(path, site) && site.transfer) host.TransferToSite(path);
  }
  if (!moves.IsEmpty()) moves.Execute();
  return changed;
}

bool CorvelURLObjectStore::ReloadObjectsOfFile(const CString& localPath) {
  bool reloaded = false;
  // A rooted and a relative reference can lead to one file under two keys, so the loop goes on
  // after a match. Reload(1) reads the file even if it looks unchanged.
  for (auto& [key, object] : objects_) {
    if (object->GetRefCount() == 0 || object->GetLocalPath() != localPath) continue;
    object->Reload(1);
    reloaded = true;
  }
  return reloaded;
}

// Goes through replaced_ first, then objects_; with kPurgeOneObject at most one object is freed
// across both. Each estimate is read before erase deletes the object. OnIdle takes a sum of 0 to
// mean that nothing was left to free.
long long CorvelURLObjectStore::Purge(int flags) {
  long long freed = 0;
  for (auto it = replaced_.begin(); it != replaced_.end();) {
    if ((*it)->GetRefCount() != 0) {
      ++it;
      continue;
    }
    freed += (*it)->PurgeEstimate();
    it = replaced_.erase(it);
    if (flags & kPurgeOneObject) return freed;
  }
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->second->GetRefCount() != 0) {
      ++it;
      continue;
    }
    freed += it->second->PurgeEstimate();
    it = objects_.erase(it);
    if (flags & kPurgeOneObject) break;
  }
  return freed;
}

long long CorvelURLObjectStore::SchedulePurge(int flags) {
  // An immediate purge leaves a queued one in place. A request made while one is queued is dropped
  // together with its flags.
  if (flags & kPurgeNow) return Purge(flags);
  if ((flags & kPurgeWhenIdle) && !scheduled_) {
    // Noted only once idle time will come: a purge that could not be queued
    // would otherwise hold back every later one.
    idleNode_ = GetURLObjectStoreHost().AddIdleHandler(this, kPurgeIdlePriority);
    if (idleNode_ == 0) return 0;
    scheduled_ = true;
    scheduledAt_ = GetURLObjectStoreHost().Now();
    purgeFlags_ = flags;
  }
  return 0;
}

// TRUE keeps the handler, FALSE ends it. With kPurgeOneObject three unheld objects take three
// passes, and a fourth finds nothing and unregisters. Without it the first pass frees them all and
// the second unregisters.
BOOL CorvelURLObjectStore::OnIdle(LONG /*count*/) {
  if (GetURLObjectStoreHost().Now() < scheduledAt_) return TRUE;
  if (Purge(purgeFlags_) != 0) return TRUE;
  GetURLObjectStoreHost().RemoveIdleHandler(idleNode_);
  idleNode_ = 0;
  scheduled_ = false;
  scheduledAt_ = 0;
  purgeFlags_ = 0;
  return FALSE;
}
