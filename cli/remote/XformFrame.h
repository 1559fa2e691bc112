// The frame of the read-only record transforms: the entry line, both records
// present, then toward the host API the host API record cleared, toward the
// wire the wire record cleared (and nothing more is written). True when the
// rows are to be read into the host API record. Private to cli/remote.
#ifndef VTDM_CLI_XFORM_FRAME_H
#define VTDM_CLI_XFORM_FRAME_H

#include "GamTrace.h"
#include "RecordTransforms.h"

#include <cstring>

template <class G, class W>
bool gu_XformBegin(const char* name, G* g, W* w, int toHostApi) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  if (!gu_XformInputsPresent(g, w, name)) return false;
  if (!toHostApi) {
    memset(w, 0, sizeof *w);
    return false;
  }
  memset(g, 0, sizeof *g);
  return true;
}

#endif
