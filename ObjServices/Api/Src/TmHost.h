// The host: the root of the object tree, once per process (GetTmHost).
// Interface class: its operations come from TmHostOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmHostOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMHOST_H
#define VTDM_TMHOST_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmHostOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmHostOps.def, implemented by the implementation class.
class TmHostOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmHostOps.def"
#include "TmOpsInterface.inc"
};

class TmHost : public TmTslyObj {
#define TM_OPS_TABLE "TmHostOps.def"
#include "TmOpsDeclare.inc"

  // The result of the host's first init(), kept by GetTmHost; no
  // implementation object is involved.
  void SetInitStatus(ErrorStatus status) { m_nInitStatus = status; }
  ErrorStatus GetInitStatus() { return m_nInitStatus; }

 private:
  TmHost();
  ~TmHost() override;

  ErrorStatus m_nInitStatus;

  friend TmHostPtr GetTmHost();
  friend void DestroyTmHost();
  friend struct TmObjTestPeer;
};

// The host singleton: created with one added reference on first use, deleted
// with its whole tree by DestroyTmHost.
TmHostPtr GetTmHost();
void DestroyTmHost();

#endif
