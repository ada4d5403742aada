/*
 * Checks the mutex between real processes: a forked child tries to take it and writes one byte to
 * a pipe, and the parent tells from the arrival of that byte whether the child is still waiting.
 * The data folder is redirected to a scratch folder, so the lock files are made there.
 */
#include "printer/driver/base/named_mutex.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/fs/scratch_folder.h"

namespace GrendakBase {
namespace {

constexpr const char* kName = "skellion_statusfile_mutex";

// A child that takes the mutex and reports it on a pipe; with release,
// lets it go, else dies holding it.
pid_t ChildTaking(int reportFd, bool release) {
  const pid_t child = fork();
  if (child == 0) {
    NamedMutex* mutex = AcquireNamedMutex(kName);
    const char byte = mutex ? 'y' : 'n';
    if (write(reportFd, &byte, 1) != 1) _exit(2);
    if (release) ReleaseNamedMutex(mutex);
    // Leaves without running the exit handlers and destructors the child copied from the test
    // process.
    _exit(0);
  }
  return child;
}

bool Reported(int fd, int milliseconds) {
  pollfd wait{fd, POLLIN, 0};
  return poll(&wait, 1, milliseconds) == 1;
}

int ExitStatus(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(NamedMutex, ASecondProcessWaitsForTheFirst) {
  const pl::ScratchFolder scratch("printer-mutex");
  setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
  int report[2];
  ASSERT_EQ(pipe(report), 0);

  NamedMutexLock held(kName);
  struct stat lockFile {};
  ASSERT_EQ(stat((scratch / "Orvanel/Orvanel Skellion/Spool/skellion_statusfile_mutex.lock").c_str(), &lockFile), 0);
  EXPECT_EQ(lockFile.st_mode & 0777, 0600u);
  const pid_t waiting = ChildTaking(report[1], true);
  // Silence for 300 ms shows the child blocked in the acquire; the later limit of 10 seconds is
  // only an upper bound.
  EXPECT_FALSE(Reported(report[0], 300));
  held.Release();
  held.Release();
  ASSERT_TRUE(Reported(report[0], 10000));
  char byte = 0;
  EXPECT_EQ(read(report[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  EXPECT_EQ(ExitStatus(waiting), 0);

  // A holder that dies releases the mutex with it.
  EXPECT_EQ(ExitStatus(ChildTaking(report[1], false)), 0);
  // This acquire would block if the dead child's lock had survived it.
  NamedMutex* after = AcquireNamedMutex(kName);
  EXPECT_NE(after, nullptr);
  ReleaseNamedMutex(after);

  close(report[0]);
  close(report[1]);
  unsetenv("XDG_DATA_HOME");
}

TEST(NamedMutex, GoesOnWithoutALockWhereNoneCanBeMade) {
  const pl::ScratchFolder scratch("printer-mutex");
  // A plain file stands where the data folder is expected, so no lock file can be opened beneath
  // it.
  setenv("XDG_DATA_HOME", scratch.Write("not-a-folder", "").c_str(), 1);
  EXPECT_EQ(AcquireNamedMutex(kName), nullptr);
  ReleaseNamedMutex(nullptr);
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace GrendakBase
