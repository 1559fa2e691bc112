// A function's offload resource configuration through the facade on the
// demo host: a Morvik function read, its storage personality and iSCSI
// connections changed and read back from the adapter's NVRAM block; the
// reboot-required answer and its event; the families that keep none; the
// refusals.
#include "ApiTestUtil.h"
#include "NvmDirEdit.h"
#include "VtSharedMem.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace vtdm_test;

namespace {

template <class T>
T V(T value) {
  return value;
}

VtDM_UINT32 ResFunctionOf(const std::string& ifname) {
  const std::vector<DemoFunction> all = DemoFunctions();
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) {
        VtDM_FUNCTION_R_INFO info;
        memset(&info, 0, sizeof info);
        info.Version = 1;
        if (VtDM_GetFunctionInfosByHandle(f, &info) != VtDM_eOk) continue;
        const DemoFunction* d = DemoFunctionOf(all, std::string(info.InstanceId, strnlen(info.InstanceId, 256)));
        if (d != nullptr && d->ifname == ifname) return f;
      }
  return 0;
}

VtDM_RESOURCE_CONFIG_PARAMS Fresh() {
  VtDM_RESOURCE_CONFIG_PARAMS r;
  memset(&r, 0xA5, sizeof r);
  r.Version = 1;
  return r;
}

// Words 3 to 6 of a Morvik function's block (big-endian): NDIS, iSCSI,
// FCoE, iSCSI connections. The blocks, 0x20 bytes a function, are the image
// of type 0xB0800001 that the NVRAM directory lists.
std::string Block(const std::string& root, const char* ifname, int function) {
  std::ifstream in(root + "/sim/" + ifname + "/nvram.bin", std::ios::binary);
  const std::string img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_GT(img.size(), 256u);
  if (img.size() <= 256) return std::string();
  const uint32_t at = NvmStartOf(img, 0xB0800001) + 0x20 * function + 12;
  EXPECT_LE(at + 16, img.size());
  return at + 16 <= img.size() ? img.substr(at, 16) : std::string();
}
std::string Be(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t w : words)
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(w >> s);
  return out;
}

bool HasResourceEvent(VtDM_UINT32 handle) {
  for (const auto& e : DrainEvents())
    if (e.first == handle && e.second == static_cast<VtDM_UINT32>(SET_RESOURCE_CONFIG)) return true;
  return false;
}

}  // namespace

TEST(ApiResource, MorvikFunctionReadAndItsFactorySettings) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = ResFunctionOf("eth3");
  ASSERT_NE(0u, f);
  VtDM_RESOURCE_CONFIG_PARAMS r = Fresh();
  ASSERT_EQ(VtDM_eOk, VtDM_GetResourceConfig(f, &r));
  // A block never written: NDIS, iSCSI and FCoE on, 128 iSCSI connections;
  // with both storage protocols on there is no single personality.
  EXPECT_EQ(1u, V(r.Version));
  EXPECT_EQ(1u, V(r.EnableNDIS));
  EXPECT_EQ(1u, V(r.EnableISCSI));
  EXPECT_EQ(1u, V(r.EnableFCOE));
  EXPECT_EQ(128u, V(r.IscsiMaxConnections));
  EXPECT_EQ(0u, V(r.StorageEnum));
  EXPECT_EQ(0u, V(r.ToeMaxConnections)) << "what the device does not keep reads as 0";
  EXPECT_EQ(0u, V(r.PreventFCoE));
  EXPECT_EQ(0u, V(r.EnableRDMA));
}

TEST(ApiResource, PersonalityAndConnectionsChangedAndReadBack) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = ResFunctionOf("eth4");
  ASSERT_NE(0u, f);
  VtDM_RESOURCE_CONFIG_PARAMS r = Fresh();
  ASSERT_EQ(VtDM_eOk, VtDM_GetResourceConfig(f, &r));
  DrainEvents();
  struct Step {
    const char* what;
    uint32_t personality, connections;
    VtDM_Status answer;
    uint32_t iscsi, fcoe, storage;
  } const steps[] = {
      {"iSCSI alone", 2, 128, VtDM_eREBOOT_REQUIRED, 1, 0, 2},
      {"the same again", 2, 128, VtDM_eOk, 1, 0, 2},
      {"FCoE alone", 1, 128, VtDM_eREBOOT_REQUIRED, 0, 1, 1},
      {"fewer connections", 1, 64, VtDM_eREBOOT_REQUIRED, 0, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    r.StorageEnum = s.personality;
    r.IscsiMaxConnections = s.connections;
    EXPECT_EQ(s.answer, VtDM_SetResourceConfig(f, &r));
    EXPECT_TRUE(HasResourceEvent(f)) << "every accepted write tells the other clients";
    EXPECT_EQ(Be({1, s.iscsi, s.fcoe, s.connections}), Block(api.root(), "eth4", 1));
    r = Fresh();
    ASSERT_EQ(VtDM_eOk, VtDM_GetResourceConfig(f, &r));
    EXPECT_EQ(s.iscsi, V(r.EnableISCSI));
    EXPECT_EQ(s.fcoe, V(r.EnableFCOE));
    EXPECT_EQ(s.storage, V(r.StorageEnum));
    EXPECT_EQ(s.connections, V(r.IscsiMaxConnections));
  }
  // Both storage switches given without a new personality stand as given.
  r.EnableISCSI = 1;
  r.EnableFCOE = 1;
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetResourceConfig(f, &r));
  EXPECT_EQ(Be({1, 1, 1, 64}), Block(api.root(), "eth4", 1));
  EXPECT_EQ(Be({0, 0, 0, 0}), Block(api.root(), "eth3", 0)) << "the other function's block stays unwritten";
}

TEST(ApiResource, RefusalsAndFamiliesWithoutResources) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 morvik = ResFunctionOf("eth3");
  ASSERT_NE(0u, morvik);
  VtDM_RESOURCE_CONFIG_PARAMS r = Fresh();
  ASSERT_EQ(VtDM_eOk, VtDM_GetResourceConfig(morvik, &r));
  const std::string before = Block(api.root(), "eth3", 0);
  VtDM_RESOURCE_CONFIG_PARAMS bad = r;
  bad.EnableISCSI = 2;
  EXPECT_EQ(VtDM_eINVALID_PARAMETER, VtDM_SetResourceConfig(morvik, &bad)) << "a switch is 0 or 1";
  bad = r;
  bad.Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetResourceConfig(morvik, &bad));
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetResourceConfig(morvik, &bad));
  EXPECT_EQ(before, Block(api.root(), "eth3", 0)) << "a refused write changes nothing";
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetResourceConfig(morvik, nullptr));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_SetResourceConfig(morvik, nullptr));
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, VtDM_GetResourceConfig(0x1234, &r));
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, VtDM_SetResourceConfig(0x1234, &r));
  // The second generation keeps no resource configuration; the Zr4 family
  // has no resource service at all.
  const struct {
    const char* ifname;
    VtDM_Status answer;
  } others[] = {{"eth1", VtDM_eFEATURE_NOT_AVAILABLE}, {"eth5", VtDM_eNOT_SUPPORTED_NIC}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.ifname);
    const VtDM_UINT32 f = ResFunctionOf(o.ifname);
    ASSERT_NE(0u, f);
    VtDM_RESOURCE_CONFIG_PARAMS x = Fresh();
    EXPECT_EQ(o.answer, VtDM_GetResourceConfig(f, &x));
    x = r;
    EXPECT_EQ(o.answer, VtDM_SetResourceConfig(f, &x));
  }
}
