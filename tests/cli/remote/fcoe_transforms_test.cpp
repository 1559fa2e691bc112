// The FCoE transforms of the client: counters carried raw, the boot
// configuration both ways with its eight sources, both CHAP pairs and the
// symbolic name, and the general configuration.
#include "FCoETransforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FCoETransforms, CountersArriveRawWithTheLinkFailures) {
  FCoEStats wire;
  memset(&wire, 0, sizeof wire);
  const uint64_t five = 5, seven = 7, failures = 3;
  // The wire holds each counter as eight raw bytes, so the value is copied in with the machine's
  // own byte order and no conversion.
  memcpy(wire.iResetLUNCount, &five, 8);
  memcpy(wire.iResetTargetCount, &seven, 8);
  memcpy(wire.iLinkFailures, &failures, 8);
  memset(wire.iRxFCoEBytes, 0xFF, 8);
  GAM_FCOE_HBA_STATISTICS stats;
  // With a 0x5A fill, a field the transform leaves untouched reads as 0x5A5A... and not as a
  // plausible zero.
  memset(&stats, 0x5A, sizeof stats);
  gu_xform_GamFcoeStat_And_RpcFcoeStat(&stats, &wire, 1);
  // The unary plus makes a temporary, so EXPECT_EQ binds its reference to that and not to the
  // record's field.
  EXPECT_EQ(1u, +stats.Version);
  EXPECT_EQ(5u, +stats.ResetLUNCount);
  EXPECT_EQ(7u, +stats.ResetTargetCount);
  EXPECT_EQ(3u, +stats.LinkFailures);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, +stats.RxFCoEBytes) << "no filter in this family";
  EXPECT_EQ(0u, +stats.TxFCoEFrames) << "cleared first";
}

TEST(FCoETransforms, ABootConfigurationMakesTheRoundTripWhole) {
  // Zeroed before the strings are copied in, because the closing memcmp also compares the bytes
  // behind each terminator and any padding.
  GAM_FCOE_BOOT_CFG_INFO config;
  memset(&config, 0, sizeof config);
  strcpy(config.ChapID, "id-one");
  strcpy(config.ChapSecret, "secret-one");
  strcpy(config.ReversedChapID, "id-two");
  strcpy(config.ReversedChapSecret, "secret-two");
  strcpy(config.SymbolicPortName, "port-name");
  config.FIPVLAN = 1002;
  config.HBAMode = 1;
  config.LinkUpDelay = 200;
  config.FIPPriority = 3;
  // Each source gets its own values, so a swapped or skipped index shows: source 7 has LUN 107,
  // Enabled 1 and WWPN bytes of 0x27.
  for (int i = 0; i < 8; ++i) {
    config.BootSourceInfo[i].LUN = static_cast<VtDM_UINT16>(100 + i);
    config.BootSourceInfo[i].Enabled = i % 2;
    memset(config.BootSourceInfo[i].WWPN.WWN, 0x20 + i, 8);
  }
  memset(config.WWNN.WWN, 0x11, 8);
  memset(config.WWPN.WWN, 0x22, 8);
  for (int i = 0; i < 6; ++i) config.MPIOMACAddress.MAC_Address[i] = static_cast<VtDM_UINT8>(0xA0 + i);
  config.Version = 1;

  FCoEBootConfigInfo wire;
  memset(&wire, 0x5A, sizeof wire);
  // The last argument picks the direction: 0 fills the wire record from the host API's, 1 the
  // other way round.
  gu_xform_GamFcoeBootCfg_And_RpcFcoeBootCfg(&config, &wire, 0);
  EXPECT_EQ(std::string("secret-two"), wire.acReversedChapSecret);
  EXPECT_EQ(1002, wire.iFIPVLAN);
  EXPECT_EQ(0, wire.iValid) << "cleared first";
  EXPECT_EQ(107, wire.bootSourceInfo[7].iLUN);
  EXPECT_EQ(0xA5, wire.MPIOMACAddress.acbytes[5]);

  GAM_FCOE_BOOT_CFG_INFO back;
  memset(&back, 0x5A, sizeof back);
  gu_xform_GamFcoeBootCfg_And_RpcFcoeBootCfg(&back, &wire, 1);
  EXPECT_EQ(0, memcmp(&config, &back, sizeof config));
}

TEST(FCoETransforms, TheGeneralConfigurationCarriesTheTwoTimeouts) {
  GAM_FCOE_GENERAL_CFG_INFO config;
  memset(&config, 0, sizeof config);
  config.LinkDownTimeout = 30;
  config.PortDownTimeout = 45;
  FCoEGeneralConfig wire;
  memset(&wire, 0x5A, sizeof wire);
  gu_xform_GamFcoeCfg_And_RpcFcoeCfg(&config, &wire, 0);
  EXPECT_EQ(0, wire.iStatus);
  EXPECT_EQ(30, wire.iLinkDownTimeout);
  EXPECT_EQ(45, wire.iPortDownTimeout);
  EXPECT_EQ(0, wire.iReserved);
  GAM_FCOE_GENERAL_CFG_INFO back;
  memset(&back, 0x5A, sizeof back);
  gu_xform_GamFcoeCfg_And_RpcFcoeCfg(&back, &wire, 1);
  // Set only after the outward call: config went out with Version 0, yet the record coming back
  // must hold 1, so the inward transform supplies it.
  config.Version = 1;
  EXPECT_EQ(0, memcmp(&config, &back, sizeof config));
}

}  // namespace
