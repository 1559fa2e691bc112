// Writes the starting corpus of zip_fuzz with the tests' own ZIP writer
// (tests/common/ZipBuild.h): an empty archive, a stored and a deflated entry
// in folders, an archive with a comment, and one of an agent upload's shape
// (a package beside its notes, an executable and a link among them).
//   zip_fuzz_seeds <folder>
#include "ZipBuild.h"

#include <cstdio>
#include <string>

namespace {

bool Write(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool whole = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && whole;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: zip_fuzz_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  using vtlx_test::BuildZip;
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of a long text\n";
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7) & 0xFF);
  const bool ok =
      Write(folder + "/seed-empty.zip", BuildZip({})) &&
      Write(folder + "/seed-two.zip", BuildZip({{"readme.txt", "hello"}, {"dir/big.txt", text + "end", 8}})) &&
      Write(folder + "/seed-comment.zip", BuildZip({{"a", "b"}}, std::string(100, 'c'))) &&
      Write(folder + "/seed-upload.zip",
            BuildZip({{"pkg/firmware.bin", binary, 8},
                      {"pkg/notes.txt", text, 0},
                      {"pkg/install.sh", "#!/bin/sh\nexit 0\n", 8, 0100755},
                      {"pkg/latest", "firmware.bin", 0, 0120777},
                      {"empty/", "", 0, 040755}}));
  if (!ok) perror("zip_fuzz_seeds");
  return ok ? 0 : 1;
}
