// The opening of most displays: a blank line, the title left-aligned in 25
// columns, and an underline of dashes.
#ifndef VTDM_CLI_DISPLAY_DISPLAY_TITLE_H
#define VTDM_CLI_DISPLAY_DISPLAY_TITLE_H

void PrintDisplayTitle(const char* title);

#endif
