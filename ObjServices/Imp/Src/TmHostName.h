// The system's node name, as the host id and the management API report it.
#ifndef VTDM_OBJIMP_TMHOSTNAME_H
#define VTDM_OBJIMP_TMHOSTNAME_H

#include "TmTypes.h"

// Copies the node name (uname) into buf, padded with zero bytes up to size,
// and answers non-zero; when uname fails it writes "<unknown>" (within size)
// and answers 0; a null buffer or a size of 0 answers 0.
int OSSGetHostName(char* buf, U32 size);

#endif
