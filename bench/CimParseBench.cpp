// The CIM-XML response parser against libxml2's own streaming reader on the
// same response (about 15.5 MB of named instances, within the parser's 16 MiB), each a whole process, run
// in turn (wall and CPU time, ratio pair by pair), both runs of a pair on one processor.
//   cim_parse_bench [rounds]        (default 10)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ProcessPairs.h"

namespace {

// An EnumerateInstances answer of `count` instances of eight properties.
std::string Response(int count) {
  std::string body;
  for (int i = 0; i < count; ++i) {
    const std::string id = std::to_string(i);
    body += "<VALUE.NAMEDINSTANCE><INSTANCENAME CLASSNAME=\"VT_EthernetPort\"><KEYBINDING NAME=\"DeviceID\">"
            "<KEYVALUE VALUETYPE=\"string\">port" + id + "</KEYVALUE></KEYBINDING></INSTANCENAME>"
            "<INSTANCE CLASSNAME=\"VT_EthernetPort\">";
    for (int p = 0; p < 8; ++p)
      body += "<PROPERTY NAME=\"Property" + std::to_string(p) + "\" TYPE=\"string\"><VALUE>value " + id + "." +
              std::to_string(p) + "</VALUE></PROPERTY>";
    body += "</INSTANCE></VALUE.NAMEDINSTANCE>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\">"
         "<MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\"><SIMPLERSP><IMETHODRESPONSE NAME=\"EnumerateInstances\">"
         "<IRETURNVALUE>\n" + body + "</IRETURNVALUE></IMETHODRESPONSE></SIMPLERSP></MESSAGE></CIM>\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
  char folder[] = "/tmp/cim-parse-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string file = std::string(folder) + "/response.xml";
  const std::string text = Response(17700);
  std::ofstream(file, std::ios::binary) << text;
  printf("response: %.1f MB\n", text.size() / 1e6);
  const bench::PairFigures f = bench::AlternateOnOneCpu(rounds, bench::Command{{CIM_PARSE_PROBE, file}, {}, ""},
                                                bench::Command{{"/usr/bin/xmllint", "--stream", "--noout", file}, {}, ""});
  bench::Print("CIM parse / xmllint --stream", f, "(aim: within 1.5)");
  unlink(file.c_str());
  rmdir(folder);
  return f.ok ? 0 : 1;
}
