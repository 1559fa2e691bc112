// A physical adapter: the PCI functions of one device (bus) grouped.
// Interface class over TmPhysicalAdapterImp: its operations come from TmPhysicalAdapterOps.def
// through the forwarding frame (TmOpsFrame.h).
#ifndef VTDM_TMPHYSICALADAPTER_H
#define VTDM_TMPHYSICALADAPTER_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmPhysicalAdapterOpsIncludes.h"

#include <map>
#include <vector>

class TmPhysicalAdapter : public TmTslyObj {
#define TM_OPS_TABLE "TmPhysicalAdapterOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmPhysicalAdapter();
  ~TmPhysicalAdapter() override;

  friend class TmHostImp;
  friend struct TmObjTestPeer;
};

#endif
