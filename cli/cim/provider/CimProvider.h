// The operations of the adapter maker's CIM provider on a managed host:
// each builds the instances that name the provider's objects and carry the
// method parameters, calls the transport with the host's connection profile,
// reads the results and deletes everything it built, on every path.
//
// Statuses: 0 success; 34 when the transport answered 2000 (except the test
// package lookup and what fails through it, which pass every status on);
// 2006 when the transport is not available (this platform) or an expected
// result is missing; 2036 when a started diagnostic reported no job; any
// other transport status unchanged.
#ifndef VTDM_CLI_CIM_PROVIDER_CIM_PROVIDER_H
#define VTDM_CLI_CIM_PROVIDER_CIM_PROVIDER_H

#include <cstdint>
#include <vector>

#include "TslyString.h"

class CimInstance;
class CmdSettingsObj;

int32_t CimPingIPAddress(CmdSettingsObj* profile, const TslyString& initiatorId, int32_t count,
                         int32_t size, int32_t timeout, const TslyString& address,
                         uint32_t& returnValue);
int32_t CimDeleteDiagnosticSetting(CmdSettingsObj* profile, const TslyString& settingId);
int32_t CimRunNetworkDiagnostic(CmdSettingsObj* profile, const TslyString& deviceId,
                                const TslyString& settingId, const TslyString& testAddress,
                                TslyString& jobId, bool onVlan);
int32_t CimRunCableDiagnostic(CmdSettingsObj* profile, uint32_t device, TslyString& jobId);
// Cable lengths that are not numbers are left out.
int32_t CimGetCableDiagnosticResults(CmdSettingsObj* profile, const TslyString& jobId,
                                     std::vector<int32_t>& statuses, std::vector<float>& lengths,
                                     std::vector<TslyString>& errorCodes,
                                     std::vector<int32_t>& errorCounts);
int32_t CimTerminateJob(CmdSettingsObj* profile, const TslyString& jobId);
// The diagnostic test that runs test packages on the controller.
int32_t CimFindTestPackageService(CmdSettingsObj* profile, uint32_t device, CimInstance& test);
int32_t CimRunPackageDiagnostic(CmdSettingsObj* profile, uint32_t device,
                                const TslyString& settingId, const TslyString& testsToRun,
                                int32_t blinkDuration, int32_t loopCount, TslyString& jobId);
// The hexadecimal number after "TSLY:TestPackage_" in the test's name.
int32_t CimGetTestPackageNumber(CmdSettingsObj* profile, uint32_t device, uint32_t& number);

#endif
