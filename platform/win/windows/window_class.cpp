/*
 * Keeps one process-wide table of window classes, keyed by the atom of their name. Both
 * registration calls turn their record into a WindowClass and hand it to Register, which checks
 * it, gets the atom and stores an immutable shared copy; lookup and removal reach the same key
 * through AtomOf. A mutex guards the table, and a class once found stays alive through its shared
 * pointer even after it is unregistered.
 */
#include "platform/win/windows/window_class.h"

#include <map>
#include <mutex>

#include "platform/base/system/last_error.h"
#include "platform/win/messages/atom_table.h"
#include "platform/win/windows/window_table.h"

namespace pl {
namespace {

struct Classes {
  std::mutex mutex;
  std::map<ATOM, std::shared_ptr<const WindowClass>> byAtom;
};

// Made on first use and never deleted, so the table can still be used while static objects are
// destroyed at exit.
Classes& Registered() {
  static Classes* classes = new Classes;
  return *classes;
}

// A pointer value below 0x10000 is a number, not a text: MAKEINTATOM(0xC001) gives 0xC001 and must
// not be dereferenced. Null passes this test too, so callers check for null first.
bool IsAtomName(LPCWSTR name) { return reinterpret_cast<ULONG_PTR>(name) < 0x10000; }

ATOM AtomOf(LPCWSTR nameOrAtom) {
  if (nameOrAtom == nullptr) return 0;
  if (IsAtomName(nameOrAtom)) return static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
  return FindUserAtom(nameOrAtom);
}

ATOM Register(WindowClass windowClass, LPCWSTR name) {
  if (name == nullptr || IsAtomName(name) || windowClass.procedure == nullptr || windowClass.classExtra < 0 ||
      windowClass.windowExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const ATOM atom = AddUserAtom(name);
  if (atom == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  windowClass.atom = atom;
  windowClass.name = UserAtomName(atom);
  Classes& classes = Registered();
  std::lock_guard lock(classes.mutex);
  // Checked under the same lock as the insertion, so two threads registering one name cannot both
  // succeed.
  if (classes.byAtom.count(atom)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  classes.byAtom.emplace(atom, std::make_shared<const WindowClass>(std::move(windowClass)));
  return atom;
}

}  // namespace

std::shared_ptr<const WindowClass> FindWindowClass(LPCWSTR nameOrAtom) {
  const ATOM atom = AtomOf(nameOrAtom);
  Classes& classes = Registered();
  std::lock_guard lock(classes.mutex);
  auto it = classes.byAtom.find(atom);
  if (it == classes.byAtom.end()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  return it->second;
}

}  // namespace pl

ATOM RegisterClassW(const WNDCLASSW* c) {
  if (c == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Register fills in the atom and the name, which are empty here. This record has no small icon,
  // hence the null, and a menu name given as a number is stored as an empty text.
  return pl::Register(pl::WindowClass{0,
                                      {},
                                      c->style,
                                      c->lpfnWndProc,
                                      c->cbClsExtra,
                                      c->cbWndExtra,
                                      c->hInstance,
                                      c->hIcon,
                                      nullptr,
                                      c->hCursor,
                                      c->hbrBackground,
                                      c->lpszMenuName && !pl::IsAtomName(c->lpszMenuName) ? c->lpszMenuName : u""},
                      c->lpszClassName);
}

ATOM RegisterClassExW(const WNDCLASSEXW* c) {
  // The size must match exactly, so a record of another layout is refused before its other fields
  // are read.
  if (c == nullptr || c->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return pl::Register(pl::WindowClass{0,
                                      {},
                                      c->style,
                                      c->lpfnWndProc,
                                      c->cbClsExtra,
                                      c->cbWndExtra,
                                      c->hInstance,
                                      c->hIcon,
                                      c->hIconSm,
                                      c->hCursor,
                                      c->hbrBackground,
                                      c->lpszMenuName && !pl::IsAtomName(c->lpszMenuName) ? c->lpszMenuName : u""},
                      c->lpszClassName);
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE) {
  const ATOM atom = pl::AtomOf(lpClassName);
  pl::Classes& classes = pl::Registered();
  std::lock_guard lock(classes.mutex);
  auto it = classes.byAtom.find(atom);
  if (it == classes.byAtom.end()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  if (pl::AnyWindowOfClass(atom)) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  classes.byAtom.erase(it);
  return TRUE;
}
