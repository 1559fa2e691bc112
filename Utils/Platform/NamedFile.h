// The files an administrator names to a command (configuration files,
// firmware packages, value files, password files): read without waiting on a
// FIFO or a device and without following a link that another user owns, so
// that nothing planted in a shared folder can hang a command or hand it
// another user's file; and the files they name for a command to write.
#ifndef VTDM_NAMED_FILE_H
#define VTDM_NAMED_FILE_H

#include <cstddef>
#include <string>
#include <sys/stat.h>

namespace vtdm {

// Why a named file was not opened or read.
enum class NamedFileRefusal {
  kNone,         // opened (or read)
  kCannotOpen,   // missing, not accessible, or replaced while it was opened (errno says why)
  kNotRegular,   // a FIFO, a device, a socket or a folder
  kForeignLink,  // a link (or a link it leads to) that belongs to another user
  kLink,         // a link, where links are refused whoever owns them
  kTooLarge,     // larger than the reader takes
  kReadFailed,   // a read error
};

// Which links may lead to the file: those of this user or of root, or none.
enum class NamedFileLinks { kOwnOrRoot, kNone };

// Opens the named file for reading: every link on the way to it (a folder's
// anywhere in the path as well as the name's own, and what each link names)
// must belong to this user or root, and what they lead to must be a regular
// file. The path is walked name by name, each one opened relative to the
// folder before it without following it, so a name replaced by a link
// between the check and the open is never followed; a device or FIFO is
// judged from a path descriptor and never opened. The file is opened
// non-blocking, must be a regular file by fstat(2) of that same descriptor,
// and is handed back blocking again. -1 with *why (and errno for
// kCannotOpen and kLink); *st, when given, receives the file's status.
int OpenNamedFile(const std::string& path, NamedFileRefusal* why, NamedFileLinks links = NamedFileLinks::kOwnOrRoot,
                  struct stat* st = nullptr);

// The whole named file through OpenNamedFile; a file larger than limit bytes
// is refused unread. kNone when out holds it.
NamedFileRefusal ReadNamedFile(const std::string& path, std::string& out, size_t limit = static_cast<size_t>(-1),
                               NamedFileLinks links = NamedFileLinks::kOwnOrRoot);

// Writes the bytes as the named file: its folder is reached as a file to
// read is (no link of another user on the way), the bytes go to a fresh
// file beside it, created exclusively and never through a link, which then
// takes the name's place whole (a link there is replaced, never written
// through; the old file stays as it was when anything fails). The new
// file's mode is the mode less the umask. kNone when written.
NamedFileRefusal WriteNamedFile(const std::string& path, const std::string& bytes, mode_t mode = 0666);

// The name an administrator knows a file by. A file the suite makes from
// one they named (a private copy of it, an image taken out of a package) is
// told to them under the name they gave: ShowFileAs records it while the
// made file lives (an empty name forgets it), ShownFileName answers it,
// through every copy of a copy, or the path itself.
void ShowFileAs(const std::string& made, const std::string& shown);
std::string ShownFileName(const std::string& path);

// The sentence that tells an administrator why the file was not read, naming
// it (no line end); empty for kNone and kCannotOpen, whose wording is the
// reader's own.
std::string NamedFileRefusalText(const std::string& path, NamedFileRefusal why);

}  // namespace vtdm

#endif
