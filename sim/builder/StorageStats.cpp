/*
 * Holds fixed lists of counter names for a simulated host's storage functions, and the lookup that
 * settles a counter's value. Each list is a function-local static, built on the first call and
 * returned by const reference, so callers share one copy. A tree writer walks a list, makes up a
 * value for a name and passes it to GivenStat as the fallback, so a value from the description
 * takes precedence.
 */
#include "StorageStats.h"

namespace vtdm {
namespace simhost {

const std::vector<std::string>& IscsiCounterNames() {
  static const std::vector<std::string> kNames = {
      "login_successes",     "login_failures",           "login_negotiation_failures",
      "login_authentication_failures", "login_authorization_failures", "login_redirect_responses",
      "logout_normals",      "logout_others",            "connection_timeouts",
      "session_failures",    "digest_errors",            "format_errors"};
  return kNames;
}

const std::vector<std::string>& IscsiSessionCounterNames() {
  static const std::vector<std::string> kNames = {
      "txdata_octets", "rxdata_octets", "noptx_pdus",   "scsicmd_pdus", "tmfcmd_pdus", "login_pdus",
      "text_pdus",     "dataout_pdus",  "logout_pdus",  "snack_pdus",   "noprx_pdus",  "scsirsp_pdus",
      "tmfrsp_pdus",   "textrsp_pdus",  "datain_pdus",  "logoutrsp_pdus", "r2t_pdus",  "async_pdus",
      "rjt_pdus",      "digest_err",    "timeout_err"};
  return kNames;
}

// The order matters: FcHost numbers these names from 0 and makes up zero for places 5 to 14, so a
// name inserted in the middle shifts the values after it.
const std::vector<std::string>& FcHostStatNames() {
  static const std::vector<std::string> kNames = {
      "seconds_since_last_reset", "tx_frames", "rx_frames", "tx_words", "rx_words", "lip_count", "nos_count",
      "error_frames", "dumped_frames", "link_failure_count", "loss_of_sync_count", "loss_of_signal_count",
      "prim_seq_protocol_err_count", "invalid_tx_word_count", "invalid_crc_count", "fcp_input_requests",
      "fcp_output_requests", "fcp_control_requests", "fcp_input_megabytes", "fcp_output_megabytes",
      // and the ones the FC protocol library adds
      "fc_no_free_exch", "fc_no_free_exch_xid", "fc_non_bls_resp", "fcp_frame_alloc_failures",
      "fcp_packet_aborts", "fcp_packet_alloc_failures", "fc_seq_not_found", "fc_xid_busy", "fc_xid_not_found"};
  return kNames;
}

const std::vector<std::string>& FcDriverCounterNames() {
  static const std::vector<std::string> kNames = {
      "FLOGICount",       "FDISCCount", "ABTSCount",  "ResetTargetCount", "RECExpirations", "ULPTOVExpirations",
      "SessionLevelRecoveryCount", "SequenceTimeouts", "EOFAFrames", "SRRCount", "ResetLUNCount"};
  return kNames;
}

uint64_t GivenStat(const HostDesc& d, StatOf of, const std::string& ifname, const std::string& name,
                   uint64_t fallback) {
  // Lines are tried in stored order, so the first match wins over later duplicates. A given 0 is
  // returned as it is, not replaced by the fallback.
  for (const StatDesc& st : d.stats)
    if (st.of == of && st.ifname == ifname && st.name == name) return st.value;
  return fallback;
}

}  // namespace simhost
}  // namespace vtdm
