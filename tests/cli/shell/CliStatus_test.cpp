// The general status texts against the product's documented table, and how
// a handler prints them.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "CliStatus.h"

namespace {

// One expected row. Rows stand in ascending code order, because the table test compares them by
// position.
struct Golden {
  int code;
  const char* text;
};

// The documented texts, typed from the product's status table.
const Golden kGolden[] = {
    {0, "Exit program without error.\r\n"},
    {1, "Quitting the program.\r\n"},
    {2, "Improper command usage.\r\nInvoke 'command ?' for command usage information.\r\n"},
    {3, "Adapter not found.\r\n"},
    {4, "Failed to lock adapter.\r\n"},
    {5, "Get close event.\r\n"},
    {6, "Initialization failure.\r\n"},
    {7, "TMAPI is too old.\r\n"},
    {8, "Unknown command.\r\n"},
    {9, "Memory allocation error.\r\n"},
    {10, "TMAPI return error.\r\n"},
    {11, "Current OS is not supported.\r\n"},
    {12, "No Advanced Parameter for the NIC.\r\n"},
    {13, "Invalid Advanced Parameter detected.\r\n"},
    {14, "Invalid Advanced Parameter specified.\r\n"},
    {15, "Invalid Advanced Value specified.\r\n"},
    {16, "Feature not supported for the NIC.\r\n"},
    {17, "Failed to set the Advanced Parameter with new value.\r\n"},
    {18, "System Reboot required.\r\n"},
    {19, "System platform is not supported.\r\n"},
    {20, "The user does not have enough privilege for this operation.\r\n"},
    {23, "Invalid iSCSI Management Parameter specified.\r\n"},
    {24, "Invalid iSCSI Management Value specified.\r\n"},
    {25, "Invalid Resource Parameter specified.\r\n"},
    {26, "Invalid Resource Value specified.\r\n"},
    {27, "Feature not supported in First Come First Served mode.\r\n"},
    {28, "This parameter can't be modified, Administrator authority required.\r\n"},
    {29, "The current IP address is NULL.\r\n"},
    {30, "Failed to unlock adapter.\r\n"},
    {31, "Invalid value specified.\r\n"},
    {32, "NIC is part of a GEC/LACP Team.\r\n"},
    {33, "Error in accessing Registry.\r\n"},
    {34, "This is not an iSCSI Boot device.\r\n"},
    {35, "Invalid IP address specified.\r\n"},
    {36, "Duplicate IP address specified.\r\n"},
    {37, "NIC( %s ) driver has to be loaded to make it a member of a team.\r\n"},
    {38, "Ndis6 driver is required for the NIC( %s ) to join the Team in Windows Vista and later.\r\n"},
    {39, "Unknown NIC ( %s ).\r\n"},
    {40, "Invalid subnet mask specified.\r\n"},
    {41, "Invalid cmd, the command string should be enclosed within double quotes.\r\n"},
    {42, "Invalid FCoE Management Parameter specified.\r\n"},
    {43, "Invalid FCoE Management Value specified.\r\n"},
    {44, "Set to Default Failed.\r\n"},
    {45, "Data Object is NULL. Failed to retrieve Data.\r\n"},
    {46, "Internal Data is NULL.\r\n"},
    {47, "Exceed the maximum length of password.\r\n"},
    {48, "Get break event.\r\n"},
    {49, "Invalid IFace File Name specified: %s\r\n"},
    {50, "Duplicated IFace File Name specified: %s\r\n"},
    {51, "Incompatible iSCSI Management Parameter specified: %s\r\n"},
    {52, "iSCSI Management Parameter is missing: %s\r\n"},
};

// Returns what was printed and hands the status result back through rc, so a test can check both
// from one call.
std::string Printed(int code, const char* argument, int* rc) {
  testing::internal::CaptureStdout();
  *rc = PrintCliStatus(12, code, argument);
  // stdout may be buffered, so the text has to be flushed before the capture is read; otherwise it
  // could be missing from the result.
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(CliStatus, EveryCodeHasItsDocumentedText) {
  for (const Golden& g : kGolden) {
    const char* text = CliStatusText(g.code);
    // A missing code ends the test here, and the streamed number names it.
    ASSERT_NE(text, nullptr) << g.code;
    EXPECT_STREQ(text, g.text) << g.code;
  }
}

TEST(CliStatus, TableIsInCodeOrderAndEndsWithItsMarker) {
  size_t rows = 0;
  // There are 51 rows: codes 0 to 20 give 21 and codes 23 to 52 give 30.
  const size_t goldenRows = sizeof kGolden / sizeof kGolden[0];
  // The null text marks the end of the table, so rows ends up as the number of real rows and as
  // the index of the marker row.
  for (; CliStatusTable[rows].text != nullptr; ++rows) {
    // This must be an ASSERT: with more rows than expected, or with no marker, the loop would
    // otherwise read past the end of kGolden.
    ASSERT_LT(rows, goldenRows);
    EXPECT_EQ(CliStatusTable[rows].code, static_cast<uint64_t>(kGolden[rows].code));
    const std::string text = CliStatusTable[rows].text;
    // A text needs at least two characters here. For a shorter one size() - 2 wraps round and
    // substr() throws instead of reporting a mismatch.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << CliStatusTable[rows].code;
  }
  // The loop alone would accept a table that stops early, as it compares only the rows it meets;
  // the count catches that.
  EXPECT_EQ(rows, goldenRows);
  EXPECT_EQ(CliStatusTable[rows].code, 0xFFFFFFFFu);
}

TEST(CliStatus, CodesWithoutText) {
  // 21 and 22 are the gap and 53 is the first code past the last row. -1 has the same 32 bits as
  // the end marker's 0xFFFFFFFF, so this also checks that the marker row is not taken for a
  // status. 1000 and 1046 are results of the command tree, which have no text in this table.
  for (int code : {21, 22, 53, -1, 1000, 1046}) EXPECT_EQ(CliStatusText(code), nullptr) << code;
}

TEST(CliStatus, CodesAfterTheGapKeepTheirOwnText) {
  // 21 and 22 have no row: code 23 is not the 23rd row's text.
  EXPECT_STREQ(CliStatusText(23), "Invalid iSCSI Management Parameter specified.\r\n");
  // Code 52 stands at index 50, two places earlier than its number, so using a code directly as an
  // index would go wrong for every code from 23 on.
  EXPECT_STREQ(CliStatusText(52), "iSCSI Management Parameter is missing: %s\r\n");
}

TEST(CliStatus, PrintingARow) {
  int rc = 0;
  EXPECT_EQ(Printed(39, "eth2", &rc), "Unknown NIC ( eth2 ).\r\n");
  EXPECT_EQ(rc, 39);
  // The argument is inserted as plain text: a "%s" inside it is printed as it stands and is not
  // expanded again.
  EXPECT_EQ(Printed(49, "a%sb", &rc), "Invalid IFace File Name specified: a%sb\r\n");
  // A null argument counts as an empty one, which leaves the two spaces of "( %s )" side by side.
  EXPECT_EQ(Printed(37, nullptr, &rc), "NIC(  ) driver has to be loaded to make it a member of a team.\r\n");
  EXPECT_EQ(Printed(2, "ignored", &rc),
            "Improper command usage.\r\nInvoke 'command ?' for command usage information.\r\n");
  EXPECT_EQ(rc, 2);
  // A code without a text prints nothing, yet it is still returned, so the caller's result is not
  // lost.
  EXPECT_EQ(Printed(22, "x", &rc), "");
  EXPECT_EQ(rc, 22);
}
