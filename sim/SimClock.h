// The clock a simulated host can give the programs that start on it.
#ifndef VTDM_SIM_CLOCK_H
#define VTDM_SIM_CLOCK_H

namespace vtdm {

// Called once while the program starts: on a simulated root holding the
// file sim/clock.fast, installs a clock twenty times faster than the real
// one.
void InstallSimClockIfAsked();

}  // namespace vtdm

#endif
