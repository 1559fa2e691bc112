// The agent's end of the wire for the shared converters (wire/WireSide.h):
// texts by the agent's rule, CHAP secrets answered blank, the rows only the
// client carries left to the caller or at zero, the agent's own rows
// converted.
#ifndef VTLX_RPC_WIRE_SIDE_H
#define VTLX_RPC_WIRE_SIDE_H

#include "WireSide.h"

namespace vtlx {

inline constexpr vtwire::Side kAgentSide{
    vtwire::TextRule::kAgent,
    /*secretsOut=*/false,
    /*clientRows=*/false,
    /*agentRows=*/true,
};

}  // namespace vtlx

#endif
