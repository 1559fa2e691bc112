// The members of a diagnostic request (VtDM_DiagParams, declared below the
// object model in VtDMDiagParams.h because a port's diagnostics thread reads
// it) that cross the wire in a DiagParameter, one row each:
//   F(a, C API member, wire member)
// Besides these rows, the agent passes BlinkDuration to the LED test alone
// and the address and iface file name to the ping and network tests alone;
// the client sends the record's address and iface file name with every test.
// The outcome comes back as one word (the client id, Reserved[30]) in the
// answer's Status.iReserved.
#ifndef VTDM_DIAG_FIELDS_H
#define VTDM_DIAG_FIELDS_H

#define VTDM_DIAG_WIRE_FIELDS(F, a)                  \
  F(a, BlinkDuration, iBlinkDuration)                \
  F(a, DiagType, iDiagType)                          \
  F(a, DriverControl, iDriverControl)                \
  F(a, Reserved[VTDM_DIAG_MORE_TESTS], iReserved)    \
  F(a, Reserved[VTDM_DIAG_CLIENT_ID], iReserved1)

#endif
