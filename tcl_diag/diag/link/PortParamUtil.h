// What the port parameters (speed and duplex, offloads, rings, flow control,
// FEC) share: one ethtool command for the adapter's interface, the writer of
// per-port enumeration lists, the value-text check of every setter, and the
// recording and answering steps of the getter and setter conventions with
// the log texts each parameter uses.
#ifndef VTDM_LINK_PORT_PARAM_UTIL_H
#define VTDM_LINK_PORT_PARAM_UTIL_H

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

namespace vtdm {
namespace link {

// Puts the adapter's interface name and the command record into a fresh
// request and sends it with send_ethtool_ioctl; the transport's result (-1
// also when the interface name does not fit the request).
int SendEthtoolCommand(_ADAPTER_INFO* adapter, void* command);

// A command record of one 32-bit value (checksum, scatter-gather, TSO, flags).
int EthtoolGetValue(_ADAPTER_INFO* adapter, uint32_t cmd, uint32_t* value);
int EthtoolSetValue(_ADAPTER_INFO* adapter, uint32_t cmd, uint32_t value);

// The value text of a setter: a non-empty run of decimal digits whose number
// fits 32 bits. An empty text is refused: it names no value.
bool ParseSetterValue(const char* text, uint32_t* number);

// Builds an enumeration list: value text and name text of every entry, each
// terminated, and one closing terminator. Texts are copied only while the
// running size still fits the caller's length.
class EnumListWriter {
 public:
  EnumListWriter(char* list, uint32_t length) : list_(list), capacity_(length) {}
  void Add(const char* value, const char* name);
  void Add(uint32_t value, const char* name);
  // Writes the closing terminator and sets *length to the needed size (sum
  // of text lengths + 1 each, plus 1). 3 when a list was given and its length
  // is smaller than that (logged with shortLog, which takes the caller's
  // length and the needed size), else 0.
  int Close(uint32_t* length, const char* shortLog);

 private:
  void Put(const char* text);
  char* list_;
  uint32_t capacity_;
  size_t used_ = 0;
};

// Setter head: records value under key. 0, or 16 after logging "Failed to
// update %s to %s in persistent file\n" at failLevel; success logs the
// "Update %s to %s in persistent file successfully" line, with the five dots
// when dots is true (level 1).
int RecordSetting(_ADAPTER_INFO* adapter, const char* key, const char* value, bool dots,
                  uint32_t failLevel);

// Getter tail: records text under key (a failure logs "<saveWho>: failed to
// save key and value into persistent file\n"), logs "<sizeWho>: requiredLen =
// %d, *pCurValLen = %d\n" and applies the size rules. 0 or -2.
int AnswerValue(_ADAPTER_INFO* adapter, const char* saveWho, const char* sizeWho, const char* key,
                const char* text, char* value, uint32_t* length);

// Getter head: clears the first byte of a given buffer and asks the persisted
// file for key (which never holds an answer for the device; see the parameter
// code's conventions).
void BeginGetter(_ADAPTER_INFO* adapter, const char* key, char* value, const uint32_t* length);

}  // namespace link
}  // namespace vtdm

#endif
