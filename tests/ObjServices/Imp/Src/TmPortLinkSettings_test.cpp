// Link settings of Zr4 ports kept in NVRAM configuration options: the value
// lists by speed mask and adapter kind, the seven parameters read from the
// options, the options each write sends, the refusals, and the Gannet
// edition's own set; all through the simulated adapters' options.
#include "PortTestHost.h"
#include "TraceCapture.h"

#include "FwUpgNvmCfg.h"
#include "SimAdapter.h"
#include "TmFwUpgEngines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

using Params = std::vector<ADVANCED_PARAM_INFO>;
using Enums = std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>;

class LinkSettings : public ::testing::Test {
 protected:
  // Presets the options of an adapter ("opt:entity:0xval,...").
  void Options(const char* ifname, const std::string& items) {
    std::string err;
    ASSERT_TRUE(vtdm::SetSimState(host_.root(), ifname, "nvm_cfg", items, &err)) << err;
  }
  std::string Stored(const char* ifname) {
    return vtdm::GetSimState(host_.root(), ifname, "nvm_cfg");
  }
  static const ADVANCED_PARAM_INFO* Find(const Params& ps, const char* name) {
    for (const ADVANCED_PARAM_INFO& p : ps)
      if (p.Name == name) return &p;
    return nullptr;
  }
  static std::vector<std::string> Names(const Params& ps) {
    std::vector<std::string> out;
    for (const ADVANCED_PARAM_INFO& p : ps) out.push_back(p.Name.GetString());
    return out;
  }
  static ADVANCED_PARAM_INFO Enum(const char* name, U32 v) {
    ADVANCED_PARAM_INFO p;
    p.Name = name;
    p.Type = kEnumParam;
    p.EnumCurrentValue = v;
    return p;
  }
  static ADVANCED_PARAM_INFO Int(const char* name, U32 v) {
    ADVANCED_PARAM_INFO p;
    p.Name = name;
    p.Type = kIntParam;
    p.IntCurrentValue = v;
    return p;
  }
  // The current values by reading the port's settings.
  static Params Read(LonePort& port) {
    Params ps;
    Enums es;
    EXPECT_EQ(eOk, port->GetLinkSettingsAdvancedParams(ps, es, true));
    return ps;
  }

  PortTestHost host_;
};

std::vector<std::string> Texts(const std::vector<TslyString>& ts) {
  std::vector<std::string> out;
  for (const TslyString& t : ts) out.push_back(t.GetString());
  return out;
}

}  // namespace

TEST_F(LinkSettings, ValueListsFromTheSpeedMaskAndTheAdapterKind) {
  LonePort kl({"eth0"}, 0);
  EXPECT_EQ((std::vector<U32>{0xFFFFFFFF, 0, 2, 4}), PortAccess::NvmValues(kl.get()));
  EXPECT_EQ((std::vector<U32>{0, 1, 2, 3, 4, 5, 6}), PortAccess::FecAnValues(kl.get()));
  EXPECT_EQ((std::vector<std::string>{"None", "10G_Firecode", "25G_Firecode", "10G_And_25G_Firecode",
                                      "25G_RS", "25G_Firecode_and_RS", "ALL"}),
            Texts(PortAccess::FecAnTexts(kl.get())));
  EXPECT_EQ((std::vector<U32>{0, 1, 2, 3}), PortAccess::DcbxValues(kl.get()));
  EXPECT_EQ((std::vector<U32>{0, 7}), PortAccess::FecForceValues(kl.get()));

  LonePort jw({"eth2"}, 0);
  EXPECT_EQ((std::vector<U32>{0xFFFFFFFF, 0, 2, 4}), PortAccess::NvmValues(jw.get()));
  EXPECT_EQ((std::vector<std::string>{"Disabled", "Enabled"}), Texts(PortAccess::FecAnTexts(jw.get())));
  EXPECT_EQ((std::vector<U32>{0, 1, 2, 3}), PortAccess::DcbxValues(jw.get()));

  LonePort gannet({"eth3"}, 0);
  EXPECT_EQ((std::vector<U32>{14, 8, 6}), PortAccess::NvmValues(gannet.get()));
  EXPECT_TRUE(PortAccess::FecAnValues(gannet.get()).empty());
  EXPECT_TRUE(PortAccess::FecForceValues(gannet.get()).empty());

  struct Case {
    U32 flags, mask;
    std::vector<U32> nvm, fecAn;
    size_t dcbx;
  } const cases[] = {
      {0x10, 0x7F, {0xFFFFFFFF, 0, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6}, 4},
      {0x10, 0x08, {0xFFFFFFFF, 0, 4}, {0, 2, 4, 5, 6}, 4},
      {0x40, 0x60, {0xFFFFFFFF, 0, 6, 7}, {0, 6}, 4},
      {0x20, 0x7F, {0xFFFFFFFF, 0, 2, 3, 4, 5, 6, 7}, {0, 1}, 4},
      {0x00, 0x02, {0xFFFFFFFF, 0, 2}, {0, 1, 6}, 0},  // no DCBX choices on another kind
      {0x30, 0x02, {0xFFFFFFFF, 0, 2}, {0, 1, 6}, 0},  // kinds compare for equality
  };
  for (const Case& c : cases) {
    PortAccess::Adapt(kl.get())[0].flags = c.flags;
    PortAccess::Adapt(kl.get())[0].reserved = c.mask;
    ASSERT_EQ(eOk, kl->refresh(1));
    EXPECT_EQ(c.nvm, PortAccess::NvmValues(kl.get())) << std::hex << c.flags << " " << c.mask;
    EXPECT_EQ(c.fecAn, PortAccess::FecAnValues(kl.get())) << std::hex << c.flags << " " << c.mask;
    EXPECT_EQ(c.dcbx, PortAccess::DcbxValues(kl.get()).size());
  }
}

TEST_F(LinkSettings, TheSevenParametersFromTheOptionsOfThePort) {
  Options("eth1",
          "29:1:0x4,31:1:0x4,145:1:0x7,212:1:0x3,239:1:0x1,20:1:0x5,272:1:0x1,26:1:0x2,20:0:0x6");
  LonePort port({"eth1"}, 1);
  Params ps;
  Enums es;
  ASSERT_EQ(eOk, port->GetLinkSettingsAdvancedParams(ps, es, false));
  EXPECT_EQ((std::vector<std::string>{"NVM", "FECForceMode", "FECAnMode", "BriskAn", "DCBXMode",
                                      "RoCE", "FECOverride"}),
            Names(ps));
  struct Want {
    const char* name;
    const char* description;
    eParamType type;
    U32 current, max;
  } const wants[] = {
      {"NVM", "NVM Speed", kEnumParam, 4, 0},          {"FECForceMode", "FEC Force Mode", kEnumParam, 7, 0},
      {"FECAnMode", "FEC An Mode", kEnumParam, 3, 0},  {"BriskAn", "Brisk An Mode", kIntParam, 1, 1},
      {"DCBXMode", "DCBXMode", kEnumParam, 2, 0},      {"RoCE", "RoCE Priority", kIntParam, 5, 7},
      {"FECOverride", "FEC Override", kIntParam, 1, 1},
  };
  for (const Want& w : wants) {
    const ADVANCED_PARAM_INFO* p = Find(ps, w.name);
    ASSERT_NE(nullptr, p) << w.name;
    EXPECT_STREQ(w.description, p->Description.GetString());
    EXPECT_EQ(w.type, p->Type) << w.name;
    if (w.type == kIntParam) {
      EXPECT_EQ(w.current, p->IntCurrentValue) << w.name;
      EXPECT_EQ(0u, p->IntMin);
      EXPECT_EQ(w.max, p->IntMax) << w.name;
      EXPECT_EQ(1u, p->IntStep);
      EXPECT_EQ(10u, p->IntBase);
    } else {
      EXPECT_EQ(w.current, p->EnumCurrentValue) << w.name;
      EXPECT_EQ(0u, p->EnumDefaultValue);
      EXPECT_EQ(p->EnumPossibleValues.size(), p->EnumValueDescriptions.size());
    }
  }
  ASSERT_EQ(4u, es.size());
  const char* enumNames[] = {"NVM", "FECForceMode", "FECAnMode", "DCBXMode"};
  for (size_t i = 0; i < es.size(); ++i) {
    EXPECT_STREQ(enumNames[i], es[i].Name);
    const ADVANCED_PARAM_INFO* p = Find(ps, enumNames[i]);
    EXPECT_STREQ(p->Description.GetString(), es[i].Description);
    EXPECT_EQ(p->EnumPossibleValues, es[i].EnumPossibleValues);
    EXPECT_EQ(es[i].EnumPossibleValues.size(), es[i].TotalPossibleParamValues);
    ASSERT_EQ(p->EnumValueDescriptions.size(), es[i].EnumValueDescriptions.size());
    for (size_t k = 0; k < es[i].EnumValueDescriptions.size(); ++k)
      EXPECT_STREQ(p->EnumValueDescriptions[k].GetString(), es[i].EnumValueDescriptions[k].String);
    EXPECT_EQ(p->EnumCurrentValue, es[i].EnumCurrentValue);
  }
  // The reader empties the lists first; the inner builder appends.
  ASSERT_EQ(eOk, port->GetLinkSettingsAdvancedParams(ps, es, false));
  EXPECT_EQ(7u, ps.size());
  ASSERT_EQ(eOk, PortAccess::Imp(port.get())->GetLinkSettingsParams(ps, es, false));
  EXPECT_EQ(14u, ps.size());
  EXPECT_EQ(8u, es.size());
}

TEST_F(LinkSettings, NvmSpeedAndTheFecForceChoicesItAllows) {
  struct Case {
    const char* ifname;
    const char* options;
    eMediaType media;
    U32 nvm;
    std::vector<U32> fecForce;
  } const cases[] = {
      {"eth0", "29:0:0x4,31:0:0x2", kMediaTypeDA, 0xFFFFFFFF, {0, 7, 1, 2}},  // copies differ
      {"eth0", "29:0:0x7,31:0:0x7", kMediaTypeDA, 7, {0, 7, 2}},
      {"eth2", "29:0:0x7,31:0:0x7", kMediaTypeDA, 7, {0, 7, 2}},
      {"eth0", "29:0:0x2,31:0:0x2", kMediaTypeUTP, 2, {0, 7}},
      {"eth0", "29:0:0x2,31:0:0x2", kMediaTypeKR, 2, {0, 7, 1}},
      {"eth2", "29:0:0x4,31:0:0x4", kMediaTypeDA, 4, {0, 7, 1}},
      {"eth0", "", kMediaTypeDA, 0, {0, 7, 1, 2}},
  };
  for (const Case& c : cases) {
    Options(c.ifname, c.options);
    LonePort port({c.ifname}, 0);
    PortAccess::Info(port.get()).PhysicalMediaType = c.media;
    Params ps = Read(port);
    const ADVANCED_PARAM_INFO* nvm = Find(ps, "NVM");
    const ADVANCED_PARAM_INFO* force = Find(ps, "FECForceMode");
    ASSERT_TRUE(nvm && force);
    EXPECT_EQ(c.nvm, nvm->EnumCurrentValue) << c.ifname << " " << c.options;
    EXPECT_EQ(c.fecForce, force->EnumPossibleValues) << c.ifname << " " << c.options;
    EXPECT_EQ(c.fecForce, PortAccess::FecForceValues(port.get())) << "the rebuilt list stays";
  }
}

TEST_F(LinkSettings, FecAutoNegotiationOfAJwAdapterIsABitOfOption34) {
  for (const auto& c : {std::make_pair("34:0:0x10,212:0:0x5", 0u), std::make_pair("34:0:0x2f", 1u)}) {
    Options("eth2", c.first);
    LonePort port({"eth2"}, 0);
    Params ps = Read(port);
    EXPECT_EQ(c.second, Find(ps, "FECAnMode")->EnumCurrentValue) << c.first;
  }
}

TEST_F(LinkSettings, WritesSendOnlyTheChangedOptions) {
  Options("eth0", "20:0:0x5,26:0:0x2");
  LonePort port({"eth0"}, 0);
  Params same = Read(port);
  EXPECT_EQ(eOk, port->SetLinkSettingsAdvancedParams(same, false, false));
  EXPECT_EQ("20:0:0x5,26:0:0x2", Stored("eth0")) << "values equal to the current ones write nothing";

  Params nvm = {Enum("NVM", 4)};
  ASSERT_EQ(eOk, port->SetLinkSettingsAdvancedParams(nvm, false, false));
  EXPECT_EQ("20:0:0x5,26:0:0x2,29:0:0x4,31:0:0x4", Stored("eth0"));
  EXPECT_EQ(4u, Find(Read(port), "NVM")->EnumCurrentValue);

  Params several = {Int("RoCE", 3), Enum("FECAnMode", 2), Int("BriskAn", 1), Int("FECOverride", 1),
                    Enum("FECForceMode", 2), Int("RoCE", 4)};
  ASSERT_EQ(eOk, port->SetLinkSettingsAdvancedParams(several, true, false));
  EXPECT_EQ("20:0:0x4,26:0:0x2,29:0:0x4,31:0:0x4,145:0:0x2,212:0:0x2,239:0:0x1,272:0:0x1",
            Stored("eth0"))
      << "a later record of the same name wins";

  Params dcbx = {Enum("DCBXMode", 9)};
  ASSERT_EQ(eOk, port->SetLinkSettingsAdvancedParams(dcbx, false, false));
  EXPECT_EQ(0u, Find(Read(port), "DCBXMode")->EnumCurrentValue)
      << "a value that is no choice becomes the default";
}

TEST_F(LinkSettings, RefusalsWriteNothing) {
  Options("eth0", "20:0:0x5");
  LonePort port({"eth0"}, 0);
  struct Case {
    Params params;
    bool ignore;
  } const cases[] = {
      {{Int("RoCE", 8)}, false},                     // out of range
      {{Int("BriskAn", 2)}, false},
      {{Enum("RoCE", 1)}, false},                    // kind mismatch
      {{Int("Bogus", 1), Int("RoCE", 1)}, false},    // unknown name
      {{Int("Bogus", 1)}, true},                     // nothing matched
  };
  for (const Case& c : cases) {
    Params ps = c.params;
    EXPECT_EQ(eInvalidParameter, port->SetLinkSettingsAdvancedParams(ps, false, c.ignore));
    EXPECT_EQ("20:0:0x5", Stored("eth0"));
  }
  Params ps = {Int("Bogus", 1), Int("RoCE", 1)};
  EXPECT_EQ(eOk, port->SetLinkSettingsAdvancedParams(ps, false, true));
  EXPECT_EQ("20:0:0x1", Stored("eth0"));

  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(host_.root(), "eth0", "debugfs.nvm_cfg_set", EIO, &err));
  ps = {Int("RoCE", 2), Enum("NVM", 4)};
  EXPECT_EQ(eFailed, port->SetLinkSettingsAdvancedParams(ps, false, false));
  EXPECT_EQ("20:0:0x1", Stored("eth0"));
  ASSERT_TRUE(vtdm::SetSimFault(host_.root(), "eth0", "debugfs.nvm_cfg_get", EIO, &err));
  Params read;
  Enums enums;
  EXPECT_EQ(eFailed, port->GetLinkSettingsAdvancedParams(read, enums, false));
  EXPECT_EQ(eFailed, port->SetLinkSettingsAdvancedParams(ps, false, false));
}

TEST_F(LinkSettings, JwFecAutoNegotiationWriteKeepsTheOtherBits) {
  Options("eth2", "34:0:0x31");
  LonePort port({"eth2"}, 0);
  Params on = {Enum("FECAnMode", 1)};
  ASSERT_EQ(eOk, port->SetLinkSettingsAdvancedParams(on, false, false));
  EXPECT_EQ("34:0:0x21", Stored("eth2"));
  Params off = {Enum("FECAnMode", 0)};
  ASSERT_EQ(eOk, port->SetLinkSettingsAdvancedParams(off, false, false));
  EXPECT_EQ("34:0:0x31", Stored("eth2"));
}

TEST_F(LinkSettings, OnlyZr4PortsHaveThem) {
  LonePort morvik({"eth4"}, 0);
  Params ps;
  Enums es;
  EXPECT_EQ(eInvalidAdapterType, morvik->GetLinkSettingsAdvancedParams(ps, es, false));
  EXPECT_EQ(eFailed, morvik->SetLinkSettingsAdvancedParams(ps, false, false));
}

TEST_F(LinkSettings, GannetNvmSpeedSets) {
  struct Case {
    const char* options;
    U32 nvm;
  } const cases[] = {
      {"27:0:0x8,28:0:0x8", 8}, {"27:0:0x6,28:0:0x6", 6},           {"27:0:0x8,28:0:0x8,29:0:0x4", 14},
      {"27:0:0x8,28:0:0x6", 14}, {"27:0:0x5,28:0:0x5", 14},          {"", 14},
  };
  for (const Case& c : cases) {
    Options("eth3", c.options);
    LonePort port({"eth3"}, 0);
    Params ps = Read(port);
    ASSERT_NE(nullptr, Find(ps, "NVM"));
    EXPECT_EQ(c.nvm, Find(ps, "NVM")->EnumCurrentValue) << c.options;
    EXPECT_EQ(14u, Find(ps, "NVM")->EnumDefaultValue);
  }
}

TEST_F(LinkSettings, GannetParametersAndWrites) {
  Options("eth3", "239:0:0x1,272:0:0x1,26:0:0x3,20:0:0x2,29:0:0x4,31:0:0x4");
  LonePort port({"eth3"}, 0);
  PortAccess::Info(port.get()).brisk_an_capability = 0;
  Params ps;
  Enums es;
  ASSERT_EQ(eOk, port->GetLinkSettingsAdvancedParams(ps, es, false));
  EXPECT_EQ((std::vector<std::string>{"NVM", "FECOverride", "DCBXMode", "RoCE"}), Names(ps));
  EXPECT_EQ(2u, es.size());
  PHYSICAL_PORT_R_INFO info;
  ASSERT_EQ(eOk, port->GetPhyPortInfo(info));
  EXPECT_EQ(1u, info.brisk_an_capability) << "the edition has BriskAN";
  ASSERT_EQ(eOk, port->GetLinkSettingsAdvancedParams(ps, es, false));
  EXPECT_EQ((std::vector<std::string>{"NVM", "BriskAn", "FECOverride", "DCBXMode", "RoCE"}), Names(ps));
  EXPECT_EQ(1u, Find(ps, "BriskAn")->IntCurrentValue);
  EXPECT_EQ(3u, Find(ps, "DCBXMode")->EnumCurrentValue);
  EXPECT_EQ(2u, Find(ps, "RoCE")->IntCurrentValue);

  Params nvm = {Enum("NVM", 6)};
  ASSERT_EQ(eOk, port->SetLinkSettingsAdvancedParams(nvm, false, false));
  EXPECT_EQ("20:0:0x2,26:0:0x3,27:0:0x6,28:0:0x6,29:0:0x0,31:0:0x0,239:0:0x1,272:0:0x1",
            Stored("eth3"));
  EXPECT_EQ(6u, Find(Read(port), "NVM")->EnumCurrentValue);

  Params fec = {Enum("FECForceMode", 2)};
  EXPECT_EQ(eInvalidParameter, port->SetLinkSettingsAdvancedParams(fec, false, false));
  Params mixed = {Enum("FECForceMode", 2), Int("RoCE", 6)};
  EXPECT_EQ(eOk, port->SetLinkSettingsAdvancedParams(mixed, false, true));
  EXPECT_EQ(6u, Find(Read(port), "RoCE")->IntCurrentValue);

  Params same = Read(port);
  std::string before = Stored("eth3");
  EXPECT_EQ(eOk, port->SetLinkSettingsAdvancedParams(same, false, false))
      << "nothing changed: an empty write still succeeds";
  EXPECT_EQ(before, Stored("eth3"));
}

TEST_F(LinkSettings, OneSettingByNameThroughTheFrontEnd) {
  // The NVRAM engines join the facade as when the host starts.
  RegisterFwUpgEngines();
  U32 h = 0;
  Vt_ADAPTER_INFO_EX kl;
  Vt_TSLY_ADAPTER_INFO_EX t;
  ASSERT_TRUE(PortTestHost::Records("eth1", &h, &kl, &t));
  g_AdapterInfoEx = kl;
  g_TslyAdapterInfoEx = t;  // the front end's selection: both records
  char nvm[] = "NVM", four[] = "4", roce[] = "RoCE", three[] = "3", dcbx[] = "DCBXMode",
       fecAn[] = "FECAnMode", one[] = "1", big[] = "300";
  // The options the host was built with (its single-function partitioning,
  // numbered above those written here) stay as they are.
  const std::string built = Stored("eth1");
  EXPECT_TRUE(SetNvmByOptionNumber(nvm, four, kl));
  EXPECT_TRUE(SetNvmByOptionNumber(roce, three, kl));
  EXPECT_FALSE(SetNvmByOptionNumber(dcbx, one, kl)) << "not written by name";
  EXPECT_FALSE(SetNvmByOptionNumber(roce, big, kl)) << "wider than the option";
  EXPECT_TRUE(SetNvmByOptionNumber(fecAn, one, kl));
  EXPECT_EQ("20:1:0x3,29:1:0x4,31:1:0x4,212:1:0x1" + (built.empty() ? "" : "," + built), Stored("eth1"));
  int v = 0;
  EXPECT_EQ(0, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ(4, v);
  EXPECT_EQ(1, GetNvmCfgOptionByNumber(29, nullptr));

  Vt_ADAPTER_INFO_EX jw;
  ASSERT_TRUE(PortTestHost::Records("eth2", &h, &jw, &t));
  g_AdapterInfoEx = jw;
  g_TslyAdapterInfoEx = t;
  Options("eth2", "34:0:0x3");
  char zero[] = "0";
  EXPECT_TRUE(SetNvmByOptionNumber(fecAn, zero, jw));
  EXPECT_EQ("34:0:0x13", Stored("eth2"));
}

// The reads of both editions go through the device-access API, and the
// trace names that call with each option it read and the value: no other
// accessor is named.
TEST_F(LinkSettings, TheTraceNamesTheCallThatReadTheOptions) {
  Options("eth0", "29:0:0x7,31:0:0x7");
  Options("eth3", "29:0:0x4,31:0:0x4,272:0:0x1,20:0:0x2");
  const struct {
    const char* ifname;
    std::vector<std::string> lines;
  } cases[] = {
      {"eth0",
       {"GetLinkSettingsParams() VtmapiGetNvmCFGOptions 29 nReturnValue = 7.",
        "GetLinkSettingsParams() VtmapiGetNvmCFGOptions 31 nReturnValue = 7."}},
      {"eth3",
       {"GetLinkSettingsParamsForArdentGannet() VtmapiGetNvmCFGOptions 29 nReturnValue = 4.",
        "GetLinkSettingsParamsForArdentGannet() VtmapiGetNvmCFGOptions 31 nReturnValue = 4.",
        "GetLinkSettingsParamsForArdentGannet() VtmapiGetNvmCFGOptions 272 nReturnValue = 1.",
        "GetLinkSettingsParamsForArdentGannet() VtmapiGetNvmCFGOptions 20 nReturnValue = 2."}},
  };
  for (const auto& c : cases) {
    LonePort port({c.ifname}, 0);
    const std::string trace = vtdm_test::CaptureTrace(1, [&] { Read(port); });
    for (const std::string& line : c.lines) EXPECT_NE(std::string::npos, trace.find(line)) << c.ifname << ": " << line;
    EXPECT_EQ(std::string::npos, trace.find("GetNvmCfgOptionsByNumberEx")) << c.ifname;
    EXPECT_EQ(std::string::npos, trace.find("GetNvmByOptionNumber")) << c.ifname;
  }
}
