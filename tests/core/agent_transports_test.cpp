// The transport settings of the properties file: their defaults, their values
// and an address list with an entry that is no address; the largest request
// a connection may bring.
#include <string>

#include <gtest/gtest.h>

#include "AgentTransports.h"
#include "TestRoot.h"
#include "WireLimits.h"

namespace {

TEST(TransportSettings, DefaultsWithoutTheKeysOrWithoutAFile) {
  for (const char* text : {static_cast<const char*>(nullptr), "host.vtlxagent.log.level=100\n",
                           "host.vtlxagent.connection.limit=0\nhost.vtlxagent.connection.idle.timeout=soon\n"}) {
    vtdm_test::ScopedFreshRoot root;
    if (text != nullptr) root.Write("/etc/vtlxagent.properties", text);
    TransportSettings settings;
    settings.connectionLimit = 1;
    settings.udp = false;
    settings.addresses = {"x"};
    std::string error;
    ASSERT_TRUE(ReadTransportSettings(&settings, &error)) << error;
    EXPECT_EQ(settings.connectionLimit, 128u);
    EXPECT_EQ(settings.idleTimeoutSec, 300u);
    EXPECT_TRUE(settings.udp);
    EXPECT_TRUE(settings.addresses.empty());
  }
}

TEST(TransportSettings, ValuesOfTheFile) {
  vtdm_test::ScopedFreshRoot root;
  root.Write("/etc/vtlxagent.properties",
             "host.vtlxagent.connection.limit=16\nhost.vtlxagent.connection.idle.timeout=5s\n"
             "host.vtlxagent.transport.udp=0\nhost.vtlxagent.listen.addresses=127.0.0.1, ::1,192.0.2.7\n");
  TransportSettings settings;
  std::string error;
  ASSERT_TRUE(ReadTransportSettings(&settings, &error)) << error;
  EXPECT_EQ(settings.connectionLimit, 16u);
  EXPECT_EQ(settings.idleTimeoutSec, 5u);
  EXPECT_FALSE(settings.udp);
  EXPECT_EQ(settings.addresses, (std::vector<std::string>{"127.0.0.1", "::1", "192.0.2.7"}));
}

TEST(TransportSettings, AListEntryThatIsNoAddressIsNamed) {
  vtdm_test::ScopedFreshRoot root;
  root.Write("/etc/vtlxagent.properties", "host.vtlxagent.listen.addresses=127.0.0.1 localhost\n");
  TransportSettings settings;
  std::string error;
  EXPECT_FALSE(ReadTransportSettings(&settings, &error));
  EXPECT_EQ(error, "host.vtlxagent.listen.addresses: not an address: localhost");
}

TEST(TransportSettings, AConnectionMayBringTheLargestRequestOfTheProgram) {
  const size_t largest = MaxRequestRecordBytes();
  EXPECT_GE(largest, vtdm::wire::kMaxAgentUpdateRequestBytes + 24);
  EXPECT_GE(largest, vtdm::wire::kMaxFWUpgRequestBytes + 24);
  EXPECT_LE(largest, vtdm::wire::kMaxAgentUpdateRequestBytes + 1024);
}

}  // namespace
