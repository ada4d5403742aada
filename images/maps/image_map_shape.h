// CImageMapShape: one hotspot (AREA element) of a client-side image map, in
// image pixels relative to the picture's top left corner. The three kinds
// (rectangle, circle, polygon) read and write their SHAPE and COORDS texts,
// answer hit tests for themselves and their handles, and follow the
// pointer while they are drawn or reshaped.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CDC32;
struct Run;
struct AttrList;

// Handles are squares reaching this far on each side of their point.
inline constexpr int kImageMapHandleReach = 3;
// A handle takes the pointer this much beyond its square.
inline constexpr int kImageMapHandleSlack = 2;
// What a change repaints around a shape: the handles and a margin.
inline constexpr int kImageMapInvalidMargin = kImageMapHandleReach + 4;
// The marker text of an ALT that is present and empty.
inline constexpr UINT kImageMapEmptyAltText = 2207;

class CImageMapShape {
 public:
  CImageMapShape() = default;
  virtual ~CImageMapShape() = default;
  CImageMapShape(const CImageMapShape&) = delete;
  CImageMapShape& operator=(const CImageMapShape&) = delete;

  virtual RECT GetBounds() const = 0;
  virtual bool HitTest(POINT p) const = 0;
  // The number of the first handle whose hit square holds the point, or -1.
  virtual int HitTestHandle(POINT p) const;
  virtual void DrawOutline(CDC32* dc, POINT offset) const = 0;
  virtual void DrawHandles(CDC32* dc, POINT offset, COLORREF colour) const;
  virtual bool MoveBy(int dx, int dy) = 0;
  // A factor of 0 keeps that direction.
  virtual bool ScaleBy(double sx, double sy) = 0;
  // The new vertex's index; -1 for the kinds without vertices.
  virtual int AddPoint(POINT /*p*/) { return -1; }
  virtual bool ResizeBy(int dl, int dt, int dr, int db) = 0;
  virtual bool IsCircle() const { return false; }
  virtual bool IsRect() const { return false; }
  virtual bool IsPoly() const { return false; }
  virtual void CopyFrom(const CImageMapShape& other);
  virtual void ReadFromRun(Run* area);
  virtual void InitAtPoint(POINT p) = 0;
  virtual CString GetCoordsText() const = 0;
  virtual void BeginDrag(POINT p) = 0;
  virtual void DragTo(POINT p, bool shift, bool control) = 0;
  virtual void EndDrag(POINT p) = 0;
  // Handles are numbered from FirstHandle() on, HandleCount() of them.
  virtual int FirstHandle() const { return 0; }
  virtual int HandleCount() const = 0;
  virtual POINT HandlePoint(int number) const = 0;

  // The area run's attributes with the selected one (0: all) set from the
  // shape. Writes into an initialised list.
  void WriteAttributes(AttrList& list, int attrId) const;
  bool DiffersFrom(const CImageMapShape* other) const;
  void BeginChange();
  void EndChange();
  static RECT Grown(const RECT& r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

  Run* areaRun = nullptr;  // none while the shape is not in the document
  CString href = u"#";
  CString target;
  CString alt;
  RECT invalid{0, 0, 0, 0};
  int dragPoint = -1;

 protected:
  // The COORDS text read as numbers: base-10 integers, each followed by any
  // blanks and tabs and at most one comma; as many as could be read.
  static int ReadNumbers(const CString& coords, int* out, int most);
  static const char16_t* KindName(const CImageMapShape& shape);

 private:
  virtual void ReadCoords(const CString& coords) = 0;
};

// Kind 0 circle, 1 rectangle, 2 polygon; none for any other.
std::unique_ptr<CImageMapShape> CreateImageMapShape(int kind);
// The kind by the area's SHAPE (case ignored; a missing or unknown one is a
// rectangle), read from the area.
std::unique_ptr<CImageMapShape> CreateImageMapShapeFromRun(Run* area);
std::unique_ptr<CImageMapShape> CreateImageMapShapeAtPoint(int kind, POINT p);
