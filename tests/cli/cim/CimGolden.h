// Hand-written CIM-XML documents under golden/. A request golden is written
// indented for reading: its first line is the XML declaration, and the other
// lines, stripped of their leading blanks, are joined into the one line the
// writer produces (which ends with a line break). "@ID@" stands for the
// message id of the writer that produced the request.
#ifndef VTDM_TESTS_CLI_CIM_GOLDEN_H
#define VTDM_TESTS_CLI_CIM_GOLDEN_H

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(CIM_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string RequestGolden(const std::string& name, int messageId) {
  std::istringstream lines(ReadGolden(name));
  std::string line;
  std::string declaration;
  std::getline(lines, declaration);
  std::string body;
  while (std::getline(lines, line)) {
    size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) body += line.substr(first);
  }
  std::string id = std::to_string(messageId);
  for (size_t at = body.find("@ID@"); at != std::string::npos; at = body.find("@ID@")) {
    body.replace(at, 4, id);
  }
  return declaration + "\n" + body + "\n";
}

#endif
