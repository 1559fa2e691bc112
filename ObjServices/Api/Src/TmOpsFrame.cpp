#include "TmOpsFrame.h"

#include "TslyDebug.h"

void TmOpsTraceNoImp(const char* sourceFile, int line, const char* impClass,
                     const char* apiClass, const char* operation) {
  LinenoLog(sourceFile, line)
      .Print(TSLY_DBG_DEBUG, "impObj(%s) object is NULLin %s::%s()\r\n", impClass, apiClass,
             operation);
}
