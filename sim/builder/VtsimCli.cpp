#include "VtsimCli.h"

#include "HostBuilder.h"

namespace vtdm {
namespace simhost {
namespace {

const char kUsage[] =
    "usage: vtsim build <demo|large|description-file> <root-folder>\n"
    "  Writes a simulated host into <root-folder>; run the suite on it with\n"
    "  VTDM_SYSROOT=<root-folder>. An existing root is replaced only when it\n"
    "  was written by vtsim or is empty.\n"
    "usage: VTDM_SYSROOT=<root-folder> vtsim agent-password <password-file\n"
    "  Gives the agent on that root its configuration password: the first\n"
    "  line of standard input.\n";

}  // namespace

int VtsimMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "help" || args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  if (args.size() != 3 || args[0] != "build") {
    err << kUsage;
    return 2;
  }
  std::string text, source, why;
  if (!LoadHostText(args[1], &text, &source, &why)) {
    err << "vtsim: " << why << "\n";
    return 1;
  }
  BuildStats stats;
  if (!BuildHostFromText(text, source, args[2], &stats, &why)) {
    err << "vtsim: " << why << "\n";
    return 1;
  }
  out << "vtsim: built host \"" << source << "\" in " << args[2] << ": " << stats.adapters << " adapters, "
      << stats.networkFunctions << " network functions, " << stats.storageFunctions << " storage functions\n";
  return 0;
}

}  // namespace simhost
}  // namespace vtdm
