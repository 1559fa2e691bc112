// The file side of the NVRAM images' text forms (module list, HW_SET, VPD):
// a text file read line by line, and a dump written only into a new file or
// an existing empty one, never through a link and never truncating.
#ifndef VTDM_FWUPG_TEXT_FILE_IO_H
#define VTDM_FWUPG_TEXT_FILE_IO_H

#include <cstdint>
#include <string>
#include <vector>

// The lines of a file the process may read and write, each as read (its
// line feed kept, the last line's only when the file ends with one); false,
// without a message, when the file cannot be accessed or opened.
bool ReadTextFileLines(const char* path, std::vector<std::string>* lines);

// Opens a text dump for writing: a new file is created with mode 0644; an
// existing one is taken only when it is an empty regular file (not a
// link). The descriptor, or kTextFileFailed, or kTextFileNotEmpty when it
// already holds data.
constexpr int kTextFileFailed = -1, kTextFileNotEmpty = -2;
int OpenTextDump(const char* path);
// Writes the whole text and closes the descriptor: true when all was
// written and the close succeeded.
bool WriteTextDump(int fd, const std::string& text);

// The value of a revision line: the hexadecimal number after its "=" (blanks
// before it skipped); -1 when there is none.
long TextRevisionValue(const std::string& line);

// The word at `at` of an image read from NVRAM (most significant byte
// first).
uint32_t ImageNetWord(const uint8_t* at);

// The text without its leading and trailing blanks (the character ' ').
std::string TrimBlanks(const std::string& text);
// The first `count` characters of `src` (fewer when it ends before) into
// `dst` without leading and trailing blanks, NUL-terminated: `dst` holds
// count + 1 characters.
void remove_white_spaces(const char* src, uint32_t count, char* dst);

// The text into a new file (or an existing empty one; never through a
// link): 0, 2 for a null text, 50 when the file cannot be created or already
// holds data, or the text cannot be written whole.
uint32_t write_text_file(const char* path, const uint8_t* text);

#endif
