// Small text and file helpers shared by every layer: a directory and a name
// joined into a path, a text split into lines, and the first line of a file.
#ifndef VTDM_TEXT_FILES_H
#define VTDM_TEXT_FILES_H

#include <cstddef>
#include <string>
#include <vector>

namespace vtdm {

// "<dir>/<name>", cut at 4,095 characters like the 4,096-byte path buffers
// of the platform code.
std::string JoinPath(const char* dir, const char* name);

// The lines of a text split at line feeds, without them. A last line without
// a line feed counts, so "" has no lines and "a\n" and "a" have one each.
std::vector<std::string> SplitLines(const std::string& text);

// What ReadFirstLine found.
enum class FirstLine { kNoFile, kEmpty, kRead };

// The first line of the platform file at path (resolved under the root), as
// fgets(3) reads it into a buffer of max + 1 bytes: at most max bytes, up to
// and including the first line feed. kNoFile when the file cannot be opened,
// kEmpty (line empty) when it holds nothing or max is 0.
FirstLine ReadFirstLine(const std::string& path, size_t max, std::string* line);
// The same for the file name in the folder open as dir (a descriptor of the
// folder, O_PATH will do; AT_FDCWD with a path already under the root).
FirstLine ReadFirstLineAt(int dir, const char* name, size_t max, std::string* line);

}  // namespace vtdm

#endif
