/*
 * Turns engine values into tagged words and back, keeping whatever does not fit in a word in a
 * cell. Cells and kept texts sit in one process-wide arena shared by nested call scopes through a
 * depth counter, and leaving the outermost scope unroots and frees them together. Permanent cells
 * bypass the arena, so whoever makes one must release it.
 */
#include "script/extensions/extension_values.h"

#include <deque>
#include <list>
#include <memory>

#include "script/runtime/js_roots.h"

namespace {

struct CallArena {
  int depth = 0;
  // A deque leaves existing elements in place when it grows at the end; roots and words hold cell
  // addresses, so a vector would break them.
  std::deque<QVValueCell> cells;
  // List nodes stay put as well: a short string may keep its characters inside the string object,
  // so moving it would invalidate the pointer handed out.
  std::list<std::string> narrowTexts;
  std::list<std::u16string> wideTexts;
};

CallArena& Arena() {
  static CallArena* arena = new CallArena;
  return *arena;
}

constexpr QVValue kTagMask = 7;
constexpr QVValue kObjectTag = 0;
constexpr QVValue kDoubleTag = 2;
constexpr QVValue kStringTag = 4;
constexpr QVValue kBooleanTag = 6;
// Integers outside these bounds travel as doubles, so that no integer word
// is the undefined word.
constexpr std::int64_t kIntegerMin = -(std::int64_t{1} << 30) + 1;
// The undefined word decodes to -1073741824, one below the lower bound, so 1073741824 and
// -1073741824 both become doubles.
constexpr std::int64_t kIntegerMax = (std::int64_t{1} << 30) - 1;

QVValueCell* NewCallCell() {
  CallArena& arena = Arena();
  QVValueCell& cell = arena.cells.emplace_back();
  // A cell made outside any call scope lives until the next scope ends.
  JSAddRoot(&cell.value, "extension value");
  return &cell;
}

// Clearing the tag leaves the cell's address, so this is valid only for words with tag 0, 2 or 4
// that are not null.
QVValueCell* CellOf(QVValue word) { return reinterpret_cast<QVValueCell*>(word & ~kTagMask); }

void ReleaseCallArena() {
  CallArena& arena = Arena();
  // Roots go before the cells are freed, or the engine would keep visiting dead memory.
  for (QVValueCell& cell : arena.cells) JSRemoveRoot(&cell.value);
  arena.cells.clear();
  arena.narrowTexts.clear();
  arena.wideTexts.clear();
}

}  // namespace

QVCallScope::QVCallScope() { ++Arena().depth; }

QVCallScope::~QVCallScope() {
  if (--Arena().depth == 0) ReleaseCallArena();
}

JS::Value QVWordToValue(QVValue word) {
  // Any odd word is an integer, whatever its other tag bits: 5 travels as 11, and 11 >> 1 gives 5
  // again. The signed shift keeps negative numbers negative.
  if (word & 1) {
    if (word == kQVUndefined) return JS::UndefinedValue();
    const std::int64_t n = static_cast<std::intptr_t>(word) >> 1;
    if (n >= INT32_MIN && n <= INT32_MAX) return JS::Int32Value(static_cast<int32_t>(n));
    return JS::NumberValue(static_cast<double>(n));
  }
  switch (word & kTagMask) {
    case kObjectTag:
      if (word == 0) return JS::NullValue();
      return CellOf(word)->value.get();
    case kDoubleTag: return JS::NumberValue(CellOf(word)->number);
    case kStringTag: return CellOf(word)->value.get();
    // The truth value sits above the tag: 6 >> 3 is 0 and 14 >> 3 is 1.
    case kBooleanTag: return JS::BooleanValue((word >> 3) != 0);
    default: return JS::UndefinedValue();
  }
}

QVValue QVDoubleWord(double number) {
  QVValueCell* cell = NewCallCell();
  cell->number = number;
  return reinterpret_cast<QVValue>(cell) | kDoubleTag;
}

bool QVValueToWord(JSContext*, JS::HandleValue value, QVValue* word) {
  if (value.isUndefined()) {
    *word = kQVUndefined;
  } else if (value.isNull()) {
    *word = 0;
  } else if (value.isBoolean()) {
    *word = value.toBoolean() ? kQVTrue : kQVFalse;
  } else if (value.isInt32() && value.toInt32() >= kIntegerMin && value.toInt32() <= kIntegerMax) {
    *word = QVIntegerValue(value.toInt32());
  } else if (value.isNumber()) {
    *word = QVDoubleWord(value.toNumber());
  } else if (value.isString()) {
    QVValueCell* cell = NewCallCell();
    cell->value = value;
    *word = reinterpret_cast<QVValue>(cell) | kStringTag;
  } else if (value.isObject()) {
    *word = reinterpret_cast<QVValue>(QVObjectFromJS(&value.toObject()));
  } else {
    // Symbols and big integers have no word; libraries see them as undefined.
    *word = kQVUndefined;
  }
  return true;
}

JSObject* QVObjectToJS(QVObject object) {
  if (!object) return nullptr;
  // The result is a bare engine pointer that no longer follows a move, so a caller must root it
  // before anything can start a collection.
  const JS::Value value = static_cast<QVValueCell*>(object)->value.get();
  return value.isObject() ? &value.toObject() : nullptr;
}

QVObject QVObjectFromJS(JSObject* object) {
  if (!object) return nullptr;
  QVValueCell* cell = NewCallCell();
  cell->value = JS::ObjectValue(*object);
  return cell;
}

char* QVKeepNarrowText(std::string text) { return Arena().narrowTexts.emplace_back(std::move(text)).data(); }

char16_t* QVKeepWideText(std::u16string text) { return Arena().wideTexts.emplace_back(std::move(text)).data(); }

// The object must not be null. When rooting fails the unique pointer frees the cell and the caller
// gets null.
QVValueCell* NewQVPermanentCell(JSObject* object) {
  auto cell = std::make_unique<QVValueCell>();
  cell->value = JS::ObjectValue(*object);
  if (!JSAddRoot(&cell->value, "extension object")) return nullptr;
  return cell.release();
}

// Only for cells from NewQVPermanentCell; the arena owns call cells and frees those itself.
void ReleaseQVPermanentCell(QVValueCell* cell) {
  JSRemoveRoot(&cell->value);
  delete cell;
}
