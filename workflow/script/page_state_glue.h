// Script objects taking part in the page-state machine: a glue object holds
// a script object (rooted) and forwards each notice it hears to the
// object's "receive" method. A script object has at most one glue of each
// kind, so registering it again for another event adds that glue to one
// more list, never a second glue, and one removal takes it off all lists.
#pragma once

#include <memory>
#include <vector>

#include "SiteManager/states/file_state_manager.h"
#include "script/runtime/js_api.h"

template <typename M>
class JSListenerGlue final : public Listener<FileStateManager*, M> {
 public:
  using Message = M;

  JSListenerGlue(JSContext* cx, JSObject* target);
  ~JSListenerGlue() override;
  JSListenerGlue(const JSListenerGlue&) = delete;
  JSListenerGlue& operator=(const JSListenerGlue&) = delete;

  // 0 when receive ran and answered true; 2 otherwise.
  int ListenToMessage(FileStateManager* manager, M message) override;
  JSObject* Target() const { return target_; }

 private:
  JSContext* cx_;
  JS::Heap<JSObject*> target_;
};

using PageEventGlue = JSListenerGlue<FileStateManager::Event>;
using FileChangeGlue = JSListenerGlue<const FileStateManager::FileChangeMessage&>;
using StateChangeGlue = JSListenerGlue<const FileStateManager::StateChangeMessage&>;

// The glues of one kind, one per script object.
template <typename Glue>
class GlueRegistry {
 public:
  Glue* Find(JSObject* target) const;
  Glue* FindOrMake(JSContext* cx, JSObject* target);
  // Deletes the object's glue, which leaves every list; false for none.
  bool Remove(JSObject* target);
  size_t Count() const { return glues_.size(); }
  void Clear() { glues_.clear(); }

 private:
  std::vector<std::unique_ptr<Glue>> glues_;
};

GlueRegistry<PageEventGlue>& PageEventGlues();
GlueRegistry<FileChangeGlue>& FileChangeGlues();
GlueRegistry<StateChangeGlue>& StateChangeGlues();
// Every glue deleted (the engine is going away).
void ClearPageStateGlues();
