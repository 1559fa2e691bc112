// The record of callbacks through which every NVRAM engine reaches the
// selected adapter, the current record of the running engine call, and the
// option records that cross the engine facade.
//
// The front end builds the record for one command from its Tcl interpreter
// (nvm_interface_internal, FwUpgInterp.h); the facade (FwUpgZv2.h) makes its
// by-value copy the current record for the span of each engine call with an
// IZv2NvmMgr guard, so that engine code without a record parameter fetches
// it with nvm_interface. The engines never reach a device any other way.
// One engine call at a time: the current record is process-wide.
#ifndef VTDM_FWUPG_NVM_INTERFACE_H
#define VTDM_FWUPG_NVM_INTERFACE_H

#include <tcl.h>

#include <cstdint>

typedef uint8_t u8_t;
typedef uint32_t u32_t;
typedef uint32_t U32;
typedef uint64_t U64;
// 0 success, otherwise a firmware status code of the front end.
typedef uint32_t toe_status_t;

// One NVRAM configuration option of the Morvik and Zr4 engines.
typedef struct FWUPG_CFG_DATA_T {
  uint64_t option_flag;
  uint64_t param_value;
  uint32_t mac_addr[2];
  uint32_t param_index;
  const char* pStr;
} FWUPG_CFG_DATA_T;
typedef FWUPG_CFG_DATA_T _FWUPG_CFG_DATA;

// An extended option request of the Zr4 engine.
typedef struct _FWUPG_CFG_DATA_EX_T {
  uint8_t op_code;
  uint8_t op_level;
  uint16_t option_num;
  uint64_t param_value[16];
} _FWUPG_CFG_DATA_EX_T;
typedef _FWUPG_CFG_DATA_EX_T FWUPG_CFG_DATA_EX_T;

typedef int (*ENV_GET_INT)(Tcl_Interp*, char* name, u32_t* value);
typedef void (*TOE_FLUSH)(void);
typedef int (*TOE_GETCH)(void);
typedef void (*TCL_SETINTOBJDISPTYPE)(Tcl_Obj*, int);
typedef toe_status_t (*TD_READ_NV_MEM32)(u32_t dev, u32_t addr, u32_t* value, bool bSwapBytes);
typedef toe_status_t (*TD_WRITE_NV_MEM32)(u32_t dev, u32_t addr, u32_t value, bool bSwapBytes);
typedef toe_status_t (*TD_READ_NV_MEM_BLK)(u32_t dev, u32_t start_addr, u32_t nbytes, u32_t* array, bool bSwapBytes);
typedef toe_status_t (*TD_WRITE_NV_MEM_BLK)(u32_t dev, u32_t start_addr, u32_t nbytes, u32_t* array, bool bSwapBytes);
typedef toe_status_t (*TD_READ_REG32)(u32_t dev, u32_t addr, u32_t* value);
typedef toe_status_t (*TD_WRITE_REG32)(u32_t dev, u32_t addr, u32_t value);
typedef int (*TM_EXEC_CMD)(Tcl_Interp*, u8_t* cmd, u8_t all_device);
typedef void (*COLLECT_DEV_INFO)(u32_t dev, u8_t);
typedef void (*DISP_DEV_TITLE)(void);
typedef void (*DISP_DEV_INFO)(int);
typedef void (*ERROR_HANDLER)(U32 code);
typedef toe_status_t (*TD_READ_NVM_CFG)(u32_t dev, FWUPG_CFG_DATA_T* items, U32 count);
typedef toe_status_t (*TD_WRITE_NVM_CFG)(u32_t dev, FWUPG_CFG_DATA_T* items, U32 count);

typedef struct _NVM_INTERFACE_ {
  Tcl_Interp* m_tcl_interp;
  ENV_GET_INT m_env_get_int;
  TOE_FLUSH m_toe_flush;
  TOE_GETCH m_toe_getch;
  TCL_SETINTOBJDISPTYPE m_Tcl_SetIntObjDispType;
  TD_READ_NV_MEM32 m_td_read_nv_mem32;
  TD_WRITE_NV_MEM32 m_td_write_nv_mem32;
  TD_READ_NV_MEM_BLK m_td_read_nv_mem_blk;
  TD_WRITE_NV_MEM_BLK m_td_write_nv_mem_blk;
  TD_READ_REG32 m_td_read_reg32;
  TD_WRITE_REG32 m_td_write_reg32;
  TM_EXEC_CMD m_tm_exec_cmd;
  COLLECT_DEV_INFO m_collect_dev_info;
  DISP_DEV_TITLE m_disp_dev_title;
  DISP_DEV_INFO m_disp_dev_info;
  ERROR_HANDLER m_error_handler;
  u32_t m_current_dev_index;
  u32_t m_chip_rev_id;
  ClientData m_client_data;
  TD_READ_NVM_CFG m_td_read_nvm_cfg;
  TD_WRITE_NVM_CFG m_td_write_nvm_cfg;
} _NVM_INTERFACE_;

// The current record; null outside an engine call.
extern _NVM_INTERFACE_* gpIZv2Nvm;

// Makes a record current for its scope and puts the previous one back.
class IZv2NvmMgr {
 public:
  explicit IZv2NvmMgr(_NVM_INTERFACE_* nvm) : mPrev(gpIZv2Nvm) { gpIZv2Nvm = nvm; }
  ~IZv2NvmMgr() { gpIZv2Nvm = mPrev; }
  IZv2NvmMgr(const IZv2NvmMgr&) = delete;
  IZv2NvmMgr& operator=(const IZv2NvmMgr&) = delete;

 private:
  _NVM_INTERFACE_* mPrev;
};

// A copy of the current record (valid only inside an engine call; outside
// one, a zero-filled record). The interpreter is not used.
_NVM_INTERFACE_ nvm_interface(Tcl_Interp* interp);

// Host and NVRAM word order are the same on this little-endian host: the
// words are left as they are.
void swap_buffer_if_big_endian_host(u32_t* words, u32_t count);

#endif
