// The DCBX records of a physical port: one application-priority entry, the
// DCBX settings and the local and peer DCBX state, one row a field in record
// order (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, om, oname, wire, model)
// om: the object model's record (DCBX_ADMIN_PRIORITY_APP_TABLE,
//   PHYSICAL_PORT_DCBX_CFG_PARAMS, PHYSICAL_PORT_DCBX_INFO), field oname:
//     O      read from it, and passed to it by the settings' write (a BOOL
//            true exactly when its byte is 1)
//     O_GET  read from it; the write does not pass it
//     NO_OM  not in the object model's record
// wire: the agent's DCBXPriorityAppTable, PhysicalPortDCBXCfg and
//   PhysicalPortDCBXInfo:
//     W      the wire's field of the same name behind its kind's prefix (i for
//            U32, b for BOOL, ac for U8S, none for RECS), both ways
//     W_CLIENT the same field, read by the client; the agent leaves it
//            unfilled, so the peer's entries reach the local road only
//     NO_W   not carried
// model: the command line model's DcbxAppEntry, DcbxConfig and DcbxInfo:
//     M      the field of the same name, widened to the model's width
//     NO_M   not held
//
#ifndef VTDM_DCBX_FIELDS_H
#define VTDM_DCBX_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE
#define VTDM_DCBX_APP_FIELDS(F, a) \
  F(a, U32, _, Valid,       O, valid,        W, M) \
  F(a, U32, _, Priority,    O, priority,     W, M) \
  F(a, U32, _, TrafficType, O, traffic_type, W, M) \
  F(a, U32, _, AppId,       O, app_id,       W, M)

// VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS
#define VTDM_DCBX_CFG_FIELDS(F, a) \
  F(a, U64,  _,                                       Version,                          NO_OM, _,                                    NO_W, NO_M) \
  F(a, RECS, (VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE, 4), AdminPriorityApp,                 O,     admin_priority_app,                   W,    M)    \
  F(a, U8S,  8,                                       AdminConfigurationBwPercentage,   O,     admin_configuration_bw_percentage,    W,    M)    \
  F(a, U8S,  8,                                       AdminConfigurationEtsPg,          O,     admin_configuration_ets_pg,           W,    M)    \
  F(a, U8S,  8,                                       AdminRecommendationBwPercentage,  O,     admin_recommendation_bw_percentage,   W,    M)    \
  F(a, U8S,  8,                                       AdminRecommendationEtsPg,         O,     admin_recommendation_ets_pg,          W,    M)    \
  F(a, U32,  _,                                       AdminDcbxVersion,                 O,     admin_dcbx_version,                   W,    M)    \
  F(a, U32,  _,                                       AdminPfcBitmap,                   O,     admin_pfc_bitmap,                     W,    M)    \
  F(a, U32,  _,                                       AdminDefaultPriority,             O,     admin_default_priority,               W,    M)    \
  F(a, U32,  _,                                       Valid,                            NO_OM, _,                                    W,    NO_M) \
  F(a, U32,  _,                                       DCBCurrentOperStateBitmap,        O_GET, dcb_current_oper_state_bitmap,        W,    NO_M) \
  F(a, U32,  _,                                       DCBRetrieveMethod,                O_GET, dcb_retrieve_method,                  NO_W, NO_M) \
  F(a, U32S, 30,                                      Reserved,                         NO_OM, _,                                    NO_W, NO_M) \
  F(a, BOOL, _,                                       OverwriteSettings,                O,     overwrite_settings,                   W,    M)    \
  F(a, BOOL, _,                                       DcbEnable,                        O,     dcb_enable,                           W,    M)    \
  F(a, BOOL, _,                                       AdminDcbxEnable,                  O,     admin_dcbx_enable,                    W,    M)    \
  F(a, BOOL, _,                                       AdminEtsEnable,                   O,     admin_ets_enable,                     W,    M)    \
  F(a, BOOL, _,                                       AdminEtsConfigurationTxEnable,    O,     admin_ets_configuration_tx_enable,    W,    M)    \
  F(a, BOOL, _,                                       AdminEtsRecommendationTxEnable,   O,     admin_ets_recommendation_tx_enable,   W,    M)    \
  F(a, BOOL, _,                                       AdminEtsWilling,                  O,     admin_ets_willing,                    W,    M)    \
  F(a, BOOL, _,                                       AdminEtsRecoValid,                O,     admin_ets_reco_valid,                 W,    M)    \
  F(a, BOOL, _,                                       AdminPfcEnable,                   O,     admin_pfc_enable,                     W,    M)    \
  F(a, BOOL, _,                                       AdminPfcTxEnable,                 O,     admin_pfc_tx_enable,                  W,    M)    \
  F(a, BOOL, _,                                       AdminPfcWilling,                  O,     admin_pfc_willing,                    W,    M)    \
  F(a, BOOL, _,                                       AdminTcSupportedTxEnable,         O,     admin_tc_supported_tx_enable,         W,    M)    \
  F(a, BOOL, _,                                       AdminApplicationPriorityTxEnable, O,     admin_application_priority_tx_enable, W,    M)    \
  F(a, BOOL, _,                                       AdminAppPriorityWilling,          O,     admin_app_priority_willing,           W,    M)    \
  F(a, U8S,  2,                                       Padding,                          NO_OM, _,                                    NO_W, NO_M)

// VtDM_PHYSICAL_PORT_DCBX_INFO (read only: no O_GET rows)
#define VTDM_DCBX_INFO_FIELDS(F, a) \
  F(a, U64,  _,                                        Version,                          NO_OM, _,                                NO_W, NO_M) \
  F(a, RECS, (VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE, 16), RemotePriorityAppTable,           O,     RemotePriorityAppTable,           W_CLIENT, M)    \
  F(a, RECS, (VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE, 16), LocalPriorityAppTable,            O,     LocalPriorityAppTable,            W,    M)    \
  F(a, U8S,  8,                                        RemoteConfigBwPercentage,         O,     RemoteConfigBwPercentage,         W,    M)    \
  F(a, U8S,  8,                                        RemoteConfigEtsPg,                O,     RemoteConfigEtsPg,                W,    M)    \
  F(a, U8S,  8,                                        RemoteRecommendationBwPercentage, O,     RemoteRecommendationBwPercentage, W,    M)    \
  F(a, U8S,  8,                                        RemoteRecommendationEtsPg,        O,     RemoteRecommendationEtsPg,        W,    M)    \
  F(a, U8S,  8,                                        LocalConfigBwPercentage,          O,     LocalConfigBwPercentage,          W,    M)    \
  F(a, U8S,  8,                                        LocalConfigEtsPg,                 O,     LocalConfigEtsPg,                 W,    M)    \
  F(a, U32,  _,                                        LocalTcSupported,                 O,     LocalTcSupported,                 W,    M)    \
  F(a, U32,  _,                                        LocalPfcCaps,                     O,     LocalPfcCaps,                     W,    M)    \
  F(a, U32,  _,                                        RemoteTcSupported,                O,     RemoteTcSupported,                W,    M)    \
  F(a, U32,  _,                                        RemotePfcCap,                     O,     RemotePfcCap,                     W,    M)    \
  F(a, U32,  _,                                        RemotePfcBitmap,                  O,     RemotePfcBitmap,                  W,    M)    \
  F(a, U32,  _,                                        LocalPfcBitmap,                   O,     LocalPfcBitmap,                   W,    M)    \
  F(a, U32,  _,                                        DCBRetrieveMethod,                O,     dcb_retrieve_method,              NO_W, NO_M) \
  F(a, U32S, 31,                                       Reserved,                         NO_OM, _,                                NO_W, NO_M) \
  F(a, BOOL, _,                                        LocalEtsEnable,                   O,     LocalEtsEnable,                   W,    M)    \
  F(a, BOOL, _,                                        LocalPfcEnable,                   O,     LocalPfcEnable,                   W,    M)    \
  F(a, BOOL, _,                                        RemoteEtsWilling,                 O,     RemoteEtsWilling,                 W,    M)    \
  F(a, BOOL, _,                                        RemoteEtsRecoValid,               O,     RemoteEtsRecoValid,               W,    M)    \
  F(a, BOOL, _,                                        RemotePfcWilling,                 O,     RemotePfcWilling,                 W,    M)    \
  F(a, BOOL, _,                                        RemoteAppPriorityWilling,         O,     RemoteAppPriorityWilling,         W,    M)    \
  F(a, BOOL, _,                                        PfcMismatch,                      O,     PfcMismatch,                      W,    M)    \
  F(a, BOOL, _,                                        PriorityAppMismatch,              O,     PriorityAppMismatch,              W,    M)
// clang-format on

#endif
