// The team configuration text: the one form in which the utility hands NIC
// teams to a host and reads them from files. The parser fills an edited team
// list from a text; the writer renders an edited team list into a text.
#ifndef VTDM_CLI_MODEL_TEAM_CONFIG_TEXT_H
#define VTDM_CLI_MODEL_TEAM_CONFIG_TEXT_H

#include <cstdint>

#include "TeamRecords.h"

// The team name that stands for "no teams at all" in a text for the host.
extern const char kDeleteAllTeams[];

// What the text needs of the host's NIC devices.
class TeamMemberSource {
 public:
  virtual ~TeamMemberSource() = default;
  // Checks the member named by a MAC address or a PCI location and fills
  // member slot `slot` of the team (its record and handle); 0 or a team
  // status. `adding`: teams are added to the list, not restoring it.
  virtual uint32_t ValidateTeamMember(TeamInfoData& team, const TslyStringT<char>& identifier, uint32_t slot,
                                      bool adding) = 0;
  // The PCI location of the NIC device of a member handle.
  enum BdfLookup { kBdfFound, kBdfNoObject, kBdfNotFound };
  virtual BdfLookup FindMemberBdf(uint32_t handle, uint32_t& bus, uint32_t& device, uint32_t& function) = 0;
};

// Parses a whole text into `edited`: with `replace` the list is emptied
// first, else the text's teams are added. `lines` receives the number of
// non-empty lines read, the refused one included. On a refusal the edited
// list becomes a copy of `hostList`. 0 or a team status.
uint32_t ParseTeamConfig(const TslyStringT<char>& text, bool replace, uint32_t& lines, TeamList& edited,
                         const TeamList& hostList, TeamMemberSource& source);

// Renders the edited list (replacing `out`). `pciLocation`: members named by
// PCI location instead of MAC address; `exportForm`: without team ids.
void WriteTeamConfig(const TeamList& edited, bool pciLocation, bool exportForm, TeamMemberSource& source,
                     TslyStringT<char>& out);

// Whether a team or VLAN name is valid: 1 to 39 characters, none of
// "*&\/:?<>|".
bool IsValidTeamName(const char* name);

#endif
