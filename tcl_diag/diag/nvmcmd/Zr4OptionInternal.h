// What the Zr4 option access files share among themselves: the image of
// one call, the block offsets and the port-mode write.
#ifndef VTDM_NVMCMD_ZR4_OPTION_INTERNAL_H
#define VTDM_NVMCMD_ZR4_OPTION_INTERNAL_H

#include <tcl.h>

#include <cstdint>

// The caller's NVM_CFG1 copy, or NVM_CFG1 loaded for the call (null when it
// cannot be loaded or is shorter than the image) and freed with the object.
class Zr4CfgImage {
 public:
  Zr4CfgImage(Tcl_Interp* interp, uint32_t* given);
  ~Zr4CfgImage();
  Zr4CfgImage(const Zr4CfgImage&) = delete;
  Zr4CfgImage& operator=(const Zr4CfgImage&) = delete;
  uint32_t* words() const { return words_; }

 private:
  uint32_t* words_ = nullptr;
  uint32_t* owned_ = nullptr;
};

// Byte offsets of a port's (0 to 3) and a function's (0 to 15) block in
// NVM_CFG1.
uint32_t Zr4PortBlock(uint32_t port);
uint32_t Zr4FuncBlock(uint32_t function);
// Whether the selected port and function have blocks in the image (logged
// when not): every access checks it before it reaches a block.
bool Zr4DeviceInImage();

// The write of option 38 for the board in "::toe": 0, or -1 when the board
// or the code is refused. `v2`: the message without its final newline.
int Zr4WritePortMode(Tcl_Interp* interp, uint32_t* image, uint32_t code, bool v2);

#endif
