// The command line utility's console: the process-wide flags word and the
// one printer through which every text of the utility reaches standard output
// and, while the `log` command has a file open, that file.
#ifndef VTDM_CLI_MODEL_CLI_CONSOLE_H
#define VTDM_CLI_MODEL_CLI_CONSOLE_H

#include <atomic>
#include <cstdint>
#include <string>

// Bits of g_uFlags.
enum : uint32_t {
  kCliFlagDebug = 0x1,        // "-debug" on the command line; nothing tests it
  kCliFlagOneShot = 0x4,      // the command line carries one command to run
  kCliFlagEngineering = 0x8,  // "-eng": engineering commands list and run
  kCliFlagBreak = 0x10,       // user break (SIGQUIT), polled by long loops
};

// The process-wide flags word, 0 at start. Lock-free, so the SIGQUIT handler
// may set the break bit while other threads read it.
extern std::atomic<uint32_t> g_uFlags;

// The descriptor of the file opened by the `log` command; -1 when none.
extern int g_hLogFile;

// The console handle: always -1 on this platform (no console colours).
extern int64_t g_hStdout;

// Colour codes callers pass to LogPrintf. They change nothing visible here.
enum : uint16_t {
  kColourPlain = 0,
  kColourDefault = 7,
  kColourHeading = 10,
  kColourHeading2 = 11,
  kColourError = 12,
  kColourWarning = 14,
  kColourHighlight = 15,
};

// Prints the formatted text on standard output (not flushed) and appends the
// same text to the log file. Nothing is added: callers supply their "\r\n".
void LogPrintf(uint16_t colour, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Appends the text's bytes to the log file when one is open; a failed or
// short write is ignored. A printed text is logged as printed, but for the
// secrets typed so far (of four characters or more), which reach the file
// only as asterisks where a message quotes one as a word of its own.
void WriteLogFile(const char* text);

// Logs one line of typed input (when a log file is open) with its secrets
// as asterisks by the rule of MaskPasswordsForLog, carried from one line to
// the next: the rest of a quoted secret that a line end broke, and the
// secret after an option that ended a line a carriage return ended (not a
// line feed), are masked in the next line too. The secrets found are kept
// for WriteLogFile. Answers whether the line holds a secret or the rest of
// one (such a line stays out of the history).
bool WriteTypedLine(const char* read);

// Reports whether a console handle is available (never here); changes
// nothing.
bool SetTextColor(uint16_t colour);

// A typed line as the log file receives it: the word after each secret's
// option word ("-p", "-hp", "-ip", "-password", "--password", "iSCSISecret",
// any case; also "-n" and "-v" after updatepassword, and each of them
// written with a "=" after it) becomes "********", and so does a secret
// glued to its option ("-psecret", "-p=secret": the option's letters and the
// "=" stay). Options of their own that begin with the same letters
// ("-pfile", "-protocol", "-persist", "-ipv4", "-ipv6") keep their values.
// Words are taken as the command line splitter takes them, so a quoted
// option, a quoted password, a password with quotes inside and a whole
// command given as one quoted word are all covered; this function never
// looks for a password on the next line (WriteTypedLine does, for typed
// input). Everything else is unchanged.
std::string MaskPasswordsForLog(const std::string& text);

// Whether the text holds a secret option by the same rule, with its secret or
// without (a secret asked for at a hidden prompt): the interactive shell
// keeps such a line out of its history.
bool CarriesSecret(const std::string& text);

#endif
