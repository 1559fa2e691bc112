// The help text of the "nvm" command group (see Zv2NvmCmds.h), as data.
#include "Zv2CmdSupport.h"
#include "Zv2NvmCmds.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace zv2 {
namespace {

const char* const kHelpLines[] = {
    "Usage: nvm read <addr> [bytecount]",
    "       nvm write <addr> <value32 | byte_list>",
    "       nvm show [<addr> [bytecount]]",
    "       nvm fill <addr> <bytecount> <value32|inc|addr>",
    "           <addr>     : memory offset",
    "           <value32>  : a 32-bit value",
    "           inc      : for dword incremental pattern",
    "           addr     : for address pattern",
    "           <byte_list>: a Tcl list of byte values",
    "           <bytecount>: number of bytes",
    "       nvm upgrade [-F] <image_type> <filename>",
    "           <image_type> : -bc, -ipmi, -ump, -ncsi -rbx [-p [-n <value>]] [-d], -rxp, -ib|-ib_ipv6|-ib_ipv4n6 "
    "[-c|-p|-cp], -rqk",
    "           [-d]         : bypass device check (for -rbx debug)",
    "           [-p]         : force RBX to use a certain PFN (for -rbx debug)",
    "           [-n <value>] : force RBX to use <value> as the PFN (for -rbx debug)",
    "           [-c|-p|-cp]  : forced config/program/both updates (for -ib|-ib_ipv6|-ib_ipv4n6)",
    "           <filename>   : binary file",
    "       nvm cfg [item=choice] [-otherfn]",
    "               [-otherfn] : specify the other function/port on dual port device",
    "       nvm rescfg [item=choice]",
    "       nvm prg [options] <offset> [<filename>|<hostaddr>] [size]",
    "           option -mem               : input from host memory",
    "           option -l                 : little endian file format",
    "           option -force_mac         : force to update MAC addresses",
    "           option -force_smbus       : force to update SMBus address",
    "           option -force_ibcfg       : force to update iscsi boot cfg block",
    "           option -force_febcfg      : force to update fcoe boot cfg block",
    "           option -skip_ec           : preserve EC field in VPD block",
    "           option -skip_sn           : preserve SN field in VPD block",
    "           option -raw               : program the complete raw image",
    "           option -no_chip_chk       : skip device ID check",
    "           option -skip_options <lst>: perserve a list of specific NVRAM config",
    "                                       parameters",
    "           option -noidmatch         : same as -no_chip_chk",
    "           option -idmatch           : match device VID,DID,SSID and SVID",
    "           <offset>                  : where in NVM to start programming",
    "           [<filename>|<hostaddr>]   : binary file or host memory address",
    "           <size>                    : the number of bytes read from host memory",
    "       nvm dump [-l] [-a|-s] [<offset> <length>] <filename>",
    "           [-l]         : little endian format",
    "           [-a]         : output ATMEL based image",
    "           [-s]         : output ST Micro based image",
    "           <offset>     : where in NVM to start dumping",
    "           <length>     : bytes to dump (multiple of 4)",
    "           <filename>   : output binary file",
    "       nvm dir [[-delete] entry] # Display NVM directory of images",
    "       nvm crc [[-fix] entry] # Display NVM directory of images and check CRCs, correct if '-fix' is included",
    "       nvm usrblk byte_cnt    # Create/expand a user block image in NVRAM (byte_cnt being multiple of 4).",
    "Note: \"nvm show\" takes previous addr+bytecount as new addr",
    "Example: nvm read 0x0 0x100",
    "         nvm write 0x0 0xffff",
    "         nvm write 0x0 {0x01 0x02}",
    "         nvm show 0x0 0x100",
    "         nvm fill 0x0 0x100 0xfeed",
    "         nvm upgrade -bc bc.bin",
    "         nvm cfg 1=00:10:18:01:02:03 17=1",
    "         nvm prg 0 image.bin",
    "         nvm dump 0 0x100 output.bin",
    "         nvm dir bc1",
    "         nvm dir -delete rbx",
    "         nvm crc -fix bc1",
};

}  // namespace

int WriteHelpText(char* buf, unsigned* len, const char* name, const char* sentence, const char* const* lines,
                  size_t count) {
  char first[128];
  snprintf(first, sizeof first, "%-*s %s\n\n", 15, name, sentence);
  std::string text = first;
  for (size_t i = 0; i < count; ++i) text.append(lines[i]).append("\n");
  memcpy(buf, text.c_str(), text.size() + 1);
  if (len != nullptr) *len = static_cast<unsigned>(text.size());
  return 0;
}

int toe_nvm_what_cb(char* buf, void*, unsigned pos, unsigned* len) {
  if (pos != 0) return static_cast<int>(0xFFFFFFFF);
  return WriteHelpText(buf, len, "nvm", "Access non-volatile memory.", kHelpLines,
                       sizeof kHelpLines / sizeof kHelpLines[0]);
}

}  // namespace zv2
