// MAC-address texts of the object model into the VtDM_MAC records.
#ifndef VTDM_VT_MAC_TEXT_H
#define VTDM_VT_MAC_TEXT_H

#include "VtDMApiTypes.h"

// The text's ':' are dropped and each pair of hexadecimal digits becomes one
// byte from the start of MAC_Address (a non-digit counts as 0). An empty or
// null text writes nothing; at most the six bytes of the field are written,
// whatever the text's length. Padding is not written.
void VtMacFromText(const char* text, VtDM_MAC& mac);

#endif
