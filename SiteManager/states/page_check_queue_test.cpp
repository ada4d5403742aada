// The queue the background checks hand their results through, used from
// several threads at once as the networking library's threads use it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "SiteManager/states/page_checks.h"

namespace {

constexpr int kPosters = 4;
constexpr int kPerPoster = 500;

// The poster's number in the result pointer's high bits, its sequence in
// the low ones: no result is ever read through them.
FSMAsyncMessage Numbered(int poster, int sequence) {
  return MakeAsyncMessage(kAsyncResolved,
                          reinterpret_cast<FSMAsyncResult*>((static_cast<uintptr_t>(poster + 1) << 20) | sequence));
}

TEST(PageCheckQueue, PostersOnManyThreadsAreTakenInTheirOrderAndTheHolderWordNamesOnlyAHolder) {
  FSMAsyncMessage stale;
  while (TakeAsyncMessage(stale)) {
  }
  EXPECT_EQ(AsyncQueueHolder(), orvn_pthread_t{}) << "no thread holds the queue";

  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster) {
    posters.emplace_back([poster] {
      for (int i = 0; i < kPerPoster; ++i) PostAsyncMessage(Numbered(poster, i));
    });
  }
  std::set<orvn_pthread_t> users;
  for (std::thread& poster : posters) users.insert(poster.native_handle());
  users.insert(orvn_pthread_self());

  std::map<uintptr_t, int> nextOf;
  int taken = 0;
  while (taken < kPosters * kPerPoster) {
    const orvn_pthread_t holder = AsyncQueueHolder();
    if (holder != orvn_pthread_t{}) {
      EXPECT_EQ(users.count(holder), 1u) << "the word names a thread using the queue";
    }
    FSMAsyncMessage message;
    if (!TakeAsyncMessage(message)) continue;
    EXPECT_EQ(message.message, RegisterFSMAsyncMessage());
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(kAsyncResolved));
    const auto value = static_cast<uintptr_t>(message.lParam);
    const uintptr_t poster = value >> 20;
    EXPECT_EQ(static_cast<int>(value & 0xFFFFF), nextOf[poster]++) << "one poster's messages stay in order";
    ++taken;
  }
  for (std::thread& poster : posters) poster.join();
  EXPECT_EQ(nextOf.size(), static_cast<size_t>(kPosters));
  FSMAsyncMessage none;
  EXPECT_FALSE(TakeAsyncMessage(none));
  EXPECT_EQ(AsyncQueueHolder(), orvn_pthread_t{}) << "cleared before every release";
}

}  // namespace
