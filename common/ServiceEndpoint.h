// GETSERVICEENDPOINT: the agent authenticates against an identity service
// and answers with its service catalogue, one record per service. The request
// carries the configuration password in acReserved and is refused (-3)
// without it. The identity service's password arrives encrypted, is
// decrypted only for the request body and is written to no log. The exchange
// is bounded in time (Keystone.h), so that a silent service holds the agent's
// one serving thread for one short call at most.
#ifndef VTLX_SERVICE_ENDPOINT_H
#define VTLX_SERVICE_ENDPOINT_H

#include "Keystone.h"

// The agent's copy of one endpoint record.
struct CORE_ENDPOINT_OBJ {
  char endpointData[1024];
  char endpointType[64];
  char endpointName[64];
  CORE_ENDPOINT_OBJ* next;
};

// Authenticates and copies the catalogue's records into *list: 0, a
// keystone_error code 1 to 7, or the copy's status.
unsigned CoreGetEndpointData(const char* url, const char* tenant, const char* user, const char* password,
                             CORE_ENDPOINT_OBJ** list);
// Appends copies of the client's records to *list: 0; 0xFFFFFFFF for an empty
// source (*list then none); 0xFFFFFFEF when memory runs out.
unsigned TransferEndpointObjData(CORE_ENDPOINT_OBJ** list, const KEYSTONE_ENDPOINT_OBJ* source);
void DeleteKeystoneEndpointObjData(KEYSTONE_ENDPOINT_OBJ* list);
void DeleteCoreEndpointObjData(CORE_ENDPOINT_OBJ* list);
// Logs each record's endpointData (INFO), for debugging.
void CorePrintEndpoint(const CORE_ENDPOINT_OBJ* list);

#endif
