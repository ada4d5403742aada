// Small containers the panels and the application share: a name list kept
// in case-insensitive order, the dependent files of translated locked
// regions with the times they were noted at, and (key, context) pairs from
// which a registration can be taken back.
#pragma once

#include <cstdint>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class SortedStringArray : public CStringArray {
 public:
  // Where s goes: before the first equal element at index 1 or later; 0 when
  // a single element equals it.
  int FindInsertPosition(const CString& s) const;
  int InsertSorted(const CString& s);
};

// A DEPFILES attribute value into paths: unescaped, split at ";", file URLs
// made local paths. A trailing ";" gives no empty last item.
void SplitDepFiles(const CString& text, CStringArray& out);

struct WatchedFile {
  explicit WatchedFile(const CString& filePath);
  // Compares the file's time now (0 when it cannot be examined) with the one
  // noted; with update the new time is noted.
  BOOL HasChanged(BOOL update);

  CString path;
  int64_t modified = 0;
  BOOL exists = FALSE;
};

struct DepFileGroup {
  DepFileGroup() = default;
  DepFileGroup(const DepFileGroup&) = delete;
  DepFileGroup& operator=(const DepFileGroup&) = delete;
  ~DepFileGroup();

  CString key;  // translator class
  CPtrList files{10};
};

// Owns its groups, the most recently updated last.
class DepFileWatchList : public CPtrList {
 public:
  DepFileWatchList() : CPtrList(10) {}
  DepFileWatchList(const DepFileWatchList&) = delete;
  DepFileWatchList& operator=(const DepFileWatchList&) = delete;
  ~DepFileWatchList() override;

  // Files that cannot be examined now are not noted; a path may be noted twice.
  void AddFiles(const CString& key, const CStringArray& paths);
  POSITION Find(const CString& key) const;
  BOOL CollectChanged(const CString& key, CStringArray& changed, BOOL update);
  void Clear();
};

struct KeyContextPair {
  void* key;
  void* context;
};

class PairArray : public CArray<KeyContextPair, const KeyContextPair&> {
 public:
  void Add(void* key, void* context) { CArray::Add(KeyContextPair{key, context}); }
  // The new count, or -1 (nothing changed) when no pair has the key.
  int RemoveLastByKey(void* key);
};
