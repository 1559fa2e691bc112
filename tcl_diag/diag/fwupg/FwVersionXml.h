// The firmware command "xml": the firmware component versions of the
// selected adapter (read through the device-access API) or of a multi-image
// package file, written as a small XML document:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Components>
//   <Title>title</Title>
//   \t<Model AdapterId="VVVV_DDDD_SSSS_BBBB" DomainBus="0_bus">   (or MBI=, MBIDate=)
//   \t\t<DeviceName>..</DeviceName>                             (adapter only)
//   \t\t<DeviceType>..</DeviceType>  or  <Error>..</Error>      (Morvik, Zr4)
//   \t\t<component>version</component> ...
//   \t</Model>
//   </Components>                                                (no line feed)
//
// The document is built with libxml2 (texts escaped as XML needs) and
// replaces the output file atomically (a temporary file beside it, then a
// rename), mode 0644. An output file that cannot be written is a failure.
#ifndef VTDM_FWUPG_FW_VERSION_XML_H
#define VTDM_FWUPG_FW_VERSION_XML_H

#include "NvmInterface.h"
#include "FwInfoRecords.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One component line: element name and text.
typedef std::vector<std::pair<std::string, std::string>> FwXmlComponents;

// The component lines of the Morvik (K8V47) and Zr4 (K8YXX) families, in
// document order; a null record gives none.
void ToXmlZr3(const Vt_FW_INFO_K8V47* info, FwXmlComponents& out);
void ToXmlZr4(const Vt_FW_INFO_K8YXX_EX* info, FwXmlComponents& out);

// The selected adapter's versions: 0, or 159 when the file cannot be written.
uint32_t ExportToXml(const char* title, const char* xmlFile);
// A package's versions: 0; 2 for a null name; 63 for a package file that
// does not exist (reported); 159 when the file cannot be written.
uint32_t ExportToXml(const char* title, const char* xmlFile, const char* mbiFile);

// Words: the output file, optionally a package file.
int FWUPG_ExportToXml_Cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

#endif
