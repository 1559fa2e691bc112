// What the NIC partitioning classes of both generations share: the
// protocol bits, the words of the file and of the show, the setters of the
// file's values, the messages and the commit's report.
#ifndef VTDM_CLI_DISPLAY_NIC_PARTITION_COMMON_H
#define VTDM_CLI_DISPLAY_NIC_PARTITION_COMMON_H

#include "CliIds.h"
#include "ConfigApplyStatus.h"
#include "ConfigXmlFile.h"
#include "DataObject.h"
#include "PhysicalAdapter.h"
#include "Utility.h"

#include <cstdint>
#include <string>

namespace npar_common {

// PCI vendor ids the adapter information is compared with.
constexpr uint32_t kMakerVendorId = 0x1E6C;
constexpr uint32_t kArdentSubVendorId = 0x1E6D;

// Function protocol bits (both generations).
enum : uint32_t { kFnEnabled = 0x1, kFnEth = 0x2, kFnIscsi = 0x4, kFnFcoe = 0x8, kFnRoce = 0x10, kFnIwarp = 0x20 };
// Port default-mode protocol bits (Zr4).
enum : uint32_t { kDefEth = 0x1, kDefFcoe = 0x2, kDefIscsi = 0x4, kDefRoce = 0x8, kDefIwarp = 0x10 };

extern const char kVfsPerPfText[];

// Prints the text in the error colour (Error) or the note colour (Note);
// both answer false so a refusal can return them.
bool Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool Note(const char* format, ...) __attribute__((format(printf, 1, 2)));

PhysicalAdapter* SelectedAdapter(DataObject* object);

// Reads and parses a configuration file; an unparsable one is reported.
cfgxml::ReadResult ReadConfigFile(const char* path, cfgxml::Document& doc);

// "Enable" sets the enabled bit and the protocol bit; "Disable" clears the
// protocol bit, and the enabled bit when no protocol is left. Another word
// prints the text and changes nothing; false then.
bool SetProtocol(uint8_t& flags, uint32_t bit, const std::string& value, const char* invalidText);
bool SetRelativeBandwidth(uint8_t& minBw, const std::string& value);
bool SetMaxBandwidth(uint8_t minBw, uint16_t& maxBw, const std::string& value);

const char* EnableWord(uint32_t flags, uint32_t bit);
const char* EeeWord(uint32_t value);
void ParseEEEMode(const std::string& value, uint32_t& out);
// The flow control word of the show: Windows hosts name the directions
// the other way round.
const char* FlowWordShown(uint8_t value, bool windowsHost);
bool ArdentMfwNewEnough(const char* version);

// Opens a partitioning file: the declaration, the root, the progress line
// and the version. False after the message when the document cannot be
// started.
bool StartPartitionFile(cfgxml::Writer& out, uint32_t version);

// The show's header and mode line.
void PrintHeader(const char* mode);
// After a commit that answered 0 or 268: the restart flag and its notice.
void ReportCommitted(uint32_t status);
// The EEE values of an apply, per port number, after its commit.
void ApplyEee(PhysicalAdapter* adapter, uint32_t portCount, const uint32_t eee[4], uint32_t commitStatus);

}  // namespace npar_common

#endif
