// Device-access status codes: the unsigned 32-bit result of every device-access
// entry point and of the core, link and chip-support routines. 0 is success.
//
// The code space mirrors, number for number, the management-API status space;
// codes not listed here are not used (227, which has no name, is answered by the
// firmware-information entry points for a NIC whose boot code lives in
// one-time-programmable memory). The list is data: one line per code.
#ifndef VTDM_CORE_VTMAPI_STATUS_H
#define VTDM_CORE_VTMAPI_STATUS_H

#include <cstdint>

typedef uint32_t VTMAPI_STATUS;

#define VTMAPI_STATUS_LIST(X)                 \
  X(0, VTMAPI_OK)                             \
  X(1, VTMAPI_MEMALLOC)                       \
  X(2, VTMAPI_READCONFIG)                     \
  X(3, VTMAPI_BUFSHORT)                       \
  X(4, VTMAPI_INVALID_HANDLE)                 \
  X(5, VTMAPI_INVALID_PARAMETER)              \
  X(6, VTMAPI_UNSUPPORT_PLATFORM)             \
  X(7, VTMAPI_INVALID_DATA_FROM_DRIVER)       \
  X(8, VTMAPI_INTERNAL_DATA_ERROR)            \
  X(9, VTMAPI_INIT_COM_FAILED)                \
  X(10, VTMAPI_TEAM_NOT_ENOUGH_NIC)           \
  X(11, VTMAPI_INVALID_PHY_NIC_HANDLE)        \
  X(12, VTMAPI_INVALID_TEAM_NAME)             \
  X(13, VTMAPI_INVALID_TEAM_MEMBER)           \
  X(14, VTMAPI_INVALID_VLAN_MEMBER)           \
  X(15, VTMAPI_DRIVER_NOT_INSTALLED)          \
  X(16, VTMAPI_CONFIGURE_REG_FAILED)          \
  X(17, VTMAPI_REBOOT_BEFORE_ADD)             \
  X(18, VTMAPI_LOAD_LIBRARY_FAILED)           \
  X(19, VTMAPI_CONFIGURE_SYS_FAILED)          \
  X(20, VTMAPI_DRIVER_NOT_LOADED)             \
  X(21, VTMAPI_SYSTEM_CALL_FAILED)            \
  X(22, VTMAPI_BINDING_FAILED)                \
  X(23, VTMAPI_SERVICE_EXIST)                 \
  X(24, VTMAPI_SERVICE_MARK_DELETE)           \
  X(25, VTMAPI_CREATE_SERVICE_FAILED)         \
  X(26, VTMAPI_DELETE_SERVICE_FAILED)         \
  X(27, VTMAPI_REMOVE_ROUTE_FAILED)           \
  X(28, VTMAPI_DRIVER_COMMUNICATE_ERROR)      \
  X(29, VTMAPI_DEV_IN_DIAG)                   \
  X(30, VTMAPI_INVALID_TEAM_ID)               \
  X(31, VTMAPI_UPDATE_CONFIG_FAILED)          \
  X(32, VTMAPI_WRONG_DRIVER_VERSION)          \
  X(33, VTMAPI_NO_MAC_ADDR)                   \
  X(34, VTMAPI_NO_VIRTUAL_ADAPTER)            \
  X(35, VTMAPI_NO_WRITE_ACCESS_RIGHT)         \
  X(36, VTMAPI_NOT_SUPPORTED_NIC)             \
  X(37, VTMAPI_STANDBY_NOT_SUPPORTED)         \
  X(38, VTMAPI_CAN_NOT_LOCK_NETCFG)           \
  X(39, VTMAPI_VTMAPI_NOT_INITIALIZED)        \
  X(40, VTMAPI_EVENT_FEATURE_INI_FAILED)      \
  X(41, VTMAPI_DUPLICATE_TEAM_NAME)           \
  X(42, VTMAPI_DUPLICATE_PHY_NIC)             \
  X(43, VTMAPI_NO_VLAN_NAME)                  \
  X(44, VTMAPI_DUPLICATE_VLAN_NAME)           \
  X(45, VTMAPI_DUPLICATE_VLAN_ID)             \
  X(46, VTMAPI_INVALID_VLAN_ID)               \
  X(47, VTMAPI_TOO_MANY_TAGGED_VLANS)         \
  X(48, VTMAPI_TOO_MANY_PHY_NICS)             \
  X(49, VTMAPI_TOO_MANY_VIR_NICS)             \
  X(50, VTMAPI_DUPLICATE_TEAM_ID)             \
  X(51, VTMAPI_NIC_NOT_FOUND)                 \
  X(52, VTMAPI_NIC_NOT_IN_TEAM)               \
  X(53, VTMAPI_SCM_LOCKED)                    \
  X(54, VTMAPI_UNSUPPORTED_VERSION)           \
  X(55, VTMAPI_UNSUPPORTED_IOCTL)             \
  X(56, VTMAPI_ASF_NOT_CAPABLE)               \
  X(57, VTMAPI_ASF_NOT_CONFIGURED)            \
  X(58, VTMAPI_EEPROM_CORRUPTED)              \
  X(59, VTMAPI_READ_EEPROM_FAILED)            \
  X(60, VTMAPI_ASF_TABLE_CORRUPTED)           \
  X(61, VTMAPI_SUSPEND_DRIVER_FAILED)         \
  X(62, VTMAPI_WRITE_ASF_TABLE_FAILED)        \
  X(63, VTMAPI_LOCK_NIC_FAILED)               \
  X(64, VTMAPI_DRIVER_NOT_SUSPENDED)          \
  X(65, VTMAPI_REGISTER_TEST_FAILED)          \
  X(66, VTMAPI_MII_REGISTER_TEST_FAILED)      \
  X(67, VTMAPI_MEMORY_TEST_FAILED)            \
  X(68, VTMAPI_TEST_INTERRUPT_FAILED)         \
  X(69, VTMAPI_CPU_TEST_FAILED)               \
  X(70, VTMAPI_UNABLE_TO_RESET_RX_CPU)        \
  X(71, VTMAPI_UNABLE_TO_RESET_TX_CPU)        \
  X(72, VTMAPI_RX_CPU_TEST_FAILED)            \
  X(73, VTMAPI_TX_CPU_TEST_FAILED)            \
  X(74, VTMAPI_RESUME_DRIVER_FAILED)          \
  X(75, VTMAPI_UNABLE_TO_GET_SERVICE_NAME)    \
  X(76, VTMAPI_UNABLE_TO_LOAD_INTERMEDIATE_DRIVER) \
  X(77, VTMAPI_UNABLE_TO_SET_PACKET_FILTER)   \
  X(78, VTMAPI_LOOPBACK_TEST_FAILED)          \
  X(79, VTMAPI_NO_DIAG_ACCESS_RIGHT)          \
  X(80, VTMAPI_WRITE_EEPROM_FAILED)           \
  X(81, VTMAPI_ASF_TEST_RESET_FAILED)         \
  X(82, VTMAPI_ASF_TEST_RX_EVENT_FAILED)      \
  X(83, VTMAPI_ASF_TEST_TX_EVENT_FAILED)      \
  X(84, VTMAPI_ASF_TEST_POLL_TIMER_FAILED)    \
  X(85, VTMAPI_ASF_TEST_ATTN_LOC_FAILED)      \
  X(86, VTMAPI_ASF_TEST_HB_TIMER_FAILED)      \
  X(87, VTMAPI_ASF_TEST_PL_TIMER_FAILED)      \
  X(88, VTMAPI_ASF_TEST_RT_TIMER_FAILED)      \
  X(89, VTMAPI_ASF_TEST_WD_TIMER_FAILED)      \
  X(90, VTMAPI_ASF_TEST_NO_STAMP)             \
  X(91, VTMAPI_NO_WRITE_EEPROM_PRIV)          \
  X(92, VTMAPI_FW_NOT_LOADED)                 \
  X(93, VTMAPI_NO_READ_EEPROM_PRIV)           \
  X(94, VTMAPI_NO_SYSTEM_UUID)                \
  X(95, VTMAPI_NO_ASF_TABLES)                 \
  X(96, VTMAPI_UNSUPPORTED_FW_VERSION)        \
  X(97, VTMAPI_INVALID_OFFSET_OR_LEN)         \
  X(98, VTMAPI_READ_REGISTER_FAILED)          \
  X(99, VTMAPI_WRITE_REGISTER_FAILED)         \
  X(100, VTMAPI_NO_READ_NIC_MEM_PRIV)         \
  X(101, VTMAPI_READ_NIC_MEM_FAILED)          \
  X(102, VTMAPI_NO_WRITE_NIC_MEM_PRIV)        \
  X(103, VTMAPI_WRITE_NIC_MEM_FAILED)         \
  X(104, VTMAPI_CREATELOCK_FAILED)            \
  X(105, VTMAPI_READ_PCI_CONFIG_FAILED)       \
  X(106, VTMAPI_FILE_OPEN_FAILED)             \
  X(107, VTMAPI_MEM_MAP_FAILED)               \
  X(108, VTMAPI_NO_IP_INFO)                   \
  X(109, VTMAPI_NETTEST_INI_FAILED)           \
  X(110, VTMAPI_NETTEST_CFG_FAILED)           \
  X(111, VTMAPI_NETTEST_ADAPT_NOIP)           \
  X(112, VTMAPI_NETTEST_ADAPT_BIND)           \
  X(113, VTMAPI_NETTEST_INVALID_DEST)         \
  X(114, VTMAPI_NETTEST_SEND_FAILED)          \
  X(115, VTMAPI_NETTEST_RECV_FAILED)          \
  X(116, VTMAPI_NETTEST_TEST_FAILED)          \
  X(117, VTMAPI_INVALID_TEAMTYPE_CHANGE)      \
  X(118, VTMAPI_INVALID_TTCFG_PHY)            \
  X(119, VTMAPI_UNSUPPORTED_TT_OS)            \
  X(120, VTMAPI_NO_TT_IN_Sorbe)               \
  X(121, VTMAPI_NOT_TT_NIC)                   \
  X(122, VTMAPI_CONFIG_TT_FAILED)             \
  X(123, VTMAPI_INVALID_TEAMTYPE)             \
  X(124, VTMAPI_NON_TT_DRIVER)                \
  X(125, VTMAPI_PHY_OFF)                      \
  X(126, VTMAPI_LOOPBACK_TEST_NOLINK)         \
  X(127, VTMAPI_OBSOLETE_API)                 \
  X(128, VTMAPI_FILE_NOT_FOUND)               \
  X(129, VTMAPI_OS_ACCESS_DENIED)             \
  X(130, VTMAPI_CONNECT_SCM_FAILED)           \
  X(131, VTMAPI_NOT_SUPPORTED_DRV)            \
  X(200, VTMAPI_FEATURE_NOT_AVAILABLE)        \
  X(201, VTMAPI_REBOOT_REQUIRED)              \
  X(202, VTMAPI_RESTART_DEVICE_FAILED)        \
  X(203, VTMAPI_CREATE_DEVICE_FAILED)         \
  X(204, VTMAPI_FIND_DEVICE_FAILED)           \
  X(205, VTMAPI_LED_TEST_FAILED)              \
  X(211, VTMAPI_CON_EXCEED_HW_MAX)            \
  X(213, VTMAPI_RES_EXCEED_HW_MAX)            \
  X(215, VTMAPI_UNSUPPORTED_ADDR_TYPE)        \
  X(216, VTMAPI_DUPLICATE_ADDR)               \
  X(217, VTMAPI_PROBE_UNSUPPORTED)            \
  X(218, VTMAPI_NO_TARGET_IP)                 \
  X(219, VTMAPI_NO_PHY_PROBE_IP)              \
  X(220, VTMAPI_CABDIAG_FAIL)                 \
  X(221, VTMAPI_CREATE_THREAD_FAILED)         \
  X(222, VTMAPI_DOING_DIAGNOSTICS)            \
  X(223, VTMAPI_NO_DIAGNOSTICS)               \
  X(224, VTMAPI_CAN_NOT_STOP_DIAG)            \
  X(228, VTMAPI_NVRAM_PROGRAM_FAILED)         \
  X(231, VTMAPI_INVALID_TEAM_TYPE_W_ISCSI)    \
  X(232, VTMAPI_APEEVT_TIMEOUT)               \
  X(233, VTMAPI_APEEVT_MSG_TOO_LONG)          \
  X(234, VTMAPI_NOT_ENOUGH_DATA)              \
  X(235, VTMAPI_DATA_NOT_FOUND)               \
  X(236, VTMAPI_MGMT_FW_UNAVAILABLE)          \
  X(237, VTMAPI_APE_NOT_STOP)                 \
  X(238, VTMAPI_DIR_FOUND)                    \
  X(239, VTMAPI_DIR_FULL)                     \
  X(240, VTMAPI_INVALID_NVRAM_SIZE)           \
  X(241, VTMAPI_NVRAM_FULL)                   \
  X(242, VTMAPI_CONNECT_WMI_FAILED)           \
  X(243, VTMAPI_GET_WMI_OBJECT_FAILED)        \
  X(244, VTMAPI_GET_PROPERTY_FAILED)          \
  X(246, VTMAPI_TOO_MANY_TEAMS)               \
  X(247, VTMAPI_NO_NVMDIR_FOUND)              \
  X(248, VTMAPI_UNSUPPORTED_FW)               \
  X(250, VTMAPI_NO_DIR)                       \
  X(251, VTMAPI_BOOT_DEV)                     \
  X(252, VTMAPI_INVALID_TEAM_TYPE_W_FCOE)     \
  X(253, VTMAPI_LOW_SYSTEM_RESOURCES)         \
  X(254, VTMAPI_ISCSI_BOOT_DEV)               \
  X(255, VTMAPI_DEVICE_IS_NOT_UP)             \
  X(256, VTMAPI_PORT_RESET_REQUIRED)          \
  X(257, VTMAPI_NO_DRVR_NVRAM_ACCESS)

#define VTMAPI_STATUS_CONSTANT(code, name) constexpr VTMAPI_STATUS name = code;
VTMAPI_STATUS_LIST(VTMAPI_STATUS_CONSTANT)
#undef VTMAPI_STATUS_CONSTANT

// The name of a code ("VTMAPI_LOCK_NIC_FAILED"), or null for a code outside the list.
const char* VtmapiStatusName(VTMAPI_STATUS code);

#endif
