// How a library asks a library above it. The lower library declares an
// abstract client interface whose virtual functions give the neutral answer
// of a program without the upper feature, one ClientSlot for it, and an
// accessor that returns the installed client or the default one:
//
//   // frame_neighbours.h
//   FrameNeighbours& GetFrameNeighbours();
//   template <>
//   ClientSlot<FrameNeighbours>& InstalledSlot<FrameNeighbours>();
//
// The upper feature answers by deriving from the interface, and whoever puts
// the program together (or a test) installs it for a scope:
//
//   ScopedClient<FrameNeighbours> install(&answers);
//
// The installs of one slot form a stack: a scope ending gives the slot back
// to the client installed before it, so the program's ordered list of
// installs, and a test that fails half-way, leave nothing behind. A scope
// that ends out of order is taken out of the stack where it stands.
#pragma once

template <typename Client>
class ScopedClient;

template <typename Client>
class ClientSlot;

// The one slot of a client interface, defined beside its accessor.
template <typename Client>
ClientSlot<Client>& InstalledSlot();

template <typename Client>
class ClientSlot {
 public:
  ClientSlot() = default;
  ClientSlot(const ClientSlot&) = delete;
  ClientSlot& operator=(const ClientSlot&) = delete;

  // The client of the newest install still in scope; null when none.
  Client* Installed() const { return top_ ? top_->client_ : nullptr; }
  Client& Get(Client& fallback) const {
    Client* installed = Installed();
    return installed ? *installed : fallback;
  }

 private:
  friend class ScopedClient<Client>;
  ScopedClient<Client>* top_ = nullptr;
};

template <typename Client>
class [[nodiscard]] ScopedClient {
 public:
  explicit ScopedClient(Client* client) : ScopedClient(InstalledSlot<Client>(), client) {}
  ScopedClient(ClientSlot<Client>& slot, Client* client) : slot_(slot), client_(client), below_(slot.top_) {
    slot.top_ = this;
  }
  ~ScopedClient() {
    ScopedClient** link = &slot_.top_;
    while (*link != nullptr && *link != this) link = &(*link)->below_;
    if (*link == this) *link = below_;
  }
  ScopedClient(const ScopedClient&) = delete;
  ScopedClient& operator=(const ScopedClient&) = delete;

 private:
  friend class ClientSlot<Client>;
  ClientSlot<Client>& slot_;
  Client* client_;
  ScopedClient* below_;
};
