// Writes the fuzz target's starting corpus into a folder: for every procedure a
// zero-filled argument and a zero-filled result, and a few records with lists.
//   rpc_fuzz_seeds <folder>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WireFuzzInput.h"

namespace {

using namespace vtdm::wire;

// Encodes the record into memory first and opens the file only if the codec succeeds, so a record
// that fails to encode leaves no new seed behind. The file is the selector byte followed by the
// XDR bytes. The codec must be the one that matches the record's type, because void* hides a
// mismatch from the compiler.
bool Write(const std::string& folder, const std::string& name, unsigned char selector, xdrproc_t codec,
           void* record) {
  // 128 KiB leaves room for the 64 KiB pieces written at the end of main; an encoding that
  // outgrows the buffer makes the codec return FALSE.
  std::vector<char> bytes(1 << 17);
  XDR x;
  xdrmem_create(&x, bytes.data(), static_cast<u_int>(bytes.size()), XDR_ENCODE);
  const bool ok = codec(&x, record) != FALSE;
  // The position is the number of bytes encoded, and it has to be read before xdr_destroy.
  // Shrinking to it keeps the unused tail of the buffer out of the seed.
  bytes.resize(ok ? xdr_getpos(&x) : 0);
  xdr_destroy(&x);
  if (!ok) return false;
  FILE* f = fopen((folder + "/seed-" + name).c_str(), "wb");
  if (f == nullptr) return false;
  fputc(selector, f);
  fwrite(bytes.data(), 1, bytes.size(), f);
  return fclose(f) == 0;
}

}  // namespace

// Results are gathered with &=, which does not short-circuit, so one failed seed does not stop the
// later ones from being written. Exit codes are 2 for wrong usage, 1 for a failure and 0 when
// every write succeeded.
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: rpc_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;

  const std::vector<const Procedure*> requests = wirefuzz::RequestProcedures();
  for (size_t i = 0; i < requests.size(); ++i) {
    void* argument = calloc(1, requests[i]->argSize);
    // The selector is the position in the filtered request list, not the procedure's number. It
    // has to stay below 128, where the response selectors begin.
    ok &= Write(folder, std::string("arg-") + requests[i]->name, static_cast<unsigned char>(i),
                requests[i]->argCodec, argument);
    free(argument);
  }
  const std::vector<const Procedure*> results = wirefuzz::ResultProcedures();
  for (size_t i = 0; i < results.size(); ++i) {
    // A present result: its record, zero-filled.
    std::vector<char> record(1 << 16, 0);
    // The result codec is handed the address of a pointer to the record, while an argument codec
    // gets the record itself. The 64 KiB block has to cover the largest result, since no result
    // size is consulted here.
    void* response = record.data();
    // Result 5, for example, gets byte 133, which the target maps back as 133 - 128 = 5.
    ok &= Write(folder, std::string("result-") + results[i]->name,
                static_cast<unsigned char>(wirefuzz::kResponseBase + i), results[i]->resultCodec, &response);
  }

  // Requests with lists, so that mutations start from chains and counts.
  auto indexOf = [&requests](unsigned long number) {
    // Turns a procedure number into the position that serves both as selector byte and as index
    // into requests. A number that is not found gives 0, the first request, so callers must pass
    // procedures that take a record argument.
    for (size_t i = 0; i < requests.size(); ++i) {
      if (requests[i]->number == number) return static_cast<unsigned char>(i);
    }
    return static_cast<unsigned char>(0);
  };
  // The {} initialisers leave the last next pointer null, which ends each chain. Only the first
  // parameter has value descriptions, so the seed holds both a filled and an empty inner list.
  ParameterValueDescription values[2] = {};
  values[0].next = &values[1];
  FunctionParameter params[2] = {};
  params[0].valueDescription = &values[0];
  params[0].next = &params[1];
  SetParametersRequest setParams{};
  setParams.iParamCount = 2;
  setParams.params = &params[0];
  ok &= Write(folder, "list-params", indexOf(SETFUNCTIONADVANCEDPARAMS), requests[indexOf(SETFUNCTIONADVANCEDPARAMS)]->argCodec,
              &setParams);

  GetLinkStateRequest linkState{};
  // 512 is the full capacity of iHandles; the handles themselves stay zero here.
  linkState.iHandleCount = 512;
  ok &= Write(folder, "count-linkstate", indexOf(GETLINKSTATE), requests[indexOf(GETLINKSTATE)]->argCodec, &linkState);

  char text[] = "TeamName=team0";
  TeamConfigRequest team{};
  // The text has 14 characters. iLength counts the terminating NUL as well, while the XDR length
  // covers the characters alone.
  team.config.iLength = 15;
  team.config.acConfig.acConfig_len = 14;
  team.config.acConfig.acConfig_val = text;
  ok &= Write(folder, "text-team", indexOf(COMMITTEAMCONFIG), requests[indexOf(COMMITTEAMCONFIG)]->argCodec, &team);

  NicPartFunctionConfig functions[2] = {};
  functions[0].next = &functions[1];
  NicPartPortConfig ports[2] = {};
  // Port 0 carries two functions and port 1 none, so the tree has a null branch beside a filled
  // one.
  ports[0].funcConfig = &functions[0];
  ports[0].next = &ports[1];
  NicPartConfig part{};
  part.portCfg = &ports[0];
  SetNicPartConfigRequest setPart{};
  setPart.nicPartCfg = &part;
  ok &= Write(folder, "tree-nicpart", indexOf(SETNICPARTCONFIG), requests[indexOf(SETNICPARTCONFIG)]->argCodec, &setPart);

  // The iSCSI configuration's requests: portal, entry and iface lists with
  // their counts, and an iSNS name with its length.
  IscsiPortalInfo portals[2] = {};
  portals[0].next = &portals[1];
  portals[0].bIsIPv4 = 1;
  strcpy(portals[0].acIPv4Str, "10.0.0.9");
  AddIscsiStaticTargetRequest staticTarget{};
  staticTarget.iPortalCount = 2;
  strcpy(staticTarget.acTargetName, "iqn.2024-01.com.example:disk1");
  staticTarget.portals = &portals[0];
  ok &= Write(folder, "list-statictarget", indexOf(ADDISCSISTATICTARGET),
              requests[indexOf(ADDISCSISTATICTARGET)]->argCodec, &staticTarget);
  ISNSServerRequest isns{};
  isns.isnsServer.iLength = 8;
  strcpy(isns.isnsServer.acServer, "10.0.0.5");
  ok &= Write(folder, "text-isns", indexOf(ADDREMOVEREFRESHISNSSERVER),
              requests[indexOf(ADDREMOVEREFRESHISNSSERVER)]->argCodec, &isns);
  // The first entry keeps type 0 from the initialiser, so the chain holds types 0, 1 and 2 once
  // each and the count of 3 agrees with it.
  GeneralConfigEntry entries[3] = {};
  entries[0].next = &entries[1];
  entries[1].next = &entries[2];
  entries[1].iEntryType = 1;
  entries[2].iEntryType = 2;
  SetIscsiGeneralConfigRequest generalCfg{};
  generalCfg.cfg.iCfgEntryCount = 3;
  generalCfg.cfg.CfgEntry = &entries[0];
  ok &= Write(folder, "list-generalcfg", indexOf(SETISCSIGENERALCONFIG),
              requests[indexOf(SETISCSIGENERALCONFIG)]->argCodec, &generalCfg);
  IfaceFileInfo ifaces[2] = {};
  ifaces[0].next = &ifaces[1];
  IscsiIFaceFileInfo ifaceNames[2] = {};
  ifaceNames[0].next = &ifaceNames[1];
  SetIscsiIFaceFileInfoRequest ifaceSet{};
  // One count stands for two separate lists, so both chains have two nodes.
  ifaceSet.iCount = 2;
  ifaceSet.fileInfos = &ifaces[0];
  ifaceSet.fileNames = &ifaceNames[0];
  ok &= Write(folder, "list-ifaces", indexOf(SETISCSIIFACEFILEINFO),
              requests[indexOf(SETISCSIIFACEFILEINFO)]->argCodec, &ifaceSet);

  // An iSCSI device's general configuration and iface files with every text
  // full and unterminated, a count beyond the list, an entry of an unknown
  // type and a key that names another folder; and their answers with lists.
  GeneralConfigEntry fullEntries[3] = {};
  fullEntries[0].next = &fullEntries[1];
  fullEntries[1].next = &fullEntries[2];
  fullEntries[0].iEntryType = 2;
  fullEntries[1].iEntryType = 1;
  fullEntries[2].iEntryType = 7;
  for (char* t : {fullEntries[0].IfaceCfg.acKey, fullEntries[0].IfaceCfg.acInitiatorName})
    memset(t, 'k', 256);
  memset(fullEntries[0].IfaceCfg.acIPv4Address, '1', 64);
  fullEntries[0].IfaceCfg.isIPv4 = 1;
  fullEntries[0].IfaceCfg.iModifiedState = 100;
  memset(fullEntries[1].IPv6Cfg.acAddress, 'f', 64);
  // 511 is above 128, the longest IPv6 prefix, and does not fit in one byte.
  fullEntries[1].IPv6Cfg.iPrefixLength = 0x1FF;
  // The chain of three stays the same and only the count changes: 3 agrees with it, 4 is one too
  // many and 65536 is far beyond it.
  for (int count : {3, 4, 0x10000}) {
    SetIscsiGeneralConfigRequest fullCfg{};
    fullCfg.cfg.iCfgEntryCount = count;
    fullCfg.cfg.CfgEntry = &fullEntries[0];
    ok &= Write(folder, "count-generalcfg-" + std::to_string(count), indexOf(SETISCSIGENERALCONFIG),
                requests[indexOf(SETISCSIGENERALCONFIG)]->argCodec, &fullCfg);
  }
  IfaceFileInfo namedIfaces[2] = {};
  namedIfaces[0].next = &namedIfaces[1];
  memset(namedIfaces[0].acKey, 'k', 256);
  strcpy(namedIfaces[1].acKey, "../../etc/x");
  // 2 agrees with the list, 3 is one too many and -1 is negative. fileNames stays null in all
  // three, unlike in the list-ifaces seed.
  for (int count : {2, 3, -1}) {
    SetIscsiIFaceFileInfoRequest namedSet{};
    namedSet.iCount = count;
    namedSet.fileInfos = &namedIfaces[0];
    ok &= Write(folder, "count-ifaces-" + std::to_string(count), indexOf(SETISCSIIFACEFILEINFO),
                requests[indexOf(SETISCSIIFACEFILEINFO)]->argCodec, &namedSet);
  }

  NicVLANFunctionConfig vlanFunctions[2] = {};
  vlanFunctions[0].next = &vlanFunctions[1];
  // 4095 is the largest value a 12-bit VLAN ID can hold; the first function keeps 0.
  vlanFunctions[1].iVlanID = 4095;
  NicVLANPortConfig vlanPorts[2] = {};
  vlanPorts[0].funcConfig = &vlanFunctions[0];
  vlanPorts[0].next = &vlanPorts[1];
  NicVLANConfig vlan{};
  vlan.portCfg = &vlanPorts[0];
  SetNicVLANConfigRequest setVlan{};
  setVlan.nicVLANCfg = &vlan;
  ok &= Write(folder, "tree-vlan", indexOf(SETNICVLANCONFIG), requests[indexOf(SETNICVLANCONFIG)]->argCodec, &setVlan);

  SetPhyPortDCBXConfigRequest setDcbx{};
  // 256 is nonzero but its low byte is zero, so code that narrows the flag to a byte would see it
  // as off.
  setDcbx.config.bDcbEnable = 256;
  setDcbx.config.iAdminPfcBitmap = 0xFF;
  setDcbx.config.AdminPriorityApp[3].iAppId = 0x8906;
  ok &= Write(folder, "set-dcbx", indexOf(SETPHYPORTDCBXCONFIG), requests[indexOf(SETPHYPORTDCBXCONFIG)]->argCodec,
              &setDcbx);
  // An FCoE device's requests: the states of every VN port the request can
  // hold and one more than that, a boot configuration with every text full
  // and every boot source enabled, a general configuration and a virtual
  // port's two names.
  for (int count : {512, 513, -1}) {
    GetLinkStateRequest vnStates{};
    vnStates.iHandleCount = count;
    // The fill is bound by the array's 512 elements and not by count, which is 513 or -1 in two of
    // the rounds. The handles run from 0x1000 to 0x11FF.
    for (int i = 0; i < 512; ++i) vnStates.iHandles[i] = 0x1000 + i;
    ok &= Write(folder, "count-vnportstates-" + std::to_string(count), indexOf(GETVNPORTSTATES),
                requests[indexOf(GETVNPORTSTATES)]->argCodec, &vnStates);
  }
  SetFCoEBootConfigRequest fcoeBoot{};
  fcoeBoot.fcoeHash = 0x2000;
  for (char* t : {fcoeBoot.config.acChapID, fcoeBoot.config.acChapSecret, fcoeBoot.config.acReversedChapID,
                  fcoeBoot.config.acReversedChapSecret, fcoeBoot.config.acSymbolicPortName})
    memset(t, 'x', 64);
  // 70000 does not fit in 16 bits, where it would become 4464, and the delay of 300 does not fit
  // in 8, where it would become 44.
  fcoeBoot.config.iFIPVLAN = 70000;
  fcoeBoot.config.iLinkUpDelay = 300;
  for (int i = 0; i < 8; ++i) {
    fcoeBoot.config.bootSourceInfo[i].bEnabled = 1;
    // The low 16 bits equal the index, so LUN 0x10003 cut to 16 bits would read as 3. The name
    // bytes differ per source too, from 0x20 to 0x27.
    fcoeBoot.config.bootSourceInfo[i].iLUN = 0x10000 + i;
    memset(fcoeBoot.config.bootSourceInfo[i].wwpn.acWWN, 0x20 + i, 8);
  }
  // The address elements are wider than a byte, so each can carry 0x1FF, whose low byte is 0xFF.
  for (int i = 0; i < 6; ++i) fcoeBoot.config.MPIOMACAddress.acbytes[i] = static_cast<short>(0x1FF);
  ok &= Write(folder, "full-fcoeboot", indexOf(SETFCOEBOOTCONFIG), requests[indexOf(SETFCOEBOOTCONFIG)]->argCodec,
              &fcoeBoot);
  SetFCoEGeneralConfigRequest fcoeGeneral{};
  fcoeGeneral.fcoeHash = 0x2000;
  fcoeGeneral.config.iLinkDownTimeout = -1;
  fcoeGeneral.config.iPortDownTimeout = 30;
  ok &= Write(folder, "full-fcoegeneral", indexOf(SETFCOEGENERALCONFIG),
              requests[indexOf(SETFCOEGENERALCONFIG)]->argCodec, &fcoeGeneral);
  VirtualPortRequest vport{};
  vport.fcoeHash = 0x2000;
  vport.iVersion = 1;
  memset(vport.wwpn.acWWN, 0x21, 8);
  memset(vport.wwnn.acWWN, 0x20, 8);
  // Both procedures take the same record; the number in the file name keeps the second seed from
  // overwriting the first.
  for (unsigned long number : {CREATEVIRTUALPORT, DELETEVIRTUALPORT})
    ok &= Write(folder, "names-vport-" + std::to_string(number), indexOf(number), requests[indexOf(number)]->argCodec,
                &vport);

  // Diagnostics requests whose texts are full: a ping with its iface file
  // name and an IPv6 peer, and a register test with a password of the whole
  // width of the two reserved texts.
  DiagnosticsRequest ping{};
  ping.parameters.iDiagType = 9;
  ping.parameters.ipAddress.wType = 1;
  snprintf(ping.parameters.ipAddress.acIPv6Str, sizeof ping.parameters.ipAddress.acIPv6Str, "%s", "fe80::1");
  snprintf(ping.parameters.acReserved, sizeof ping.parameters.acReserved, "%s", "iface0");
  ok &= Write(folder, "diag-ping", indexOf(RUNDIAGNOSTICS), requests[indexOf(RUNDIAGNOSTICS)]->argCodec, &ping);
  DiagnosticsRequest reg{};
  reg.parameters.iReserved = 1;
  // One index fills both texts with ABCDEF repeated, so they must be equally wide. Neither gets a
  // terminating NUL.
  for (size_t i = 0; i < sizeof reg.parameters.acReserved; ++i)
    reg.parameters.acReserved[i] = reg.parameters.acReserved2[i] = static_cast<char>('A' + i % 6);
  ok &= Write(folder, "diag-password", indexOf(RUNDIAGNOSTICS), requests[indexOf(RUNDIAGNOSTICS)]->argCodec, &reg);

  // Requests carrying one 64 KiB piece of an image or package: a full one,
  // and one whose count of bytes is short.
  for (int size : {65536, 1000}) {
    FlashData* flash = static_cast<FlashData*>(calloc(1, sizeof(FlashData)));
    AgentData* agent = static_cast<AgentData*>(calloc(1, sizeof(AgentData)));
    if (flash == nullptr || agent == nullptr) return 1;
    flash->iSize = agent->iSize = size;
    // The whole array is filled whatever iSize says, so the 1000-byte seed still carries data past
    // its count. The pattern repeats after 256 bytes, as 7 and 256 share no factor.
    for (size_t i = 0; i < sizeof flash->data; ++i) flash->data[i] = agent->data[i] = static_cast<char>(i * 7);
    FWUpgRequest upgrade{};
    upgrade.FlashData = flash;
    ok &= Write(folder, "piece-fwupg-" + std::to_string(size), indexOf(FWUPG), requests[indexOf(FWUPG)]->argCodec,
                &upgrade);
    AgentUpdateRequest update{};
    update.agentData = agent;
    for (unsigned long number : {GETAGENTVERSION, UPDATEAGENT}) {
      ok &= Write(folder, "piece-agent-" + std::to_string(number) + "-" + std::to_string(size), indexOf(number),
                  requests[indexOf(number)]->argCodec, &update);
    }
    // The requests only borrow these blocks, so they are freed after the last Write that encodes
    // them.
    free(flash);
    free(agent);
  }

  if (!ok) {
    fprintf(stderr, "rpc_fuzz_seeds: cannot write the corpus into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
