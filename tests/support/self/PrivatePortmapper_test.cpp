// A program that registers agents has a portmapper of its own: what it
// registers is answered inside its network and nowhere else; where
// namespaces are not permitted it holds the machine's lock instead.
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PortmapperLock.h"
#include "PrivatePortmapper.h"

namespace {

// A program number of the range left to users, and a port nobody serves.
const unsigned long kProgram = 0x20067067;
const unsigned short kPort = 4321;

unsigned short PortHere() {
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(111);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return pmap_getport(&address, kProgram, 1, IPPROTO_TCP);
}

std::string NetworkOf(pid_t pid) {
  char link[64] = {};
  const std::string path = "/proc/" + std::to_string(pid) + "/ns/net";
  return readlink(path.c_str(), link, sizeof link - 1) > 0 ? link : "";
}

TEST(PrivatePortmapper, ARegistrationIsAnsweredInTheProgramsNetworkOnly) {
  if (vtdm_test::HasPrivatePortmapper()) {
    const pid_t parent = getppid();
    ASSERT_NE(NetworkOf(parent), NetworkOf(getpid()));
    ASSERT_TRUE(pmap_set(kProgram, 1, IPPROTO_TCP, kPort));
    EXPECT_EQ(kPort, PortHere());
    // The same question asked from the network this program was started in.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int ns = open(("/proc/" + std::to_string(parent) + "/ns/net").c_str(), O_RDONLY);
      if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) _exit(2);
      _exit(PortHere() == kPort ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: seen outside; 2: the outer network cannot be entered";
    EXPECT_TRUE(pmap_unset(kProgram, 1));
    EXPECT_EQ(0, PortHere());
  } else {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    const int fd = open("/tmp/vtlx-portmapper.lock", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << strerror(errno);
    EXPECT_NE(0, flock(fd, LOCK_EX | LOCK_NB));
    close(fd);
  }
}

}  // namespace
