/*
 * Hands out cursor handles, which are pointers to objects registered in one process-wide table,
 * and shows the chosen one as the toolkit's override cursor. A handle passed in is looked up in
 * the table before it is followed, so an unknown value is refused. A mutex guards the table, while
 * the current cursor is kept per thread. Standard and module cursors are made once and stay; a
 * cursor loaded from a file belongs to its caller until DestroyCursor. Pictures need the toolkit's
 * thread, standard cursors do not.
 */
#include "platform/win/input/cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QThread>

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/res/file_resource.h"
#include "platform/res/resource_library.h"

namespace {

struct CursorObject {
  WORD shape = 0;  // OCR_ number of a standard cursor
  Qt::CursorShape standardShape = Qt::BitmapCursor;
  QCursor picture;      // a picture cursor's; pictures need the toolkit already
  bool shared = false;  // a standard or resource cursor: never freed

  // The toolkit's cursor is made only where it is shown: a standard cursor
  // may be loaded by a program running without the toolkit's application.
  QCursor Shown() const { return standardShape == Qt::BitmapCursor ? picture : QCursor(standardShape); }
};

struct StandardCursor {
  WORD id;
  Qt::CursorShape shape;
};

// A row's index is also its slot in Cursors::standard. The size must match the rows: a missing row
// would leave an entry with id 0, which a null cursor name would then match.
constexpr std::array<StandardCursor, 14> kStandard = {{
    {OCR_ARROW, Qt::ArrowCursor},
    {OCR_IBEAM, Qt::IBeamCursor},
    {OCR_WAIT, Qt::WaitCursor},
    {OCR_CROSS, Qt::CrossCursor},
    {OCR_UPARROW, Qt::UpArrowCursor},
    {OCR_SIZENWSE, Qt::SizeFDiagCursor},
    {OCR_SIZENESW, Qt::SizeBDiagCursor},
    {OCR_SIZEWE, Qt::SizeHorCursor},
    {OCR_SIZENS, Qt::SizeVerCursor},
    {OCR_SIZEALL, Qt::SizeAllCursor},
    {OCR_NO, Qt::ForbiddenCursor},
    {OCR_HAND, Qt::PointingHandCursor},
    {OCR_APPSTARTING, Qt::BusyCursor},
    {OCR_HELP, Qt::WhatsThisCursor},
}};

struct Cursors {
  std::mutex mutex;
  std::array<CursorObject*, kStandard.size()> standard = {};
  // A module's cursor is loaded once and shared, as the standard ones.
  std::map<std::pair<HINSTANCE, pl::ResourceId>, CursorObject*> fromResources;
  // Every live cursor, shared or not; a handle is valid exactly while its object is in here.
  std::set<CursorObject*> all;
};

Cursors& Table() {
  // Never deleted, so handles still work while other statics are being destroyed at exit.
  static Cursors* table = new Cursors;
  return *table;
}

HCURSOR Handle(CursorObject* object) { return reinterpret_cast<HCURSOR>(object); }

// The caller must hold the table's mutex. The pointer is only compared, not followed, until it is
// found; null is never in the set.
CursorObject* Lookup(HCURSOR handle) {
  Cursors& table = Table();
  auto* object = reinterpret_cast<CursorObject*>(handle);
  return table.all.count(object) ? object : nullptr;
}

// A cursor file's hot spot: the first image's entry of the icon directory
// (type 2) holds it where an icon file keeps its colour planes and depth.
QPoint HotSpotOf(const std::string& path) {
  // Reads the 6-byte header and the start of the first entry. The hot spot is two little-endian
  // words at bytes 10 and 12: bytes 5 and 1 give 5 + 256 = 261. For a short file or another type
  // the answer is (-1, -1), which QCursor takes as the picture's centre.
  std::ifstream in(path, std::ios::binary);
  unsigned char head[14] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[2] != 2) return QPoint(-1, -1);
  return QPoint(head[10] | head[11] << 8, head[12] | head[13] << 8);
}

thread_local HCURSOR current = nullptr;
// Whether an override cursor has been set from this thread, so that later changes replace it.
thread_local bool overriding = false;

// An application object alone is not enough: a QCoreApplication without a GUI has no cursors or
// pixmaps.
bool OnToolkitThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && qobject_cast<QGuiApplication*>(app) && QThread::currentThread() == app->thread();
}

}  // namespace

// Program cursors are CURSOR files of the module's resource scripts.
HCURSOR LoadResourceCursor(HINSTANCE module, LPCWSTR name) {
  if (!name || !OnToolkitThread()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const pl::ResourceId id = pl::ResourceIdOf(name);
  Cursors& table = Table();
  {
    std::lock_guard lock(table.mutex);
    if (auto it = table.fromResources.find({module, id}); it != table.fromResources.end()) return Handle(it->second);
  }
  // The mutex is free while the file is read. No second load can slip in before the insert below,
  // because only the toolkit's thread gets this far.
  const pl::FileResource* file = pl::FindFileResource(module, u"CURSOR", id);
  QPixmap picture = file ? QPixmap(QString::fromStdString(file->Path())) : QPixmap();
  if (picture.isNull()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const QPoint hotSpot = HotSpotOf(file->Path());
  // Marked shared: later loads return this same object, so DestroyCursor must not free it.
  auto* object = new CursorObject{0, Qt::BitmapCursor, QCursor(picture, hotSpot.x(), hotSpot.y()), true};
  std::lock_guard lock(table.mutex);
  table.fromResources[{module, id}] = object;
  table.all.insert(object);
  return Handle(object);
}

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  if (hInstance) return LoadResourceCursor(hInstance, lpCursorName);
  // Without a module the name is not text: the pointer's value is the number of a standard cursor.
  const auto id = reinterpret_cast<ULONG_PTR>(lpCursorName);
  Cursors& table = Table();
  // Held across the check and the creation, since any thread may come here and each standard
  // cursor must be made only once.
  std::lock_guard lock(table.mutex);
  for (size_t i = 0; i < kStandard.size(); ++i) {
    if (kStandard[i].id != id) continue;
    if (!table.standard[i]) {
      table.standard[i] = new CursorObject{kStandard[i].id, kStandard[i].shape, QCursor(), true};
      table.all.insert(table.standard[i]);
    }
    return Handle(table.standard[i]);
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR LoadCursorFromFileW(LPCWSTR lpFileName) {
  if (!lpFileName || !OnToolkitThread()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  QPixmap picture(QString::fromStdU16String(lpFileName));
  if (picture.isNull()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // A new object on each call, even for the same file, and not shared: the caller frees it with
  // DestroyCursor.
  auto* object = new CursorObject{0, Qt::BitmapCursor, QCursor(picture)};
  Cursors& table = Table();
  std::lock_guard lock(table.mutex);
  table.all.insert(object);
  return Handle(object);
}

BOOL DestroyCursor(HCURSOR hCursor) {
  Cursors& table = Table();
  std::lock_guard lock(table.mutex);
  CursorObject* object = Lookup(hCursor);
  // A shared cursor answers TRUE but is kept; an unknown handle answers FALSE.
  if (!object || object->shared) return object != nullptr;
  table.all.erase(object);
  // Keeps GetCursor and the next SetCursor from returning the freed handle.
  if (current == hCursor) current = nullptr;
  delete object;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  const HCURSOR previous = current;
  const CursorObject* object = nullptr;
  {
    Cursors& table = Table();
    std::lock_guard lock(table.mutex);
    object = Lookup(hCursor);
    // An unknown handle changes nothing. Null passes, and further down it turns into a blank
    // cursor that hides the pointer.
    if (hCursor && !object) return previous;
  }
  current = hCursor;
  // Away from the toolkit's thread the handle is only remembered, and setting the same cursor
  // again does not touch the toolkit.
  if (hCursor != previous && OnToolkitThread()) {
    // Shared cursors are never freed, and only this thread frees its own.
    const QCursor shown = object ? object->Shown() : QCursor(Qt::BlankCursor);
    if (!overriding) {
      // The toolkit keeps override cursors on a stack. Only the first one is pushed and later ones
      // replace it, so the stack does not grow with each call.
      QGuiApplication::setOverrideCursor(shown);
      overriding = true;
    } else {
      QGuiApplication::changeOverrideCursor(shown);
    }
  }
  return previous;
}

HCURSOR GetCursor() { return current; }

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  // Away from the toolkit's thread the position is (0, 0), and the call still answers TRUE.
  const QPoint at = OnToolkitThread() ? QCursor::pos() : QPoint();
  *lpPoint = POINT{at.x(), at.y()};
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  if (!OnToolkitThread()) return FALSE;
  QCursor::setPos(X, Y);
  return TRUE;
}

// 0 covers both an unknown handle and a picture cursor, which has no standard number.
WORD StandardCursorShape(HCURSOR hCursor) {
  Cursors& table = Table();
  std::lock_guard lock(table.mutex);
  const CursorObject* object = Lookup(hCursor);
  return object ? object->shape : 0;
}
