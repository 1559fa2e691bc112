// How the agent describes the operating system in text: the node name, an OS
// type text built from the distribution's release file and the machine name,
// and the kernel release. The host-information procedure and the banner use it.
#ifndef VTLX_OS_INFO_H
#define VTLX_OS_INFO_H

#include <cstddef>

// The host texts kept by the process (each at most 255 characters).
extern char g_hostSystemName[256];     // the node name
extern char g_hostSystemType[256];     // the OS type text
extern char g_hostSystemVersion[256];  // the kernel release
extern char g_hostSystemMachine[256];  // the machine name, such as x86_64

// Fills the three buffers with the node name, the OS type text and the kernel
// release, each cut to its buffer. 0, or -1 when the system cannot say (all
// three then read "<unknown>").
int GetLinuxOSInfo(char* name, size_t nameSize, char* type, size_t typeSize, char* version, size_t versionSize);

// Rewrites the OS type text (a buffer of size bytes) with "Linux - " and the
// distribution's name from the first release file found among
// /etc/SuSE-release, /etc/redhat-release and /etc/os-release; unchanged when
// there is none.
void GetLinuxDistributionType(char* type, size_t size);

#endif
