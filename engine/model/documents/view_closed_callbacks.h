// The application's view-closed notification: objects that follow a view
// register a callback, and the application calls every registered callback
// with each view it closes. A callback may remove itself, or others, while
// it is called.
#pragma once

class CView;

class ViewClosedCallback {
 public:
  virtual void OnViewClosed(CView* view) = 0;

 protected:
  ~ViewClosedCallback() = default;
};

// A callback that calls a member of its owner.
template <class Owner>
class ViewClosedCBFor final : public ViewClosedCallback {
 public:
  using Handler = void (Owner::*)(CView* view);
  ViewClosedCBFor(Owner* owner, Handler handler) : owner_(owner), handler_(handler) {}
  void OnViewClosed(CView* view) override { (owner_->*handler_)(view); }

 private:
  Owner* owner_;
  Handler handler_;
};

void AddViewClosedCallback(ViewClosedCallback* callback, void* owner);
// Nothing when it is not registered.
void RemoveViewClosedCallback(ViewClosedCallback* callback);
// Called by the application while it closes the view.
void NotifyViewClosed(CView* view);
