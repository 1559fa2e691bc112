/*
 * Works out, from the path the program was started by, which program it stands in for and where
 * the simulated root lies, and appends a run's arguments to that program's log under the root.
 */
#include "StandInPlace.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtdm {
namespace standin {

StandInPlace FindPlace(const char* argv0) {
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  // The kernel's AT_EXECFN is preferred because a caller can set argv[0] to anything.
  const std::string path = started != nullptr ? started : argv0 != nullptr ? argv0 : "";
  const size_t slash = path.rfind('/');
  StandInPlace place;
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The root is two folders above the link's own: /r/usr/bin/lsblk gives /r/usr/bin/../.. and the
  // name lsblk.
  place.root = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/../..";
  return place;
}

bool LogArguments(const StandInPlace& place, const std::vector<std::string>& args) {
  const std::string dir = place.root + "/sim/log";
  mkdir(dir.c_str(), 0777);  // an existing folder is kept
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) line += (i == 0 ? "" : " ") + args[i];
  line += '\n';
  const std::string log = dir + "/" + place.name + ".log";
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // One write of the whole line, so lines of stand-ins run at once never mix.
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // close comes first in the test so the descriptor is released even after a failed write.
  return close(fd) == 0 && written;
}

}  // namespace standin
}  // namespace vtdm
