// A physical adapter: the PCI functions of one device (bus) grouped.
// Interface class: its operations come from TmPhysicalAdapterOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmPhysicalAdapterOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMPHYSICALADAPTER_H
#define VTDM_TMPHYSICALADAPTER_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmPhysicalAdapterOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmPhysicalAdapterOps.def, implemented by the implementation class.
class TmPhysicalAdapterOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmPhysicalAdapterOps.def"
#include "TmOpsInterface.inc"
};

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
