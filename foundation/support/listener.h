// Listener and Broadcaster: an observer pair in which either side may die at
// any time, even in the middle of a broadcast. Each registration is one link
// on two lists at once; the listener side owns and frees it, the broadcaster
// side only orphans it.
#pragma once

#include <new>

template <typename Sender, typename Message>
class Broadcaster;
template <typename Sender, typename Message>
class Listener;

template <typename Sender, typename Message>
struct ListenerLink {
  Broadcaster<Sender, Message>* broadcaster;  // null once the broadcaster has gone
  Listener<Sender, Message>* listener;
  ListenerLink* nextOfBroadcaster;
  ListenerLink* nextOfListener;
};

// One broadcast in progress; lives on the broadcasting call's stack.
template <typename Sender, typename Message>
struct BroadcastState {
  Broadcaster<Sender, Message>* broadcaster;
  ListenerLink<Sender, Message>* next;
  BroadcastState* previous;
  bool cancelled;
};

template <typename Sender, typename Message>
class Listener {
 public:
  using Link = ListenerLink<Sender, Message>;

  Listener() = default;
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  virtual ~Listener() { StopListeningToAll(); }

  // 0 lets the broadcast go on; any other value stops it and is its result.
  virtual int ListenToMessage(Sender sender, Message message) = 0;

  void ListenTo(Broadcaster<Sender, Message>* broadcaster) {
    for (Link* link = links_; link; link = link->nextOfListener) {
      if (link->broadcaster == broadcaster) return;
    }
    Link* link = new (std::nothrow) Link{broadcaster, this, broadcaster->links_, links_};
    if (!link) return;
    links_ = link;
    broadcaster->links_ = link;
  }

  // Removes the one link to the broadcaster; nothing when there is none.
  void StopListeningTo(Broadcaster<Sender, Message>* broadcaster) {
    for (Link** at = &links_; *at; at = &(*at)->nextOfListener) {
      Link* link = *at;
      if (link->broadcaster != broadcaster) continue;
      *at = link->nextOfListener;
      if (broadcaster) broadcaster->RemoveLink(link);
      delete link;
      return;
    }
  }

  void StopListeningToAll() {
    while (Link* link = links_) {
      links_ = link->nextOfListener;
      if (link->broadcaster) {
        link->broadcaster->RemoveLink(link);
        link->broadcaster = nullptr;
      }
      delete link;
    }
  }

 private:
  Link* links_ = nullptr;
};

template <typename Sender, typename Message>
class Broadcaster {
 public:
  using Link = ListenerLink<Sender, Message>;
  using State = BroadcastState<Sender, Message>;

  Broadcaster() = default;
  Broadcaster(const Broadcaster&) = delete;
  Broadcaster& operator=(const Broadcaster&) = delete;
  ~Broadcaster() { DetachAllListeners(); }

  // Calls the listeners, most recently registered first, until one answers
  // non-zero; returns that answer (0 when all answered 0 or there were none).
  int Broadcast(Sender sender, Message message) {
    State state{this, links_, broadcasts_, false};
    // The state leaves the list when the broadcast ends (the Ender below), or
    // the list was emptied when the broadcaster detached everything; GCC's
    // optimiser sees neither and reports the address as kept.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    broadcasts_ = &state;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    // Ends the broadcast also when a listener's call leaves by an exception.
    struct Ender {
      State& state;
      ~Ender() { EndBroadcast(state); }
    } ender{state};
    int result = 0;
    while (Link* link = state.next) {
      state.next = link->nextOfBroadcaster;
      result = link->listener->ListenToMessage(sender, message);
      if (result != 0) break;
    }
    return result;
  }

  void RemoveLink(Link* link) {
    for (State* state = broadcasts_; state; state = state->previous) {
      if (state->next == link) state->next = link->nextOfBroadcaster;
    }
    for (Link** at = &links_; *at; at = &(*at)->nextOfBroadcaster) {
      if (*at == link) {
        *at = link->nextOfBroadcaster;
        return;
      }
    }
  }

  void DetachAllListeners() {
    for (State* state = broadcasts_; state; state = state->previous) {
      state->cancelled = true;
      state->next = nullptr;
    }
    broadcasts_ = nullptr;
    for (Link* link = links_; link; link = link->nextOfBroadcaster) link->broadcaster = nullptr;
    links_ = nullptr;
  }

  // A cancelled state's broadcaster may be gone, so it is not touched then.
  static void EndBroadcast(State& state) {
    if (!state.cancelled) state.broadcaster->broadcasts_ = state.previous;
  }

 private:
  friend class Listener<Sender, Message>;

  Link* links_ = nullptr;
  State* broadcasts_ = nullptr;
};
