/*
 * Runs the build and package commands. VtsimMain finds the command in kCommands by name and exact
 * word count, then hands it the whole argument list, so a handler's own words start at args[1].
 * Handlers report a failure on err and return 1; a command line that matches nothing gets the
 * usage text and 2.
 */
#include "VtsimCli.h"

#include "AdapterPackage.h"
#include "HostBuilder.h"

#include <ctime>

namespace vtdm {
namespace simhost {
namespace {

const char kUsage[] =
    "usage: vtsim build <demo|large|description-file> <root-folder>\n"
    "  Writes a simulated host into <root-folder>; run the suite on it with\n"
    "  VTDM_SYSROOT=<root-folder>. An existing root is replaced only when it\n"
    "  was written by vtsim or is empty.\n"
    "usage: vtsim package <root-folder> <bdf> <package-file>\n"
    "  Writes a multi-image firmware package for the simulated Morvik or Zr4\n"
    "  adapter at <bdf> (as PelorCli lists adapters, e.g. 04:00) of that\n"
    "  root, one version above the package the adapter took last, for\n"
    "  PelorCli's \"upgrade -mbi <package-file>\".\n"
    "usage: VTDM_SYSROOT=<root-folder> vtsim agent-password <password-file\n"
    "  Gives the agent on that root its configuration password: the first\n"
    "  line of standard input.\n";

int Build(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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

int Package(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  AdapterPackage package;
  std::string why;
  // The || stops at the first failure, so no package file is written when the package could not be
  // made.
  if (!MakeAdapterPackage(args[1], args[2], time(nullptr), &package, &why) ||
      !WritePackageFile(args[3], package.bytes, &why)) {
    err << "vtsim: " << why << "\n";
    return 1;
  }
  // The casts make the version parts print as numbers even if their type is a character type,
  // which a stream would print as a character.
  out << "vtsim: wrote " << args[3] << ": package " << static_cast<unsigned>(package.major) << "."
      << static_cast<unsigned>(package.minor) << "." << static_cast<unsigned>(package.sub) << " for the "
      << package.family << " adapter at " << args[2] << " (" << package.ifname << ")\n";
  return 0;
}

// The commands: name, words after it, handler.
struct Command {
  const char* name;
  size_t words;
  int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
// The counts guard the handlers' indexing: 3 for package means four entries in args, so args[3]
// exists.
const Command kCommands[] = {{"build", 2, Build}, {"package", 3, Package}};

}  // namespace

int VtsimMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "help" || args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  // The empty check comes before args[0] is read; with no arguments at all the loop matches
  // nothing and ends in the usage error.
  for (const Command& c : kCommands)
    if (!args.empty() && args[0] == c.name && args.size() == c.words + 1) return c.run(args, out, err);
  err << kUsage;
  return 2;
}

}  // namespace simhost
}  // namespace vtdm
