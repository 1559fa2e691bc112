/*
 * Cleans up after a bench: stops its agent first, then removes the shared segments and the folder.
 */
#include "FolderRemoval.h"

#include <ftw.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include "ProgramRunner.h"
#include "SysRoot.h"

namespace bench {

namespace {

int UnlinkSegmentOfRoot(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_D || type == FTW_DP) shm_unlink(vtdm::IpcNameForRoot(path, "/VtDM_SM_MapFile").c_str());
  return 0;
}

}  // namespace

bool RemoveFolder(const std::string& path) {
  if (path.empty()) return false;
  // The walk comes before rm because segment names derive from the folders' paths. FTW_PHYS keeps
  // it from following symbolic links.
  nftw(path.c_str(), UnlinkSegmentOfRoot, 16, FTW_PHYS);
  vtdm::RunResult removed;
  return vtdm::RunProgram({"rm", "-rf", "--", path}, removed);
}

void Leftovers::StopAgent() {
  if (agent > 0) {
    kill(agent, SIGTERM);
    waitpid(agent, nullptr, 0);
  }
  // A second call, such as the destructor's, then signals nothing.
  agent = -1;
}

Leftovers::~Leftovers() {
  StopAgent();
  RemoveFolder(folder);
}

}  // namespace bench
