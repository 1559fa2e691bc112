// What the two ends of the wire do differently with the same record: the
// agent (common) and the client (cli/remote) convert with the converters of
// this folder, each passing its own side.
#ifndef VTDM_WIRE_SIDE_H
#define VTDM_WIRE_SIDE_H

namespace vtwire {

// How texts cross.
enum class TextRule {
  // The agent's: toward the wire a text fills its field (one as wide as the
  // field travels without a terminator, the rest of the field is zero); from
  // a request a text is cut to its field less one, zero behind.
  kAgent,
  // The client's: both ways at most both widths less one, terminated.
  kClient,
};

struct Side {
  TextRule texts;
  // A secret (CHAP secret) toward the wire: the agent answers it blank, as a
  // read needs no password; the client sends the one it holds.
  bool secretsOut;
  // The rows the agent leaves to its caller or at zero (W_CLIENT, W_ID,
  // W_STATUS, and on a write the rows the object model never takes): the
  // client carries them both ways.
  bool clientRows;
  // The rows only the agent converts, which the client leaves alone both
  // ways: a request's number taken into the first byte of a field (W_FIRST),
  // the low 32 bits of a field answered (W_LOW32).
  bool agentRows;
};

}  // namespace vtwire

#endif
