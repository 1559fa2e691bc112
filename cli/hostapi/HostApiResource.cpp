// A function's offload resource configuration. The library keeps none for a
// Linux host, so the local road answers not supported without asking it.
// Through an agent the configuration is the part of the function's record
// the agent sends (read from the client's function cache), and a change goes
// out as its own request, which is the agent's to answer.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "RemoteDispatch.h"
#include "ResourceTransforms.h"

#include <cstring>

#include "HostApiResource.def"
