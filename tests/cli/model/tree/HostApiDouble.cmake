# The host API double (HostApiDouble.cpp) linked into a test program: the
# program's calls of the wrapped host API members reach the double, which
# goes on to the real members.
function(vtdm_host_api_double target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/cli/model/tree/HostApiDouble.cpp)
  target_link_options(${target} PRIVATE
    -Wl,--wrap=_Z21GAM_SetAdvancedParamsjjPP24VtDM_ADVANCED_PARAM_INFOhh -Wl,--wrap=_Z11GAM_Refreshjj
    -Wl,--wrap=_Z18GAM_RefreshChangedjj
    -Wl,--wrap=_Z27GAM_GetResourceConfigParamsjP26GAM_RESOURCE_CONFIG_PARAMS
    -Wl,--wrap=_Z27GAM_SetResourceConfigParamsjP26GAM_RESOURCE_CONFIG_PARAMSh
    -Wl,--wrap=_Z26GAM_GetISCSIGeneralCfgInfojP30VtDM_ISCSI_GENERAL_CFG_EX_INFOPj
    -Wl,--wrap=_Z13GAM_GetNivCfgjP12VtDM_NIV_CFG -Wl,--wrap=_Z13GAM_SetNivCfgjP12VtDM_NIV_CFG -Wl,--wrap=_Z10GAM_SetTOEjhh
    -Wl,--wrap=_Z29GAM_GetPhyAdapterInfoByHandlejP17VtDM_AdapterEntry
    -Wl,--wrap=_Z27GAM_GetPhyPortInfosByHandlejP13VtDM_PORTINFO
    -Wl,--wrap=_Z23GAM_GetLinkStatusExInfojP24VtDM_LINK_STATUS_EX_INFO
    -Wl,--wrap=_Z14GAM_GetVPDInfojPjPP13VtDM_VPD_INFO
    -Wl,--wrap=_Z17GAM_GetNicPartCfgjP17VtDM_NIC_PART_CFG
    -Wl,--wrap=_Z28GAM_GetFunctionInfosByHandlejP20VtDM_FUNCTION_R_INFO)
endfunction()
