// DCB netlink of the simulated adapters: RTM_GETDCB/RTM_SETDCB requests in
// the kernel's message format, answered from the adapter's DCB state.
//
// DCB state keys: dcb.state (0/1), dcb.dcbx (DCB_CAP_DCBX_* flags),
// dcb.numtcs (PG,PFC counts), dcb.cap (the eight DCB_CAP_ATTR_* values from
// PG to DCBX), dcb.pfc (PFC bitmap by priority), dcb.pgid and dcb.bw (eight
// values: priority group per traffic class, bandwidth per group), dcb.feat
// (PG,PFC,APP DCB_FEATCFG_* bytes), dcb.app ("idtype:id:priority;..."),
// dcb.peer_pg (willing,error,pg_en,tcs_supported,pg_bw[8],prio_pg[8]),
// dcb.peer_pfc (willing,error,pfc_en,tcs_supported), dcb.peer_app_info
// (willing,error), dcb.peer_app ("selector:protocol:priority;..."), dcb.log
// (the names of the commands received, oldest first, separated by blanks:
// gstate, sstate, gdcbx, sdcbx, gnumtcs, gcap, cee_get, pfc_scfg, pgtx_scfg,
// sfeatcfg, sapp, set_all; kept only once the key is set, even to nothing).
// A get changes nothing, so it never writes the state back.
#ifndef VTDM_SIM_DCB_H
#define VTDM_SIM_DCB_H

#include "SimStore.h"

#include <string>
#include <vector>

namespace vtdm {
namespace sim {

void AddDefaultDcbState(KeyValues* state);

// Answers one netlink request sent on the simulated host at root: appends the
// datagrams the kernel would queue (the reply and, when asked, the
// acknowledgement; or an error message) to out.
void HandleDcbRequest(const std::string& root, const void* msg, size_t len,
                      std::vector<std::string>* out);

}  // namespace sim
}  // namespace vtdm

#endif
