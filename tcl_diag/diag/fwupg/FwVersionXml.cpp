// The firmware version export to XML (see FwVersionXml.h).
#include "FwVersionXml.h"

#include "FwUpgInterp.h"
#include "FwUpgNvmCfg.h"
#include "FwUpgStatus.h"
#include "Kzx2Helper.h"
#include "MbiPackage.h"
#include "MbiVersions.h"
#include "SysRoot.h"
#include "VtmapiService.h"

#include <libxml/tree.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kFwVersionXmlNicMorvik = 5, kFwVersionXmlNicZr4 = 6;
constexpr uint32_t kFwOpenFile = 159;
constexpr uint32_t kPackageZr4From = 0x80000;
const char kTitle[] = "Ardent FwUpg Library Test Application";

// A record's text field, never read past its end.
template <size_t N>
std::string Field(const char (&f)[N]) {
  return std::string(f, strnlen(f, N));
}

// The boot agent patterns, in the order they are tried: the text the boot
// agent text must contain, the pattern read from the text's start, and
// whether the element is the CLP one.
struct RbxPattern {
  const char* contains;
  const char* pattern;
  bool clp;
};

const RbxPattern kZr3Rbx[] = {
    {"PCI30_CLP RBX v", "PCI30_CLP RBX v%7s", true},
    {"PCI30 RBX v", "PCI30 RBX v%7s", false},
    {"PCI30_CLP RBX ", "PCI30_CLP RBX %7s", true},
    {"PCI30 RBX ", "PCI30 RBX %7s", false},
};

const RbxPattern kZr4Rbx[] = {
    {"PCI30_CLP RBX v", "PCI30_CLP RBX v%d.%d.%d;EFI%7s v%15s", true},
    {"PCI30 RBX v", "PCI30 RBX v%d.%d.%d;EFI%7s v%15s", false},
    {"PCI30_CLP RBX", "PCI30_CLP RBX %d.%d.%d;EFI%7s %15s", true},
    {"PCI30 RBX", "PCI30 RBX %d.%d.%d;EFI%7s %15s", false},
};

const char* RbxElement(bool clp) { return clp ? "PCI30_CLP_RBX" : "PCI30_RBX"; }

// A text field with more than `min` characters, from its `skip`th on.
void AddLonger(FwXmlComponents& out, const char* name, const std::string& text, size_t min, size_t skip = 0) {
  if (text.size() > min) out.emplace_back(name, text.substr(skip));
}

void AddNotEmpty(FwXmlComponents& out, const char* name, const std::string& text) { AddLonger(out, name, text, 0); }

void Zr3Rbx(const std::string& rbx, FwXmlComponents& out) {
  for (const RbxPattern& p : kZr3Rbx) {
    if (rbx.find(p.contains) == std::string::npos) continue;
    char word[8] = {};
    if (sscanf(rbx.c_str(), p.pattern, word) == 1) out.emplace_back(RbxElement(p.clp), word);
    return;
  }
}

void Zr4Rbx(const std::string& rbx, FwXmlComponents& out) {
  int major = 0, minor = 0, sub = 0;
  char efiType[8] = {}, efiVersion[16] = {};
  int read = 0;
  const RbxPattern* hit = nullptr;
  for (const RbxPattern& p : kZr4Rbx) {
    if (rbx.find(p.contains) != std::string::npos) {
      hit = &p;
      break;
    }
  }
  if (hit != nullptr) {
    read = sscanf(rbx.c_str(), hit->pattern, &major, &minor, &sub, efiType, efiVersion);
    if (read >= 1 && major != 0) {
      char text[48];
      snprintf(text, sizeof text, "%d.%d.%d", major, minor, sub);
      out.emplace_back(RbxElement(hit->clp), text);
    }
    if (read < 5) return;
  } else if (rbx.find("EFI") == std::string::npos || sscanf(rbx.c_str(), "EFI%7s %15s", efiType, efiVersion) != 2) {
    return;
  }
  out.emplace_back(std::string("EFI") + efiType, efiVersion);
}

// ---- the document -------------------------------------------------------------------

struct XmlDoc {
  xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
  xmlNodePtr root = nullptr;
  xmlNodePtr model = nullptr;
  ~XmlDoc() { xmlFreeDoc(doc); }

  void Text(xmlNodePtr parent, const char* text) { xmlAddChild(parent, xmlNewDocText(doc, BAD_CAST text)); }
  // An element with its text (escaped when written), an empty text kept as
  // a start and an end tag.
  void Element(xmlNodePtr parent, const std::string& name, const std::string& text) {
    xmlNewTextChild(parent, nullptr, BAD_CAST name.c_str(), BAD_CAST text.c_str());
  }
  void Start(const char* title) {
    root = xmlNewDocNode(doc, nullptr, BAD_CAST "Components", nullptr);
    xmlDocSetRootElement(doc, root);
    Text(root, "\n");
    Element(root, "Title", title);
    Text(root, "\n\t");
    model = xmlNewChild(root, nullptr, BAD_CAST "Model", nullptr);
    Text(model, "\n");
    Text(root, "\n");
  }
  void Attribute(const char* name, const std::string& value) {
    xmlNewProp(model, BAD_CAST name, BAD_CAST value.c_str());
  }
  void Line(const std::string& name, const std::string& text, const char* indent = "\t\t") {
    Text(model, indent);
    Element(model, name, text);
    Text(model, "\n");
  }
  void Lines(const FwXmlComponents& c) {
    for (const auto& kv : c) Line(kv.first, kv.second);
  }
  // The document as text, without the line feed after its root element.
  std::string Serialise() {
    Text(model, "\t");
    xmlChar* buf = nullptr;
    int len = 0;
    xmlDocDumpMemoryEnc(doc, &buf, &len, "UTF-8");
    std::string text(reinterpret_cast<const char*>(buf), buf != nullptr ? static_cast<size_t>(len) : 0);
    xmlFree(buf);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

// Replaces the file with the text: a temporary file beside it, mode 0644,
// then a rename. False when any step fails (nothing is left behind).
bool WriteAtomically(const std::string& name, const std::string& text) {
  const std::string path = vtdm::RootPath(name);
  std::string tmp = path + ".XXXXXX";
  std::vector<char> tmpl(tmp.begin(), tmp.end());
  tmpl.push_back('\0');
  const int fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0644) == 0;
  for (size_t at = 0; ok && at < text.size();) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    ok = n > 0;
    at += ok ? static_cast<size_t>(n) : 0;
  }
  ok = close(fd) == 0 && ok;
  ok = ok && rename(tmpl.data(), path.c_str()) == 0;
  if (!ok) unlink(tmpl.data());
  return ok;
}

// Removes a file about to be replaced (made writable first, a link never
// followed).
void RemoveOld(const std::string& name) {
  const std::string path = vtdm::RootPath(name);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISREG(st.st_mode)) chmod(path.c_str(), 0755);
  unlink(path.c_str());
}

uint32_t Write(XmlDoc& xml, const char* xmlFile) {
  if (!WriteAtomically(xmlFile, xml.Serialise())) {
    Kzx2Helper::Output(0, "Failed to create file %s\r\n", xmlFile);
    return kFwOpenFile;
  }
  return 0;
}

const char* Zr4DeviceType(uint32_t flags) {
  if ((flags & 0x20) != 0) return "JW";
  if ((flags & 0x10) != 0) return "KL";
  if ((flags & 0x40) != 0) return "KLP";
  return "Unknown device";
}

}  // namespace

void ToXmlZr3(const Vt_FW_INFO_K8V47* info, FwXmlComponents& out) {
  if (info == nullptr) return;
  if (info->mbi_version != 0) {
    char text[48];
    snprintf(text, sizeof text, "%d.%d.%d", static_cast<int>(info->mbi_version >> 24),
             static_cast<int>(info->mbi_version >> 16 & 0xFF), static_cast<int>(info->mbi_version >> 8 & 0xFF));
    out.emplace_back("MBI", text);
  }
  const std::string bc2 = Field(info->bc2_ver);
  char mfw[8] = {};
  if (!bc2.empty() && (sscanf(bc2.c_str(), "MFW1 %7s", mfw) == 1 || sscanf(bc2.c_str(), "MFW2 %7s", mfw) == 1))
    out.emplace_back("MFW", mfw);
  const std::string rbx = Field(info->rbx_ver);
  if (!rbx.empty()) Zr3Rbx(rbx, out);
  const std::string x64 = Field(info->efi_x64);
  AddLonger(out, "EFIx64", x64, 1, !x64.empty() && x64[0] == 'v' ? 1 : 0);
  AddLonger(out, "EFIEBC", Field(info->efi_ebc), 1);
  AddLonger(out, "EFIIPF", Field(info->efi_ipf), 1);
  AddLonger(out, "EFIx86", Field(info->efi_x86), 1);
  AddNotEmpty(out, "FCODE", Field(info->fcode));
  AddLonger(out, "L2T", Field(info->l2t_ver), 4);
  AddLonger(out, "L2C", Field(info->l2c_ver), 4);
  AddLonger(out, "L2X", Field(info->l2x_ver), 4);
  AddLonger(out, "L2U", Field(info->l2u_ver), 4);
  AddLonger(out, "ISCSI_B", Field(info->iscsib), 1, 1);
  AddLonger(out, "FCOE_B", Field(info->fcoe_boot), 1, 1);
  AddLonger(out, "RQK", Field(info->rqk), 1, 1);
}

void ToXmlZr4(const Vt_FW_INFO_K8YXX_EX* info, FwXmlComponents& out) {
  if (info == nullptr) return;
  AddNotEmpty(out, "MBI", Field(info->mbi_ver));
  AddNotEmpty(out, "MFW", Field(info->mfw_ver));
  const std::string rbx = Field(info->rbx_ver);
  if (!rbx.empty()) Zr4Rbx(rbx, out);
  AddNotEmpty(out, "PHY", Field(info->ext_phy_fw_ver));
  AddNotEmpty(out, "RQK", Field(info->rqk_ver));
  AddNotEmpty(out, "INIT_HW", Field(info->init_hw));
  AddNotEmpty(out, "PLDM", Field(info->pldm_version));
}

uint32_t ExportToXml(const char* title, const char* xmlFile) {
  if (title == nullptr || xmlFile == nullptr) return kFwUsage;
  RemoveOld(xmlFile);
  const Vt_ADAPTER_INFO_EX& a = g_AdapterInfoEx;
  XmlDoc xml;
  xml.Start(title);
  char id[32], bus[32];
  snprintf(id, sizeof id, "%04X_%04X_%04X_%04X", a.vendor_id & 0xFFFF, a.device_id & 0xFFFF,
           a.subsystem_vendor_id & 0xFFFF, a.subsystem_id & 0xFFFF);
  snprintf(bus, sizeof bus, "%d_%d", 0, static_cast<int>(a.bus_no));
  xml.Attribute("AdapterId", id);
  xml.Attribute("DomainBus", bus);
  xml.Line("DeviceName", Field(a.adap_info.title));
  const uint32_t handle = a.adap_info.handle;
  FwXmlComponents lines;
  if (a.adap_info.nic_type == kFwVersionXmlNicMorvik) {
    Vt_FW_INFO_K8V47 info;
    memset(&info, 0, sizeof info);
    info.version = 11;
    if (VtmapiGetK8V47FwInfo(handle, &info) != 0) {
      xml.Line("Error", "Unable to read firmware version from NVM", "");
    } else {
      xml.Line("DeviceType", "Zr3");
      ToXmlZr3(&info, lines);
    }
  } else if (a.adap_info.nic_type == kFwVersionXmlNicZr4) {
    Vt_FW_INFO_K8YXX_EX info;
    memset(&info, 0, sizeof info);
    info.version = 6;
    if (VtmapiGetK8YXXFwInfoEx(handle, &info) != 0) {
      xml.Line("Error", "Unable to read firmware version from NVM", "");
    } else {
      xml.Line("DeviceType", Zr4DeviceType(a.flags));
      ToXmlZr4(&info, lines);
    }
  }
  xml.Lines(lines);
  return Write(xml, xmlFile);
}

uint32_t ExportToXml(const char* title, const char* xmlFile, const char* mbiFile) {
  if (title == nullptr || xmlFile == nullptr || mbiFile == nullptr) return kFwUsage;
  RemoveOld(xmlFile);
  struct stat st;
  if (stat(vtdm::RootPath(mbiFile).c_str(), &st) != 0) {
    internal_error_handler(kFwFileMissing);
    return kFwFileMissing;
  }
  DUZazUve_External::MonolithicImage pkg(mbiFile);
  XmlDoc xml;
  xml.Start(title);
  xml.Attribute("MBI", mbiFile);
  char date[32] = {};
  pkg.getFormatedDate(date, sizeof date);
  xml.Attribute("MBIDate", date);
  FwXmlComponents lines;
  if (pkg.getVersion() >= kPackageZr4From) {
    Vt_FW_INFO_K8YXX_EX info;
    memset(&info, 0, sizeof info);
    info.version = 6;
    if (vtdm::mbi::getK8YXXFwInfo(pkg, &info, kFwVersionXmlNicZr4) == 0) ToXmlZr4(&info, lines);
  } else {
    Vt_FW_INFO_K8V47 info;
    memset(&info, 0, sizeof info);
    info.version = 11;
    if (vtdm::mbi::getK8V47FwInfo(pkg, &info, kFwVersionXmlNicMorvik) == 0) ToXmlZr3(&info, lines);
  }
  xml.Lines(lines);
  return Write(xml, xmlFile);
}

int FWUPG_ExportToXml_Cmd(ClientData, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
  if (objc < 2) {
    internal_error_handler(kFwUsage);
    return TCL_ERROR;
  }
  const char* out = Tcl_GetString(objv[1]);
  if (strcmp(out, "?") == 0 || strcasecmp(out, "help") == 0) return TCL_OK;
  if (out[0] == '\0') {
    internal_error_handler(kFwUsage);
    Kzx2Helper::Output(0, "Error occured while creating %s\n", out);
    return TCL_ERROR;
  }
  const uint32_t status = objc > 2 ? ExportToXml(kTitle, out, Tcl_GetString(objv[2])) : ExportToXml(kTitle, out);
  if (status == 0) {
    Kzx2Helper::Output(0, "%s is successfully created\n", out);
    return TCL_OK;
  }
  if (g_uUpgRetCode == 0) internal_error_handler(status);
  Kzx2Helper::Output(0, "Error occured while creating %s\n", out);
  return static_cast<int>(status);
}
