// TmUtility: the object model's class of static helpers without state.
//
// The map of device-access codes to ErrorStatus; the unique id of a PCI
// function; readers of sysfs attributes and "key = value" files; small
// file-system tests; the program runner every external tool of the object
// model goes through; SCSI device lookups and the SCSI tools' readers; text
// parsers for tool output; and the operating-system facts that locate the
// iSCSI tools' files.
//
// Every absolute path handed to these helpers is a path of the platform
// ("/sys/...", "/etc/iscsi/..."): the helpers resolve it under the system
// root themselves (vtdm::RootPath), so callers pass the plain path.
// Unless said otherwise a bool result is true on success.
#ifndef VTDM_OBJIMP_TMUTILITY_H
#define VTDM_OBJIMP_TMUTILITY_H

#include "ErrorStatus.h"
#include "TmUtilityTypes.h"
#include "TslyString.h"

#include <cstddef>
#include <list>
#include <string>
#include <vector>

struct dirent;
struct Vt_ADAPTER_INFO_EX;
struct Vt_IP_ADDRESS;
struct Vt_IP_UNICAST_ADDRESS;
struct LUN_R_INFO;

// A filter that stands in for one stage of a shell pipeline after the
// program: the program's output runs through the filters in order.
struct SHELL_FILTER {
  enum Kind : int {
    kGrep,        // keep the lines that contain `text`
    kGrepNoCase,  // the same, ignoring case (grep -i)
    kCut,         // keep the `fields` (1-based) of each line split at `delimiter`
    kCountLines,  // the number of lines (wc -l)
  };
  Kind kind;
  TslyString text;
  char delimiter;
  std::vector<int> fields;
};

// One external command: the program and its arguments, one word each (never
// read by a shell), the filters after it, and whether its standard error
// joins the output (otherwise it is discarded).
struct SHELL_COMMAND {
  std::vector<std::string> argv;
  std::vector<SHELL_FILTER> filters;
  bool mergeStderr = false;
  // The answer cannot change within one discovery or refresh (a LUN's
  // inquiry, capacity, volumes): the program is asked once per operation.
  bool answerKept = false;
  // The program only reads (a query): its run changes no device, so what the
  // library keeps of the devices stays good (a kept answer is one as well).
  bool readsOnly = false;
  // With answerKept: the kept answer lapses as soon as a device may have
  // changed (a login or logout makes or ends a session).
  bool untilChange = false;

  SHELL_COMMAND& Grep(const char* text, bool noCase = true);
  SHELL_COMMAND& Cut(char delimiter, std::vector<int> fields);
  SHELL_COMMAND& CountLines();
  // The command as a shell line, for logs (words with special characters quoted).
  TslyString Text() const;
};

namespace vtdm {
struct RunResult;
struct RunOptions;
}  // namespace vtdm

// How the object model's programs are started (tests put in their own runner;
// null puts back the platform's).
typedef bool (*TmRunProgramFn)(std::vector<std::string> const& argv, vtdm::RunResult& result,
                               vtdm::RunOptions const& options);
TmRunProgramFn SetTmUtilityRunProgram(TmRunProgramFn run);

class TmUtility {
 public:
  // ---- Status codes --------------------------------------------------------
  // The one map from device-access codes to ErrorStatus.
  static ErrorStatus GetErrorStatusCode(U32 code);

  // ---- Identities ----------------------------------------------------------
  // "bus:device:function:ifname" of the PCI function with the NIC handle.
  static ErrorStatus GetUniqueID(U32 uHdl, TslyString& uId);
  static ErrorStatus GetUniqueID(Vt_ADAPTER_INFO_EX const& adaptEx, TslyString& uId);
  // No driver date is available on this platform: always false, outputs unchanged.
  static bool GetDriverDate(char const* strDriverFileName, U16& month, U16& day, U16& year);
  static bool GetDriverDate(char const* strDriverFileName, TslyString& strDate);
  // Modified EUI-64 link-local address text of a 6-byte MAC address.
  static void GetIPv6LinkLocalAddress(U8* mac_addr, TslyString& IPv6_LinkAddr);
  // Whether the user is "root" or a member of the group "root".
  static bool IsUserInRootGroup(char* usrName);

  // ---- Text lines and files ------------------------------------------------
  // Next line of the text at *inputStr (cut in place), copied to outputStr;
  // null at the end. GetOneLine uses the process-wide tokenizer: one caller at a time.
  static char* GetOneLine(char** inputStr, char* outputStr);
  // The same, keeping the line-break characters after the line's first one.
  static char* GetLine(char** inputStr, char* outputStr);
  // 1 found, 0 not found, -1 null argument, -2 file not opened.
  static int read_key_value(char const* szFile, char const* key, char* returnedBuf, size_t len, char delimiter);
  // First line of pDir/pFile without trailing white space.
  static bool readLine(char const* pDir, char const* pFile, char* pBuf, size_t len);
  static bool read_u32(TslyString const& dirPath, char const* pFile, char* pBuf, size_t bufLen, U32& pVal);
  static bool read_u32(TslyString const& dirPath, char const* pFile, U32& pVal);
  static bool read_u64(TslyString const& dirPath, char const* pFile, U64& pVal);
  static bool readWWN(TslyString const& dirPath, char const* pFile, HBA_WWN& pWWN);
  static bool getHexToInt(U8* pHexStr, U32& pVal);
  static bool getMacAddress(char const* pHexStr, U8* pMacAddr);
  static void copy_u64(HBA_WWN& pWWN, U64 src);
  static void copy_6Bytes(U8* pDest, U64 src);
  static bool readSymLink(char const* pPath, char* pBuf, size_t bufLen);
  static double round(double val);
  static bool is_path_dir(TslyString const& path);
  // A SCSI address "h:c:t:l".
  static bool parseColonStr(char* colonStr, HCTL_INFO* hctl);
  // Directory-scan filter: 0 for "." and "..", else not 0.
  static int filter_name_list(dirent const* entryp);
  static bool IsPathFileExists(char const* pDir, char const* pFile);
  static DistroType getDistroType();
  // List a directory into the log; true when it cannot be read.
  static bool CheckiSCSIDirNodes();
  static bool CheckNetworkScriptsDir();
  static bool CheckiSCSIDiriFaces();

  // ---- External programs and directories -----------------------------------
  // Runs a command line of one program, optionally followed by "| grep [-i] TEXT",
  // "| cut -dC -fLIST" and "| wc -l" stages, which run in the program; words are
  // split at blanks (quotes group words) and never read by a shell. "2>&1"
  // merges standard error into the output; otherwise it is discarded (the text
  // is changed to say so). The output (up to bufLen - 1 bytes) lands in pBuf,
  // which is zeroed first. True when the last stage succeeded.
  static bool ExecShellCmd(TslyString& shellCmdStr, char* pBuf, U32 bufLen, bool shouldRead);
  // The same for a command given as an argument vector.
  static bool ExecShellCmd(SHELL_COMMAND const& cmd, char* pBuf, U32 bufLen, bool shouldRead);
  // Mount point of sysfs (from /proc/mounts).
  static bool Find_Sysfs_RootDir(TslyString& sysfsRootDir);
  // Names of the entries of pPath of type dirType (0x4000 directory, 0x8000
  // regular file, or the entry's own type byte 4 or 8); 0, an errno value or -1.
  static int EnumerateDirectories(const char* pPath, U16 dirType, std::list<TslyString>& dirList);
  static int EnumerateDirectories(const char* pPath, const char* pPattern, U16 dirType,
                                  std::list<TslyString>& dirList);

  // ---- Device nodes and SCSI addresses -------------------------------------
  static bool Get_SG_Device(const char* dir_name, DIR_INFO& curdir_info);
  static bool Get_Non_SG_Devices(const char* dir_name, DIR_INFO& curdir_info);
  static bool Get_First_Directory(const char* dir_name, DIR_INFO& first_dir);
  static bool Process_hctl_Entry(const TslyString& dir, int& major, int& minor, bool bSGDevice);
  static int Enumerate_Device_Nodes(std::list<DEV_DIR_INFO>& devDirList);
  static bool GetDeviceName(const HCTL_INFO& inhctl, TslyString& deviceName, bool bSGDevice);
  // 0 or 1; szDir is changed to the matched remote-port directory.
  static U32 GetHctlList(TslyString& szDir, TslyString& pattern, std::list<HCTL_INFO>& hctlList);

  // ---- SCSI tools (0 success, 1 failure) -----------------------------------
  static U32 GetReadCapacity(const TslyString& device, U64& capacity);
  static U32 GetDeviceType(const TslyString& device, SCSI_DEVICE_TYPE& DeviceType);
  static U32 GetProductRevision(const TslyString& device, TslyString& productRevision);
  static U32 GetProductID(const TslyString& device, TslyString& productID);
  static U32 GetVendorID(const TslyString& device, TslyString& vendorID);
  // The four answers above from one sg_inq run, each read by its own rule;
  // 0, or 1 at the first that cannot be read (the text, when any, in that field).
  static U32 GetInquiryData(const TslyString& device, TslyString& vendorID, TslyString& productID,
                            TslyString& productRevision, SCSI_DEVICE_TYPE& DeviceType);
  static U32 PrepareVolumeList(const char* dev_name, LUN_R_INFO* lun_info);
  static U32 GetLuns(const TslyString& device, std::list<U64>& lunList);
  static bool ReadPortInfo(std::list<TslyString> portDirList, TslyString parent, std::list<HBA_wwn>& wwpnList);

  // ---- Text parsers --------------------------------------------------------
  // An iSCSI node name as a command may take it: "iqn." with its year-month
  // date and naming authority, "eui." with 16 hexadecimal digits, or "naa."
  // with 16 or 32; at most 223 characters of letters, digits and . - :
  static bool IsIscsiNodeName(const char* name);
  // An open-iscsi iface name: letters, digits and . _ : - only, not starting
  // with - or . (no path, no option), at most 64 characters.
  static bool IsIfaceName(const char* name);
  // On success str is replaced by the text after the last (first) delimiter.
  static bool ReverseFindStr(TslyString& str, const char* delimiter);
  static bool ReverseFindStr(TslyString& str, char delimiter);
  static bool FindStr(TslyString& str, char delimiter);
  // The first line of text that contains key, ignoring case (what "grep -i" keeps first).
  static bool FindLineNoCase(const char* text, const char* key, TslyString& line);
  // "address,port[,group]".
  static bool GetPortalIPAndPort(TslyString& portalStr, TslyString& portalIPAddr, U16& TCPPPort);
  // Link speed in Mbit/s from a sysfs-like "10 Gbit/s" line.
  static bool GetSpeed(const TslyString& dirPath, const char* pFile, U64& speed);
  static TslyString Ipv6ToStr(U8* pIpv6Addr);
  static TslyString GetIPv6Address(const Vt_IP_ADDRESS& addr);
  static TslyString GetIPv6Address(const Vt_IP_UNICAST_ADDRESS& addr);

  // ---- Key files -----------------------------------------------------------
  // 0 the key line was written, 6 not found and not appended, 1 read/write failure.
  static U32 write_key_value(const TslyString& szFile, KEY_PAIR_INFO& keyPair, char delimiter, bool isSpace,
                             bool doAppend);
  static U32 insert_key_value(const char* szFile, const char* szSection, KEY_PAIR_INFO& keyPair);
  static bool change_directory_if_dir(const char* dirPath, const char* subdirectory);

  // ---- OS facts ------------------------------------------------------------
  static void getOSInfo(OS_INFO& info);
  static void getISCIDistroProperties(DistroType distroType, ISCSI_PLATFORM_INFO& info);
};

// Whether the file exists.
bool FileExists(char const* filename);
// The whole file (at most 2,000,000 bytes, up to its first NUL byte).
bool ReadFileToBuf(TslyString& sData, const char* fileName);
// Value of the first line whose key (split at any of delims) equals key ignoring case.
bool ReadKeyValue(TslyString szFile, TslyString key, TslyString& returnedBuf, TslyString delims,
                  bool bRemoveQuotes);

#endif
