// One fresh process's first NVRAM dump of the demo's second-generation
// adapter (1 MiB), after the library's start-up, and then a second one: each
// with its wall and CPU time and its page faults, for a profiler run over
// the first call alone.
//   nvram_first_probe <root> [dumps]     (default 1)
// Each line gives the process and the dump's window on CLOCK_MONOTONIC, to
// pick a dump's samples out of `perf record -k CLOCK_MONOTONIC`.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <ctime>

#include <tcl.h>
#include <vector>

#include "FunctionOnBus.h"
#include "InProcessPairs.h"
#include "SysRoot.h"
#include "VtDMAPI.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int dumps = argc > 2 ? std::max(1, atoi(argv[2])) : 1;
  setenv("VTDM_SYSROOT", argv[1], 1);
  vtdm::ReloadSysRoot();
  if (VtDM_Initialize(0, 1) != 0) return 1;
  const VtDM_UINT32 function = bench::FunctionOnBus(3);
  // PROBE_WARM (tcl, heap or both) does part of what a first call pays
  // before it, for the shares of the first call.
  const std::string warm = getenv("PROBE_WARM") != nullptr ? getenv("PROBE_WARM") : "";
  if (warm.find("tcl") != std::string::npos) {
    Tcl_FindExecutable("probe");
    Tcl_DeleteInterp(Tcl_CreateInterp());
  }
  if (warm.find("heap") != std::string::npos) {
    for (int k = 0; k < 2; ++k) {
      std::vector<unsigned char> v(2u << 20, 1);
      if (v[k] != 1) return 1;
    }
  }
  const std::string file = std::string(argv[1]) + "/../probe-dump.bin";
  bool ok = function != 0;
  // PROBE_COPY_FIRST: the bench's plain read and write of the image, timed
  // before any dump, for its own first call.
  if (getenv("PROBE_COPY_FIRST") != nullptr) {
    const std::string image = std::string(argv[1]) + "/sim/eth1/nvram.bin", copied = file + ".copy";
    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
    const bench::Timed t = bench::TimeOnce([&] {
      std::vector<char> bytes(1u << 20);
      FILE* in = fopen(image.c_str(), "rb");
      if (in == nullptr) return false;
      const size_t got = fread(bytes.data(), 1, bytes.size(), in);
      fclose(in);
      FILE* out = fopen(copied.c_str(), "wb");
      if (out == nullptr) return false;
      const size_t put = fwrite(bytes.data(), 1, got, out);
      return fclose(out) == 0 && put == got && got == bytes.size();
    });
    getrusage(RUSAGE_SELF, &r1);
    printf("copy: %.2f ms (cpu %.2f), %ld minor faults\n", t.wallMs, t.cpuMs, r1.ru_minflt - r0.ru_minflt);
  }
  for (int i = 0; i < dumps && ok; ++i) {
    rusage r0{}, r1{};
    timespec m0{}, m1{};
    clock_gettime(CLOCK_MONOTONIC, &m0);
    getrusage(RUSAGE_SELF, &r0);
    const bench::Timed t = bench::TimeOnce([&] {
      VtDM_UINT32 code = 1;
      return VtDM_GetFirmwareDump(function, VtDM_NVM_DUMP_COMPLETE, file.c_str(), &code) == 0 && code == 0;
    });
    getrusage(RUSAGE_SELF, &r1);
    clock_gettime(CLOCK_MONOTONIC, &m1);
    ok = t.ok;
    printf("dump %d: %.2f ms (cpu %.2f), %ld minor faults; pid %d monotonic %ld.%09ld %ld.%09ld\n", i + 1,
           t.wallMs, t.cpuMs, r1.ru_minflt - r0.ru_minflt, static_cast<int>(getpid()), static_cast<long>(m0.tv_sec),
           m0.tv_nsec, static_cast<long>(m1.tv_sec), m1.tv_nsec);
  }
  VtDM_UnInitialize();
  // The library's shared segment of this root goes with the process.
  shm_unlink(vtdm::IpcName("/VtDM_SM_MapFile").c_str());
  return ok ? 0 : 1;
}
