// Management data read through the CIM-XML client: an adapter's IP
// configuration, the results of a diagnostic and the state of a job. Each
// query answers 34 when the transport answers 2000, the transport's status
// when it answers anything else but 0, otherwise its own status; on this
// platform the transport answers 2006.
#ifndef VTDM_CLI_MODEL_CIM_QUERIES_H
#define VTDM_CLI_MODEL_CIM_QUERIES_H

#include <cstdint>
#include <vector>

#include "TslyString.h"

class CmdSettingsObj;
struct AdapterIpConfiguration;

// Addresses with their masks, gateways and DNS servers of the network
// adapter configuration with that index, appended to the record.
uint32_t QueryAdapterIpConfiguration(CmdSettingsObj* profile, const TslyString& index,
                                     AdapterIpConfiguration& config);
// The error codes and counts of the first completion record whose
// "InstanceID" begins with the id; 2006 when none does.
uint32_t QueryDiagnosticResults(CmdSettingsObj* profile, const TslyString& instanceId,
                                std::vector<TslyString>& errorCodes,
                                std::vector<int32_t>& errorCounts);
// The job's status text, whether it has finished and its error code; 2006
// when the job reports no state.
uint32_t QueryJobStatus(CmdSettingsObj* profile, const TslyString& instanceId,
                        TslyString& jobStatus, bool& finished, int32_t& errorCode);

#endif
