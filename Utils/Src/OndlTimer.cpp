#include "OndlTimer.h"

void FormatTime(const struct timeval& tv, OndlString& strTime) {
  TslyString text;
  FormatTime(tv, text);
  strTime = text.GetString();
}

void GetTimeStamp(OndlString& strTime) {
  TslyString text;
  GetTimeStamp(text);
  strTime = text.GetString();
}
