/*
 * Keeps one table, keyed by slot address, of the engine cells that outside code wants kept alive.
 * The engine's trace hook walks it by kind and cell count, and the clearing hook resets the cells
 * and empties it. JSRootedValue and JSRootedArray enter their own cells and remember the engine
 * run they did so in, so a destructor that runs after that run has ended leaves the table alone.
 */
#include "script/runtime/js_roots.h"

#include <unordered_map>

#include "script/runtime/js_engine.h"

namespace {

enum class RootKind { kValue, kObject, kScript };

// The name is kept as a bare pointer, so it must outlive the registration; string literals do.
struct RootEntry {
  RootKind kind;
  std::size_t count;
  const char* name;
};

using RootMap = std::unordered_map<const void*, RootEntry>;

// Never destroyed: the engine may stop from a static destructor at exit and
// still has to clear the slots then.
RootMap& Roots() {
  static RootMap* roots = new RootMap;
  return *roots;
}

bool Add(const void* slot, RootKind kind, std::size_t count, const char* name) {
  if (!slot) return false;
  // Registrations are not counted: adding the same slot again replaces its entry, so after two
  // adds a single JSRemoveRoot unregisters it.
  Roots().insert_or_assign(slot, RootEntry{kind, count, name});
  return true;
}

}  // namespace

bool JSAddRoot(JS::Heap<JS::Value>* slot, const char* name) { return Add(slot, RootKind::kValue, 1, name); }
bool JSAddRoot(JS::Heap<JSObject*>* slot, const char* name) { return Add(slot, RootKind::kObject, 1, name); }
bool JSAddRoot(JS::Heap<JSScript*>* slot, const char* name) { return Add(slot, RootKind::kScript, 1, name); }

bool JSAddRootRange(JS::Heap<JS::Value>* first, std::size_t count, const char* name) {
  return count > 0 && Add(first, RootKind::kValue, count, name);
}

void JSRemoveRoot(const void* slot) { Roots().erase(slot); }

bool JSIsRegisteredRoot(const void* slot) { return Roots().count(slot) != 0; }

void TraceJSRoots(JSTracer* tracer, void*) {
  for (auto& [slot, entry] : Roots()) {
    // The address was stored without its type, so the kind alone decides the cast; it must match
    // the cell type the slot was added with.
    switch (entry.kind) {
      case RootKind::kValue: {
        auto* values = static_cast<JS::Heap<JS::Value>*>(const_cast<void*>(slot));
        for (std::size_t i = 0; i < entry.count; ++i) JS::TraceEdge(tracer, &values[i], entry.name);
        break;
      }
      case RootKind::kObject:
        JS::TraceEdge(tracer, static_cast<JS::Heap<JSObject*>*>(const_cast<void*>(slot)), entry.name);
        break;
      case RootKind::kScript:
        JS::TraceEdge(tracer, static_cast<JS::Heap<JSScript*>*>(const_cast<void*>(slot)), entry.name);
        break;
    }
  }
}

void ClearJSRoots() {
  RootMap roots;
  // The table is emptied before any cell is touched, so the loop walks a private copy that changes
  // to the table cannot disturb.
  roots.swap(Roots());
  for (auto& [slot, entry] : roots) {
    void* cell = const_cast<void*>(slot);
    switch (entry.kind) {
      case RootKind::kValue: {
        auto* values = static_cast<JS::Heap<JS::Value>*>(cell);
        for (std::size_t i = 0; i < entry.count; ++i) values[i].set(JS::UndefinedValue());
        break;
      }
      case RootKind::kObject: static_cast<JS::Heap<JSObject*>*>(cell)->set(nullptr); break;
      case RootKind::kScript: static_cast<JS::Heap<JSScript*>*>(cell)->set(nullptr); break;
    }
  }
}

JSRootedValue::~JSRootedValue() {
  if (IsRegistered()) JSRemoveRoot(&value_);
}

// A cell registered in run 1 counts as unregistered once run 2 is current, so the next Set with a
// collectable value adds it again.
bool JSRootedValue::IsRegistered() const { return registeredIn_ != 0 && registeredIn_ == CurrentScriptEngineRun(); }

void JSRootedValue::Set(const JS::Value& value) {
  value_.set(value);
  // Numbers, booleans, null and undefined need no tracing. Once registered, the cell stays so even
  // if it later holds one of these.
  if (value.isGCThing() && !IsRegistered() && JSAddRoot(&value_, "JSRootedValue")) {
    registeredIn_ = CurrentScriptEngineRun();
  }
}

JSRootedArray::JSRootedArray(std::size_t count) : values_(new JS::Heap<JS::Value>[count]), count_(count) {
  for (std::size_t i = 0; i < count; ++i) values_[i].set(JS::NullValue());
  // Registration is tried only here. With run number 0, or a count of 0, which JSAddRootRange
  // refuses, registeredIn_ stays 0 and the destructor only frees the cells.
  if (CurrentScriptEngineRun() != 0 && JSAddRootRange(values_, count, "JSRootedArray")) {
    registeredIn_ = CurrentScriptEngineRun();
  }
}

JSRootedArray::~JSRootedArray() {
  // The entry has to go before the cells are freed, or the next trace would read released memory.
  if (registeredIn_ != 0 && registeredIn_ == CurrentScriptEngineRun()) JSRemoveRoot(values_);
  delete[] values_;
}
