// vtsim agent-password (see AgentPassword.cpp); built into the vtsim program
// only, since it uses the agent's and the client's password routines.
#ifndef VTDM_SIM_BUILDER_AGENT_PASSWORD_H
#define VTDM_SIM_BUILDER_AGENT_PASSWORD_H

#include <istream>
#include <ostream>

namespace vtdm {
namespace simhost {

// 0 when stored; 2 for a bad password, 1 when it cannot be stored.
int SetAgentPassword(std::istream& in, std::ostream& err);

}  // namespace simhost
}  // namespace vtdm

#endif
