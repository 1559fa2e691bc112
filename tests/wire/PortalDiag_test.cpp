// The iSCSI portal's converter on both ends of the wire (the portal rows of
// VtDMStorageFields.h: the HBA name's width by where the portal travels, the
// IPv4 flag answered by the agent and carried by the client, the addresses by
// each program's own conversions) and the diagnostic request's numbers
// (VtDMDiagFields.h).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DiagWire.h"
#include "PortalWire.h"

namespace {

constexpr vtwire::Side kPortalAgentEnd{vtwire::TextRule::kAgent, false, false, true};
constexpr vtwire::Side kPortalClientEnd{vtwire::TextRule::kClient, true, true, false};

// Address conversions that leave a mark of their own: the IPv6 bytes shifted
// by 100 toward the wire and back, the text "10.11.12.13" for that number
// only, the number 0x01020304 for the text "1.2.3.4" only.
void MarkV6Out(IPAddress& out, const VtDM_UINT8 (&bytes)[16]) {
  for (int k = 0; k < 16; ++k) out.wIPAddress[k] = static_cast<short>(bytes[k] + 100);
}
void MarkV6In(VtDM_UINT8 (&bytes)[16], const IPAddress& in) {
  for (int k = 0; k < 16; ++k) bytes[k] = static_cast<VtDM_UINT8>(in.wIPAddress[k] - 100);
}
void MarkV4Text(char (&text)[16], VtDM_UINT32 number) {
  if (number == 0x0A0B0C0D) strcpy(text, "10.11.12.13");
}
VtDM_UINT32 MarkTextNumber(const char (&text)[16]) {
  return strncmp(text, "1.2.3.4", sizeof text) == 0 ? 0x01020304u : 0u;
}
constexpr vtwire::PortalAddresses kMarks{MarkV6Out, MarkV6In, MarkV4Text, MarkTextNumber};

// A portal whose HBA name is longer than the wire's field, with the IPv4 flag
// off although its number has a text.
VtDM_PORTAL_R_INFO PortalFixture(VtDM_UINT32 ipv4, VtDM_Boolean isIPv4) {
  VtDM_PORTAL_R_INFO r;
  memset(&r, 0, sizeof r);
  r.Version = 9;
  memset(r.HBAInstanceName, 'h', 300);
  for (int k = 0; k < 16; ++k) r.IpV6Address[k] = static_cast<VtDM_UINT8>(k + 1);
  r.PortNumber = 3261;
  r.InitiatorPort = 5;
  r.IpV4Address = ipv4;
  r.IsIPv4 = isIPv4;
  return r;
}

IscsiPortalInfo ToWire(const VtDM_PORTAL_R_INFO& r, const vtwire::Side& side, vtwire::PortalPlace place) {
  IscsiPortalInfo w;
  memset(&w, 0, sizeof w);
  w.iUniqueId = 77;
  vtwire::PortalToWire(w, r, side, place, kMarks);
  return w;
}

TEST(PortalWire, TheRowsBothEndsCarryAlike) {
  const VtDM_PORTAL_R_INFO r = PortalFixture(0x0A0B0C0D, 0);
  for (const vtwire::Side* side : {&kPortalAgentEnd, &kPortalClientEnd}) {
    const IscsiPortalInfo w = ToWire(r, *side, vtwire::PortalPlace::kStandAlone);
    EXPECT_EQ(3261, w.iPortNumber);
    EXPECT_EQ(5, w.iInitiatorPort);
    EXPECT_EQ(0x0A0B0C0D, w.ipv4);
    EXPECT_STREQ("10.11.12.13", w.acIPv4Str);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(k + 101, w.ipv6.wIPAddress[k]) << k;
    EXPECT_EQ(77, w.iUniqueId);  // the caller's
  }
}

TEST(PortalWire, TheHbaNameIsCutOnlyForTheAgentsStandAlonePortal) {
  const VtDM_PORTAL_R_INFO r = PortalFixture(0x0A0B0C0D, 0);
  struct Case {
    const vtwire::Side* side;
    vtwire::PortalPlace place;
    size_t hs;  // the 'h' bytes the wire's 256 hold
  };
  const Case cases[] = {
      {&kPortalAgentEnd, vtwire::PortalPlace::kStandAlone, 255},
      {&kPortalAgentEnd, vtwire::PortalPlace::kInside, 256},
      {&kPortalClientEnd, vtwire::PortalPlace::kStandAlone, 256},
  };
  for (const Case& c : cases) {
    const IscsiPortalInfo w = ToWire(r, *c.side, c.place);
    EXPECT_EQ(std::string(c.hs, 'h') + std::string(256 - c.hs, '\0'),
              std::string(w.acHBAInstanceName, sizeof w.acHBAInstanceName))
        << c.hs;
  }
}

TEST(PortalWire, TheAgentAnswersTheIPv4FlagAndTheClientCarriesIt) {
  struct Case {
    VtDM_UINT32 ipv4;
    VtDM_Boolean flag;
    const vtwire::Side* side;
    vtwire::PortalPlace place;
    bool expected;
  };
  const Case cases[] = {
      // The agent: 1 when the number became text, inside a session also for the flag.
      {0x0A0B0C0D, 0, &kPortalAgentEnd, vtwire::PortalPlace::kStandAlone, true},
      {0, 1, &kPortalAgentEnd, vtwire::PortalPlace::kStandAlone, false},
      {0, 1, &kPortalAgentEnd, vtwire::PortalPlace::kInside, true},
      {0, 0, &kPortalAgentEnd, vtwire::PortalPlace::kInside, false},
      // The client: the record's flag.
      {0x0A0B0C0D, 0, &kPortalClientEnd, vtwire::PortalPlace::kStandAlone, false},
      {0, 1, &kPortalClientEnd, vtwire::PortalPlace::kStandAlone, true},
  };
  for (const Case& c : cases) {
    const IscsiPortalInfo w = ToWire(PortalFixture(c.ipv4, c.flag), *c.side, c.place);
    EXPECT_EQ(c.expected, w.bIsIPv4) << c.ipv4 << " " << int(c.flag) << " " << (c.side == &kPortalAgentEnd);
  }
}

TEST(PortalWire, FromTheWireTheNumberOrItsTextAndTheFlagAsItArrives) {
  IscsiPortalInfo w;
  memset(&w, 0, sizeof w);
  memset(w.acHBAInstanceName, 'w', sizeof w.acHBAInstanceName);
  strcpy(w.acIPv4Str, "1.2.3.4");
  w.iPortNumber = 3262;
  w.iInitiatorPort = 6;
  w.bIsIPv4 = true;
  for (int k = 0; k < 16; ++k) w.ipv6.wIPAddress[k] = static_cast<short>(130 + k);
  VtDM_PORTAL_R_INFO r;
  memset(&r, 0x77, sizeof r);
  vtwire::PortalFromWire(r, w, kPortalClientEnd, kMarks);
  EXPECT_EQ(std::string(256, 'w'), std::string(r.HBAInstanceName, 256));
  EXPECT_EQ(std::string(256, '\x77'), std::string(r.HBAInstanceName + 256, 256));  // the rest is the caller's
  EXPECT_EQ(0x01020304u, r.IpV4Address);  // the text's number where the number is 0
  EXPECT_EQ(3262, r.PortNumber);
  EXPECT_EQ(6u, r.InitiatorPort);
  EXPECT_EQ(1, r.IsIPv4);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(30 + k, r.IpV6Address[k]) << k;
  EXPECT_EQ(0x7777777777777777ull, r.Version);  // not carried
  EXPECT_EQ(0x77777777u, r.Reserved[0]);

  w.ipv4 = 0x0A000001;
  vtwire::PortalFromWire(r, w, kPortalClientEnd, kMarks);
  EXPECT_EQ(0x0A000001u, r.IpV4Address);
}

TEST(DiagWire, EachNumberCrossesBothWaysAndNothingElse) {
  VtDM_DiagParams p;
  memset(&p, 0, sizeof p);
  p.BlinkDuration = 7;
  p.DiagType = VtDM_kTestLEDs;
  p.DriverControl = 9;
  p.Reserved[VTDM_DIAG_MORE_TESTS] = 0x11;
  p.Reserved[VTDM_DIAG_CLIENT_ID] = 0x2345;
  p.Version = 2;
  DiagParameter w;
  memset(&w, 0, sizeof w);
  vtwire::DiagParamsToWire(w, p);
  EXPECT_EQ(7, w.iBlinkDuration);
  EXPECT_EQ(8, w.iDiagType);
  EXPECT_EQ(9, w.iDriverControl);
  EXPECT_EQ(0x11, w.iReserved);
  EXPECT_EQ(0x2345, w.iReserved1);
  EXPECT_EQ(0, w.iReserved2);

  DiagParameter in;
  memset(&in, 0, sizeof in);
  in.iBlinkDuration = 12;
  in.iDiagType = VtDM_kTestPing;
  in.iDriverControl = -1;  // its bits into an unsigned word
  in.iReserved = 0x21;
  in.iReserved1 = 0x3456;
  in.iReserved2 = 0x99;
  VtDM_DiagParams back;
  memset(&back, 0, sizeof back);
  vtwire::DiagParamsFromWire(back, in);
  EXPECT_EQ(12u, back.BlinkDuration);
  EXPECT_EQ(VtDM_kTestPing, back.DiagType);
  EXPECT_EQ(0xFFFFFFFFu, back.DriverControl);
  EXPECT_EQ(0x21u, back.Reserved[VTDM_DIAG_MORE_TESTS]);
  EXPECT_EQ(0x3456u, back.Reserved[VTDM_DIAG_CLIENT_ID]);
  EXPECT_EQ(0u, back.Version);
  for (int k = 1; k < 30; ++k) EXPECT_EQ(0u, back.Reserved[k]) << k;
}

}  // namespace
