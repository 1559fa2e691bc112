// Key tables of the persisted files: the restore order of the advanced
// parameters and the keys of the DCBX file with the words they stand for.
#include "PersistFiles.h"

const char* const OptTslyDir = "/opt/Veltrin_Corporation";
const char* const OptTslyVtmapilnxDir = "/opt/Veltrin_Corporation/vtmapilnx";
const char* const AdvParamPersistFile = "advParam";
const char* const DcbxParamPersistFile = "dcbxParam";

const char* const Zr4AdvParamKeyList[14] = {
    "FlowControl",    "SpeedDuplex",     "JumboPacket", "ReceiveBuffer", "TransmitBuffer",
    "WakeUpCapability", "ChecksumOffload", "TcpSegOffload", "RDMAMode",    "RDMACurrMTU",
    "TxVLanOffload",  "RxVLanOffload",   "FECMode",     nullptr};

const char* const Zr3AdvParamKeyList[11] = {
    "FlowControl",      "SpeedDuplex",     "JumboPacket",   "ReceiveBuffer", "TransmitBuffer",
    "WakeUpCapability", "ChecksumOffload", "TcpSegOffload", "TxVLanOffload", "RxVLanOffload",
    nullptr};

const DcbxCfgKey dcbxCfgKeyList[66] = {
    {1, "DcbEnable"},
    {2, "AdminDcbxEnable"},
    {3, "OverwriteSettings"},
    {4, "AdminDcbxVersion"},
    {5, "AdminEtsEnable"},
    {6, "AdminPfcEnable"},
    {7, "AdminTcSupportedTxEnable"},
    {8, "AdminEtsConfigurationTxEnable"},
    {9, "AdminEtsRecommendationTxEnable"},
    {10, "AdminPfcTxEnable"},
    {11, "AdminApplicationPriorityTxEnable"},
    {12, "AdminEtsWilling"},
    {13, "AdminEtxRecoValid"},
    {14, "AdminPfcWilling"},
    {15, "AppPriorityWilling"},
    {16, "AdminConfigurationBwPercentage0"},
    {17, "AdminConfigurationBwPercentage1"},
    {18, "AdminConfigurationBwPercentage2"},
    {19, "AdminConfigurationBwPercentage3"},
    {20, "AdminConfigurationBwPercentage4"},
    {21, "AdminConfigurationBwPercentage5"},
    {22, "AdminConfigurationBwPercentage6"},
    {23, "AdminConfigurationBwPercentage7"},
    {24, "AdminConfigurationEtsPg0"},
    {25, "AdminConfigurationEtsPg1"},
    {26, "AdminConfigurationEtsPg2"},
    {27, "AdminConfigurationEtsPg3"},
    {28, "AdminConfigurationEtsPg4"},
    {29, "AdminConfigurationEtsPg5"},
    {30, "AdminConfigurationEtsPg6"},
    {31, "AdminConfigurationEtsPg7"},
    {32, "AdminRecommendationBwPercentage0"},
    {33, "AdminRecommendationBwPercentage1"},
    {34, "AdminRecommendationBwPercentage2"},
    {35, "AdminRecommendationBwPercentage3"},
    {36, "AdminRecommendationBwPercentage4"},
    {37, "AdminRecommendationBwPercentage5"},
    {38, "AdminRecommendationBwPercentage6"},
    {39, "AdminRecommendationBwPercentage7"},
    {40, "AdminRecommendationEtsPg0"},
    {41, "AdminRecommendationEtsPg1"},
    {42, "AdminRecommendationEtsPg2"},
    {43, "AdminRecommendationEtsPg3"},
    {44, "AdminRecommendationEtsPg4"},
    {45, "AdminRecommendationEtsPg5"},
    {46, "AdminRecommendationEtsPg6"},
    {47, "AdminRecommendationEtsPg7"},
    {48, "AdminPfcBitmap"},
    {49, "AdminPriorityAppTable0Valid"},
    {50, "AdminPriorityAppTable0Priority"},
    {51, "AdminPriorityAppTable0TrafficType"},
    {52, "AdminPriorityAppTable0AppId"},
    {53, "AdminPriorityAppTable1Valid"},
    {54, "AdminPriorityAppTable1Priority"},
    {55, "AdminPriorityAppTable1TrafficType"},
    {56, "AdminPriorityAppTable1AppId"},
    {57, "AdminPriorityAppTable2Valid"},
    {58, "AdminPriorityAppTable2Priority"},
    {59, "AdminPriorityAppTable2TrafficType"},
    {60, "AdminPriorityAppTable2AppId"},
    {61, "AdminPriorityAppTable3Valid"},
    {62, "AdminPriorityAppTable3Priority"},
    {63, "AdminPriorityAppTable3TrafficType"},
    {64, "AdminPriorityAppTable3AppId"},
    {65, "AdminDefaultPriority"},
    {66, nullptr},
};

uint32_t DcbxCfgKeyWord(uint32_t id) {
  constexpr uint32_t kAppEntryWords = sizeof(DCBX_APP_ENTRY) / 4;
  if (id >= 1 && id <= 48) return id - 1;  // scalars, the four 8-word tables, the PFC bitmap
  if (id >= 49 && id <= 64) {
    uint32_t entry = (id - 49) / 4, member = (id - 49) % 4;
    return 48 + entry * kAppEntryWords + member;
  }
  if (id == 65) return 96;  // admin_default_priority
  return 0xFFFFFFFF;
}
