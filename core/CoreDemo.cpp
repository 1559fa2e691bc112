#include "CoreDemo.h"

#include <cstdio>

#include "AgentLog.h"
#include "AgentText.h"

PortInfo* demo_fillPortInfo(PortInfo* port) {
  port->iUniqueId = 1;
  port->iBusNumber = 1;
  port->iDeviceNumber = 1;
  port->iLinkSpeed = 16;
  port->iPortNumber = 1;
  port->iNoOfFunctions = 3;
  CopyField(port->acDescription, "port 1 Description");
  return port;
}

NicFunction* demo_fillNicFunctionInfo(NicFunction* nic) {
  CopyField(nic->acInstanceId, "NIC acinstant");
  CopyField(nic->acDescription, "NIC  Function desc");
  CopyField(nic->acTitle, "NIC  title");
  CopyField(nic->acDriverName, "vtlxDriver");
  CopyField(nic->acDriverVersion, "12.x.x.x");
  CopyField(nic->acDriverDate, "Aug 25");
  nic->iUniqueId = 1;
  nic->iMTU = 1500;
  nic->bDriverLoaded = 1;
  return nic;
}

void AppPrintMACAdress(const unsigned char* mac) {
  char text[18];
  snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  Log(VTLX_INFO, " MAC Address    : [%s] ", text);
}

int AppPrintHexString(const unsigned char* bytes, int length, int group) {
  for (int i = 0; i < length; ++i) {
    printf("%02X", bytes[i]);
    if (group != 0 && (i + 1) % group == 0) printf(" ");
  }
  return length + 1;
}
