// The changing commands of an FCoE device: its NPIV ports, made and removed
// one at a time by port name or over a range of names, and its two
// changeable parameters, the fabric disconnect timeout ("LDTIMEOUT") and
// the target removal timeout ("PDTIMEOUT"). Built on the stack by the FCoE
// processor for one command; LoadParams runs first.
#ifndef VTDM_CLI_COMMANDS_FCOE_MGMT_H
#define VTDM_CLI_COMMANDS_FCOE_MGMT_H

#include <cstdint>
#include <map>

#include "BaseCategoryItem.h"
#include "StorageRecords.h"

class FCoE;

class FcoeMgmt : public BaseCategoryItem {
 public:
  explicit FcoeMgmt(TargetItem* target) : BaseCategoryItem(target) {}
  ~FcoeMgmt() override { m_params.clear(); }

  bool Display() override { return true; }

  // The host's privilege and the device's configuration; unless skipTable,
  // the parameter table too. 0, or 6 when either cannot be read.
  int LoadParams(bool skipTable);
  int RemoveNpivPort(const TslyStringT<char>& wwpn);
  int RemoveMultiNpivPort(const TslyStringT<char>& start, const TslyStringT<char>& end);
  int CreateNpivPort(const TslyStringT<char>& wwpn);
  int CreateMultiNpivPort(const TslyStringT<char>& start, const TslyStringT<char>& end, int count);
  int DisplayAllParams();
  int DisplayParam(const TslyStringT<char>& key);
  void DisplayValidSetting(const TslyStringT<char>& key);
  int setFcoeParamInfo(const TslyStringT<char>& key, const TslyStringT<char>& value);
  int SaveCurrentConfig();

 private:
  struct Param {
    TslyStringT<char> label;
    TslyStringT<char> separator;
    TslyStringT<char> current;
    TslyStringT<char> validSetting;
    bool present = false;
    bool readOnly = false;
  };

  FCoE* Device() const;
  // The entry of a key; null for an unknown key. An entry of a known key
  // that was not filled is not present.
  const Param* Lookup(const TslyStringT<char>& key, bool& known);
  // Sets one timeout of the copy: 43 above 60, 1002 for the current value.
  int SetTimeout(uint32_t FCoEGeneralCfg::*field, uint32_t bit, const TslyStringT<char>& value,
                 FCoEGeneralCfg& copy);
  int Save(const FCoEGeneralCfg& copy, uint8_t force);
  int RebootAnswer(uint32_t rc, int rebootStatus);

  std::map<unsigned, Param> m_params;
  bool m_admin = false;
  FCoEGeneralCfg m_config;
};

#endif
