// The client's end of the wire for the shared converters (wire/WireSide.h):
// texts bounded and terminated both ways, secrets sent as held, the rows the
// agent leaves carried both ways, the agent's own rows left alone.
#ifndef VTDM_CLI_TRANSFORM_SIDE_H
#define VTDM_CLI_TRANSFORM_SIDE_H

#include "WireSide.h"

inline constexpr vtwire::Side kClientSide{
    vtwire::TextRule::kClient,
    /*secretsOut=*/true,
    /*clientRows=*/true,
    /*agentRows=*/false,
};

#endif
