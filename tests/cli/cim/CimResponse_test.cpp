// The CIM-XML response parser and the response model against hand-written
// responses (golden/), and what malformed or hostile texts give.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CimGolden.h"
#include "CimInstance.h"
#include "CimResponse.h"
#include "CimXmlResponseParser.h"
#include "TestRoot.h"

namespace {

// One property as the test expects it.
struct Prop {
  const char* name;
  bool isKey;
  int32_t type;
  const char* value;
  std::vector<TslyString> values = {};
  bool isArray = false;
};

void ExpectProperties(const CimInstance& instance, const std::vector<Prop>& expected) {
  std::vector<CimProperty*> props = instance.GetProperties();
  ASSERT_EQ(props.size(), expected.size()) << instance.GetClassName().GetString();
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(props[i]->Name, expected[i].name);
    EXPECT_EQ(props[i]->IsKey, expected[i].isKey);
    EXPECT_EQ(props[i]->Type, expected[i].type);
    EXPECT_EQ(props[i]->Value, expected[i].value);
    EXPECT_EQ(props[i]->IsArray, expected[i].isArray);
    EXPECT_EQ(props[i]->Values, expected[i].values);
  }
}

TEST(CimResponseParser, NamedInstancesOfAnIntrinsicCall) {
  CimResponse response;
  CimResponseMessage* message = response.Parse(ReadGolden("response_named_instances.xml"), "root/vltnnxns");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetHeaderText1(), "");
  EXPECT_EQ(message->GetHeaderText2(), "");
  EXPECT_EQ(message->GetHeaderText3(), "1001");
  EXPECT_EQ(message->GetHeaderText4(), "1.0");
  ASSERT_EQ(message->GetEntryCount(), 2u);

  CimResponseEntry* first = message->GetEntry(0);
  EXPECT_EQ(first->GetKind(), kCimEntryInstance);
  EXPECT_EQ(first->GetMethodName(), "EnumerateInstances");
  ASSERT_NE(first->GetInstance(), nullptr);
  EXPECT_EQ(first->GetInstance()->GetClassName(), "VLTN_EthernetPort");
  EXPECT_EQ(first->GetInstance()->GetNamespace(), "root/vltnnxns");
  ExpectProperties(*first->GetInstance(),
                   {{"CreationClassName", true, 8, "VLTN_EthernetPort"},
                    {"DeviceID", true, 19, "8"},
                    {"ElementName", false, 8, "Port & <one>"},
                    {"OperationalStatus", false, 18, "", {"2", "32768"}, true},
                    {"Nothing", false, 8, "", {}, true},
                    {"Owner", false, 13, ""}});

  CimResponseEntry* second = message->GetEntry(1);
  EXPECT_EQ(second->GetKind(), kCimEntryInstance);
  ASSERT_NE(second->GetInstance(), nullptr);
  EXPECT_NE(second->GetInstance(), first->GetInstance());
  EXPECT_EQ(second->GetInstance()->GetClassName(), "VLTN_VLANEndpoint");
  ExpectProperties(*second->GetInstance(), {{"Name", true, 8, "vlan5"}, {"VLANId", false, 18, "5"}});
  EXPECT_THROW(message->GetEntry(2), std::out_of_range);
  EXPECT_EQ(message->GetLastEntry(), second);
}

TEST(CimResponseParser, MethodResponseWithAReturnValueAndAJobReference) {
  CimResponse response;
  CimResponseMessage* message = response.Parse(ReadGolden("response_method.xml"), "interop");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetHeaderText3(), "77");
  ASSERT_EQ(message->GetEntryCount(), 1u);
  CimResponseEntry* entry = message->GetEntry(0);
  EXPECT_EQ(entry->GetKind(), kCimEntryInstance);
  EXPECT_EQ(entry->GetMethodName(), "RunDiagnostic");
  const CimInstance* out = entry->GetInstance();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetClassName(), "");
  EXPECT_EQ(out->GetNamespace(), "interop");
  ExpectProperties(*out, {{"returnValue", true, 19, "0"},
                          {"Job", true, 102, ""},
                          {"Locales", true, 8, "", {"en_US", "de_DE"}, true}});
  TslyString value;
  ASSERT_TRUE(out->GetPropertyValue("ReturnValue", value));
  EXPECT_EQ(value, "0");
  const CimInstance* job = out->FindProperty("Job")->Instance;
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->GetClassName(), "CIM_ConcreteJob");
  EXPECT_EQ(job->GetNamespace(), "root/vltnnxns");
  ExpectProperties(*job, {{"InstanceID", true, 8, "TSLY:Job:12"}});
}

TEST(CimResponseParser, MultipleResponsesCountTheirIndex) {
  CimResponse response;
  CimResponseMessage* message = response.Parse(ReadGolden("response_multi.xml"), "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 3u);
  const char* texts[] = {"first", "CIM_A", "CIM_B"};
  const char* methods[] = {"GetProperty", "EnumerateClassNames", "EnumerateClassNames"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(message->GetEntry(i)->GetKind(), kCimEntryValue);
    EXPECT_EQ(message->GetEntry(i)->GetText(), texts[i]);
    EXPECT_EQ(message->GetEntry(i)->GetMethodName(), methods[i]);
  }
}

// The entries of one method response share its name, yet each keeps what
// it is given; the next parse gives its own name.
TEST(CimResponseParser, EntriesKeepTheirMethodNamesApart) {
  CimResponse response;
  CimResponseMessage* message = response.Parse(ReadGolden("response_named_instances.xml"), "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 2u);
  message->GetEntry(0)->SetMethodName("Renamed");
  EXPECT_EQ(message->GetEntry(0)->GetMethodName(), "Renamed");
  EXPECT_EQ(message->GetEntry(1)->GetMethodName(), "EnumerateInstances");
  message = response.Parse(ReadGolden("response_multi.xml"), "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 3u);
  EXPECT_EQ(message->GetEntry(0)->GetMethodName(), "GetProperty");
  EXPECT_EQ(message->GetEntry(2)->GetMethodName(), "EnumerateClassNames");
  message = response.Parse(ReadGolden("response_named_instances.xml"), "ns");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetEntry(0)->GetMethodName(), "EnumerateInstances");
  CimResponseEntry unnamed(kCimEntryValue);
  EXPECT_EQ(unnamed.GetMethodName(), "");
}

TEST(CimResponseParser, ErrorsAreErrorEntries) {
  CimResponse response;
  CimResponseMessage* message = response.Parse(ReadGolden("response_error.xml"), "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 1u);
  CimResponseEntry* entry = message->GetEntry(0);
  EXPECT_EQ(entry->GetKind(), kCimEntryError);
  EXPECT_EQ(entry->GetText(), "CIM_ERR_NOT_FOUND: no such job");
  EXPECT_EQ(entry->GetMethodName(), "");
  EXPECT_EQ(entry->GetInstance(), nullptr);
  // The error's instance was read, and no entry holds it.
  ASSERT_EQ(response.GetInstances().size(), 1u);
  EXPECT_EQ(response.GetInstances()[0]->GetClassName(), "CIM_Error");
}

std::string Wrap(const std::string& rsp) {
  return "<CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\"><MESSAGE ID=\"5\" PROTOCOLVERSION=\"1.0\">"
         "<SIMPLERSP>" + rsp + "</SIMPLERSP></MESSAGE></CIM>";
}

std::string IReturn(const std::string& content) {
  return Wrap("<IMETHODRESPONSE NAME=\"Op\"><IRETURNVALUE>" + content + "</IRETURNVALUE></IMETHODRESPONSE>");
}

const std::string kName =
    "<INSTANCENAME CLASSNAME=\"C\"><KEYBINDING NAME=\"K\"><KEYVALUE VALUETYPE=\"string\">1</KEYVALUE>"
    "</KEYBINDING></INSTANCENAME>";
const std::string kNsPath =
    "<NAMESPACEPATH><HOST>h</HOST><LOCALNAMESPACEPATH><NAMESPACE NAME=\"a\"/><NAMESPACE NAME=\"b\"/>"
    "</LOCALNAMESPACEPATH></NAMESPACEPATH>";

// The kinds of intrinsic results, one entry per object.
TEST(CimResponseParser, IntrinsicResultsOfEveryKind) {
  struct Case {
    std::string content;
    std::vector<std::string> classes;     // per entry: "-" for a value entry
    std::vector<std::string> namespaces;
  };
  const Case cases[] = {
      {kName + kName, {"C", "C"}, {"dflt", "dflt"}},
      {"<INSTANCENAME CLASSNAME=\"Keyless\"/>", {"(none)"}, {""}},
      {"<INSTANCE CLASSNAME=\"I1\"/><INSTANCE CLASSNAME=\"I2\"></INSTANCE>", {"I1", "I2"}, {"dflt", "dflt"}},
      {"<OBJECTPATH><INSTANCEPATH>" + kNsPath + kName + "</INSTANCEPATH></OBJECTPATH>"
       "<OBJECTPATH><CLASSPATH>" + kNsPath + "<CLASSNAME NAME=\"K2\"/></CLASSPATH></OBJECTPATH>",
       {"C", "K2"}, {"a/b", "a/b"}},
      {"<VALUE.OBJECTWITHPATH><INSTANCEPATH>" + kNsPath + kName + "</INSTANCEPATH>"
       "<INSTANCE CLASSNAME=\"C\"><PROPERTY NAME=\"P\" TYPE=\"string\"><VALUE>v</VALUE></PROPERTY>"
       "</INSTANCE></VALUE.OBJECTWITHPATH>",
       {"C"}, {"a/b"}},
      {"<VALUE>text</VALUE>", {"-"}, {""}},
      {"", {"-"}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    CimResponse response;
    CimResponseMessage* message = response.Parse(IReturn(c.content), "dflt");
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->GetEntryCount(), c.classes.size());
    for (size_t i = 0; i < c.classes.size(); ++i) {
      CimResponseEntry* entry = message->GetEntry(i);
      if (c.classes[i] == "-") {
        EXPECT_EQ(entry->GetKind(), kCimEntryValue);
        EXPECT_EQ(entry->GetText(), c.content.empty() ? "" : "text");
        continue;
      }
      EXPECT_EQ(entry->GetKind(), kCimEntryInstance);
      if (c.classes[i] == "(none)") {
        EXPECT_EQ(entry->GetInstance(), nullptr);
        continue;
      }
      ASSERT_NE(entry->GetInstance(), nullptr);
      EXPECT_EQ(entry->GetInstance()->GetClassName(), c.classes[i]);
      EXPECT_EQ(entry->GetInstance()->GetNamespace(), c.namespaces[i]);
    }
  }
}

TEST(CimResponseParser, ResultsNotReadAndNamelessResponsesReportNothing) {
  const std::string texts[] = {
      IReturn("<CLASS NAME=\"NotRead\"/>"),
      Wrap("<IMETHODRESPONSE><IRETURNVALUE><VALUE>x</VALUE></IRETURNVALUE></IMETHODRESPONSE>"),
      Wrap("<METHODRESPONSE NAME=\"\"><RETURNVALUE PARAMTYPE=\"uint32\"><VALUE>1</VALUE></RETURNVALUE></METHODRESPONSE>"),
      // Content a method response does not carry: its instance is not reported.
      Wrap("<METHODRESPONSE NAME=\"M\"><RETURNVALUE PARAMTYPE=\"uint32\"><VALUE>1</VALUE></RETURNVALUE>"
           "<SURPRISE/></METHODRESPONSE>"),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    CimResponse response;
    // A parse that reported nothing made no message.
    EXPECT_EQ(response.Parse(text, "ns"), nullptr);
    EXPECT_EQ(response.GetMessage(), nullptr);
  }
}

TEST(CimResponseParser, ReadersStopAtWhatTheyDoNotExpectAndTheParseMovesOn) {
  // A PROPERTY without TYPE stops its instance; the next result is still read.
  const std::string text = IReturn(
      "<INSTANCE CLASSNAME=\"A\"><PROPERTY NAME=\"P1\" TYPE=\"string\"><VALUE>1</VALUE></PROPERTY>"
      "<PROPERTY NAME=\"NoType\"><VALUE>2</VALUE></PROPERTY>"
      "<PROPERTY NAME=\"P3\" TYPE=\"string\"><VALUE>3</VALUE></PROPERTY></INSTANCE>"
      "<INSTANCE CLASSNAME=\"B\"><PROPERTY NAME=\"Q\" TYPE=\"sint8\"><VALUE>-1</VALUE></PROPERTY></INSTANCE>");
  CimResponse response;
  CimResponseMessage* message = response.Parse(text, "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 2u);
  ExpectProperties(*message->GetEntry(0)->GetInstance(), {{"P1", false, 8, "1"}});
  ExpectProperties(*message->GetEntry(1)->GetInstance(), {{"Q", false, 16, "-1"}});
}

TEST(CimResponseParser, MalformedAndHostileTextsFail) {
  const std::string deep = [] {
    std::string open, close;
    for (int i = 0; i < 80; ++i) {
      open += "<VALUE.REFERENCE><INSTANCENAME CLASSNAME=\"C\"><KEYBINDING NAME=\"K\">";
      close = "</KEYBINDING></INSTANCENAME></VALUE.REFERENCE>" + close;
    }
    return IReturn("<INSTANCENAME CLASSNAME=\"Top\"><KEYBINDING NAME=\"K\">" + open + close +
                   "</KEYBINDING></INSTANCENAME>");
  }();
  const std::string good = IReturn("<VALUE>x</VALUE>");
  const std::string texts[] = {
      "",
      "not xml",
      "<CIM><SIMPLERSP/></CIM>",                      // the token after the root is no MESSAGE
      "<CIM><!-- c --><MESSAGE ID=\"1\"/></CIM>",     // nor is a comment
      good.substr(0, good.size() - 20),              // cut short
      good + "<CIM/>",                               // a second root
      "<CIM><MESSAGE><SIMPLERSP></MESSAGE></CIM>",   // tags that do not match
      deep,                                          // nested deeper than the parser reads
      std::string(16 * 1024 * 1024 + 1, ' '),        // larger than any response it takes
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 120));
    CimResponse response;
    EXPECT_EQ(response.Parse(text, "ns"), nullptr);
  }
  // A cut-short response whose first results were reported keeps them in
  // the message, and Parse still answers none.
  std::string names;
  for (int i = 0; i < 200; ++i) names += "<CLASSNAME NAME=\"C\"/>";
  const std::string cut = IReturn(names).substr(0, 3000);
  CimResponse response;
  EXPECT_EQ(response.Parse(cut, "ns"), nullptr);
  ASSERT_NE(response.GetMessage(), nullptr);
  EXPECT_EQ(response.GetMessage()->GetEntry(0)->GetText(), "C");
  // The next parse replaces the message.
  ASSERT_NE(response.Parse(good, "ns"), nullptr);
  EXPECT_EQ(response.GetMessage()->GetEntryCount(), 1u);
}

// A message of many entries keeps them in the order they came.
TEST(CimResponseParser, ManyEntriesKeepTheirOrder) {
  std::string names;
  for (int i = 0; i < 300; ++i) names += "<CLASSNAME NAME=\"C" + std::to_string(i) + "\"/>";
  CimResponse response;
  CimResponseMessage* message = response.Parse(IReturn(names), "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 300u);
  for (size_t i = 0; i < 300; ++i) EXPECT_EQ(message->GetEntry(i)->GetText(), ("C" + std::to_string(i)).c_str());
  EXPECT_EQ(message->GetLastEntry(), message->GetEntry(299));
  EXPECT_THROW(message->GetEntry(300), std::out_of_range);
}

// A text given as its bytes is read to its length, from a buffer that need
// not end in a NUL, and gives what the same text as a string gives.
TEST(CimResponseParser, ATextGivenAsItsBytesIsReadToItsLength) {
  const std::string good = IReturn(kName + "<INSTANCENAME CLASSNAME=\"D\"/>");
  const std::string withNul = IReturn("<VALUE>a" + std::string(1, '\0') + "b</VALUE>");
  // The response, then a second root that only the longer range holds.
  const std::string followed = good + "<CIM/>";
  const std::vector<char> bytes(followed.begin(), followed.end());
  CimResponse whole;
  CimResponseMessage* message = whole.Parse(bytes.data(), good.size(), "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 2u);
  const CimInstance* first = message->GetEntry(0)->GetInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetClassName(), "C");
  EXPECT_EQ(first->GetNamespace(), "ns");
  ExpectProperties(*first, {{"K", true, 8, "1"}});
  EXPECT_EQ(message->GetEntry(1)->GetInstance(), nullptr);

  const struct {
    const char* what;
    const char* text;
    size_t length;
  } refused[] = {
      {"the second root", bytes.data(), bytes.size()},
      {"cut short", bytes.data(), good.size() - 1},
      {"a NUL byte", withNul.data(), withNul.size()},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    CimResponse bytesResponse;
    EXPECT_EQ(bytesResponse.Parse(c.text, c.length, "ns"), nullptr);
    CimResponse textResponse;
    EXPECT_EQ(textResponse.Parse(TslyString(std::string(c.text, c.length)), "ns"), nullptr);
  }
  const std::string large(16 * 1024 * 1024 + 1, ' ');
  CimResponse largeResponse;
  EXPECT_EQ(largeResponse.Parse(large.data(), large.size(), "ns"), nullptr);
  CimResponse none;
  EXPECT_EQ(none.Parse(nullptr, 0, "ns"), nullptr);
}

// Nodes nested down to depth 64 (the root at 0) are read; one level more
// ends the parse. The instance name's key bindings nest three levels a
// reference: after k of them the innermost key value lies at 7 + 3k, its
// text one deeper.
TEST(CimResponseParser, NestingFromBothSidesOfItsLimit) {
  auto nested = [](int k, bool text) {
    std::string open, close;
    for (int i = 0; i < k; ++i) {
      open += "<VALUE.REFERENCE><INSTANCENAME CLASSNAME=\"C\"><KEYBINDING NAME=\"K\">";
      close = "</KEYBINDING></INSTANCENAME></VALUE.REFERENCE>" + close;
    }
    const std::string leaf =
        text ? "<KEYVALUE VALUETYPE=\"string\">1</KEYVALUE>" : "<KEYVALUE VALUETYPE=\"string\"/>";
    return IReturn("<INSTANCENAME CLASSNAME=\"Top\"><KEYBINDING NAME=\"K\">" + open + leaf + close +
                   "</KEYBINDING></INSTANCENAME>");
  };
  const struct {
    int k;
    bool text;
    int depth;
    bool parses;
  } cases[] = {{18, true, 62, true}, {19, false, 64, true}, {19, true, 65, false}, {20, false, 67, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    CimResponse response;
    EXPECT_EQ(c.parses, response.Parse(nested(c.k, c.text), "ns") != nullptr);
  }
}

// A PROPERTY with `count` attributes (NAME, TYPE and fillers), after a prolog.
std::string PropertyWithAttributes(int count, const std::string& prolog = "") {
  std::string attrs = "NAME=\"P\" TYPE=\"string\"";
  for (int i = 2; i < count; ++i) attrs += " X" + std::to_string(i) + "=\"a=b\"";
  return prolog + IReturn("<INSTANCE CLASSNAME=\"C\"><PROPERTY " + attrs +
                          "><VALUE>v</VALUE></PROPERTY></INSTANCE>");
}

TEST(CimResponseParser, AnElementOfMoreThan64AttributesIsRefusedWhole) {
  struct Case {
    int count;
    bool parses;
  } const cases[] = {{63, true}, {64, true}, {65, false}, {20000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    CimResponse response;
    CimResponseMessage* message = response.Parse(PropertyWithAttributes(c.count), "ns");
    if (c.parses) {
      ASSERT_NE(message, nullptr);
      ASSERT_EQ(message->GetEntryCount(), 1u);
      std::vector<CimProperty*> props = message->GetEntry(0)->GetInstance()->GetProperties();
      ASSERT_EQ(props.size(), 1u);
      EXPECT_EQ(props[0]->Value, "v");
      EXPECT_EQ(response.GetParseError(), "");
    } else {
      EXPECT_EQ(message, nullptr);
      EXPECT_EQ(response.GetMessage(), nullptr) << "nothing of it was read";
      EXPECT_EQ(response.GetParseError(), "CIM-XML element with more than 64 attributes refused");
    }
  }
  // What only looks like attributes is not counted: a comment, a CDATA
  // section and a processing instruction full of them.
  std::string many;
  for (int i = 0; i < 100; ++i) many += " a" + std::to_string(i) + "=\"1\"";
  const std::string prolog = "<!--" + many + "--><?pi" + many + "?>";
  CimResponse response;
  ASSERT_NE(response.Parse(PropertyWithAttributes(64, prolog), "ns"), nullptr);
  ASSERT_NE(response.Parse(IReturn("<VALUE><![CDATA[<E" + many + "/>]]></VALUE>"), "ns"), nullptr);
  EXPECT_EQ(response.GetMessage()->GetEntry(0)->GetText(), "<E" + many + "/>");
  // A quoted value may hold a '>', an '=' and the other quote: the tag goes
  // on after it, and its attributes are counted to the tag's real end.
  auto quotedValues = [](int count) {
    std::string attrs = "NAME=\"P\" TYPE='string'";
    for (int i = 2; i < count; ++i) attrs += " Q" + std::to_string(i) + "='a>\"b=c'";
    return IReturn("<INSTANCE CLASSNAME=\"C\"><PROPERTY " + attrs + "><VALUE>v</VALUE></PROPERTY></INSTANCE>");
  };
  ASSERT_NE(response.Parse(quotedValues(64), "ns"), nullptr);
  EXPECT_EQ(response.GetMessage()->GetEntry(0)->GetInstance()->GetProperties().size(), 1u);
  EXPECT_EQ(response.Parse(quotedValues(65), "ns"), nullptr);
  EXPECT_EQ(response.GetParseError(), "CIM-XML element with more than 64 attributes refused");
  // A later text within the limit parses again and clears the error.
  ASSERT_EQ(response.Parse(PropertyWithAttributes(65), "ns"), nullptr);
  ASSERT_NE(response.Parse(PropertyWithAttributes(2), "ns"), nullptr);
  EXPECT_EQ(response.GetParseError(), "");
}

TEST(CimResponseParser, ExternalEntitiesAndDocumentTypesAreNotLoaded) {
  vtdm_test::ScopedTempDir dir("cimxml");
  const std::string secret = dir.path() + "/secret.txt";
  const std::string dtd = dir.path() + "/cim.dtd";
  std::ofstream(secret) << "SECRET";
  std::ofstream(dtd) << "<!ATTLIST PROPERTY TYPE CDATA \"string\">";
  const std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE CIM SYSTEM \"file://" + dtd + "\" [\n"
      "  <!ENTITY ext SYSTEM \"file://" + secret + "\">\n"
      "  <!ENTITY net SYSTEM \"http://127.0.0.1:9/x\">\n"
      "]>\n" +
      IReturn("<INSTANCE CLASSNAME=\"C\"><PROPERTY NAME=\"P\" TYPE=\"string\"><VALUE>&ext;</VALUE></PROPERTY>"
              "<PROPERTY NAME=\"N\" TYPE=\"string\"><VALUE>&net;</VALUE></PROPERTY>"
              "<PROPERTY NAME=\"Defaulted\"><VALUE>d</VALUE></PROPERTY></INSTANCE>");
  CimResponse response;
  CimResponseMessage* message = response.Parse(text, "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 1u);
  // No text from the files or the network, and no TYPE from the external
  // document type: "Defaulted" has none and stops the instance.
  EXPECT_TRUE(message->GetEntry(0)->GetInstance()->GetProperties().empty());
}

// libxml2 is given the text in pieces: wherever their borders fall (a
// comment before the root moves them through every byte of the body), a
// text is read whole, with its character references, predefined entities
// and CDATA sections, and names and attribute values are read whole.
TEST(CimResponseParser, TextsAndNamesAcrossThePiecesOfTheInput) {
  std::string plain;
  for (int i = 0; i < 60; ++i) plain += "word" + std::to_string(i) + " ";
  const std::string body = IReturn(
      "<INSTANCE CLASSNAME=\"VLTN_Long&amp;Name\">"
      "<PROPERTY NAME=\"Text\" TYPE=\"string\"><VALUE>" + plain +
      "&#65;&#x42;&amp;&lt;<![CDATA[<x>&amp;]]>" + plain + "</VALUE></PROPERTY>"
      "<PROPERTY.ARRAY NAME=\"List\" TYPE=\"uint16\"><VALUE.ARRAY><VALUE>17</VALUE><VALUE>4711</VALUE>"
      "</VALUE.ARRAY></PROPERTY.ARRAY></INSTANCE>");
  const std::string text = plain + "AB&<<x>&amp;" + plain;
  for (size_t shift = 0; shift <= 600; ++shift) {
    SCOPED_TRACE(shift);
    CimResponse response;
    CimResponseMessage* message = response.Parse("<!--" + std::string(shift, 'c') + "-->" + body, "ns");
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->GetEntryCount(), 1u);
    const CimInstance* instance = message->GetEntry(0)->GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetClassName(), "VLTN_Long&Name");
    ExpectProperties(*instance, {{"Text", false, 8, text.c_str()}, {"List", false, 18, "", {"17", "4711"}, true}});
  }
}

// Blank text (spaces, tabs, line ends) is dropped where libxml2 drops it
// from a tree built without blanks: next to elements, and before a CDATA
// section that is an element's first content; kept in text, after text,
// under xml:space="preserve" and in an element the internal subset declares
// to hold text.
TEST(CimResponseParser, BlankTextIsDroppedWhereATreeWithoutBlanksDropsIt) {
  const struct {
    std::string prolog;
    std::string value;
    const char* text;
  } cases[] = {
      {"", "<VALUE>  v \t</VALUE>", "  v \t"},
      {"", "<VALUE> <![CDATA[x]]> </VALUE>", "x "},
      {"", "<VALUE>\n  <![CDATA[abc]]>\n</VALUE>", "abc\n"},
      {"", "<VALUE>\r\n<![CDATA[x]]></VALUE>", "x"},
      {"", "<VALUE xml:space=\"preserve\"> <![CDATA[x]]></VALUE>", " x"},
      {"", "<VALUE>&#32;<![CDATA[x]]></VALUE>", " x"},
      {"", "<VALUE>   </VALUE>", ""},
      {"<!DOCTYPE CIM [<!ELEMENT VALUE (#PCDATA)>]>", "<VALUE> <![CDATA[x]]></VALUE>", " x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CimResponse response;
    CimResponseMessage* message = response.Parse(c.prolog + IReturn(c.value), "ns");
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->GetEntryCount(), 1u);
    EXPECT_EQ(message->GetEntry(0)->GetKind(), kCimEntryValue);
    EXPECT_EQ(message->GetEntry(0)->GetText(), c.text);
  }
}

// The internal subset is read: its attribute defaults apply and its entities
// are replaced in attribute values; in text an entity reference is not
// replaced (the text before it is the value). Entities that expand without
// bound refuse the text. An element with a bound prefix is known by its
// local name; one whose prefix is bound to nothing is no CIM-XML element.
TEST(CimResponseParser, TheInternalSubsetAndNamespaces) {
  const std::string subset =
      "<!DOCTYPE CIM [\n<!ENTITY name \"VLTN_Card\">\n<!ATTLIST PROPERTY TYPE CDATA \"uint8\">\n]>\n";
  CimResponse response;
  CimResponseMessage* message = response.Parse(
      subset + IReturn("<INSTANCE CLASSNAME=\"&name;:a&amp;b&#38;c&#x41;\">"
                       "<PROPERTY NAME=\"Slot\"><VALUE>3&name;4</VALUE></PROPERTY>"
                       "<PROPERTY NAME=\"Label\" TYPE=\"string\"><VALUE>&name;</VALUE></PROPERTY></INSTANCE>"),
      "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 1u);
  EXPECT_EQ(message->GetEntry(0)->GetInstance()->GetClassName(), "VLTN_Card:a&b&cA");
  ExpectProperties(*message->GetEntry(0)->GetInstance(), {{"Slot", false, 17, "3"}});

  std::string laughs = "<!DOCTYPE CIM [\n<!ENTITY l0 \"lol\">\n";
  for (int i = 1; i <= 10; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n";
  EXPECT_EQ(response.Parse(laughs + IReturn("<VALUE>&l10;</VALUE>"), "ns"), nullptr);
  EXPECT_EQ(response.Parse(laughs + IReturn("<INSTANCE CLASSNAME=\"&l10;\"/>"), "ns"), nullptr);

  message = response.Parse(IReturn("<v:VALUE xmlns:v=\"urn:x\">bound</v:VALUE>"), "ns");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->GetEntryCount(), 1u);
  EXPECT_EQ(message->GetEntry(0)->GetText(), "bound");
  // The result of an unknown kind reports nothing.
  EXPECT_EQ(response.Parse(IReturn("<v:VALUE>unbound</v:VALUE>"), "ns"), nullptr);
  EXPECT_EQ(response.GetMessage(), nullptr);
}

TEST(CimResponseModel, EntriesFollowTheResponseIndex) {
  CimResponse response;
  CimMessageHeader header;
  header.MethodName = "M";
  header.MessageId = "12";
  header.ResponseIndex = 2;
  response.AddValueEntry(header, "third", false);
  CimResponseMessage* message = response.GetMessage();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetHeaderText3(), "12");
  ASSERT_EQ(message->GetEntryCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(message->GetEntry(i)->GetKind(), kCimEntryValue);
    EXPECT_EQ(message->GetEntry(i)->GetMethodName(), "M");
    EXPECT_EQ(message->GetEntry(i)->GetText(), i == 2 ? "third" : "");
  }
  header.ResponseIndex = 0;
  response.AddValueEntry(header, "a", false);
  response.AddValueEntry(header, "b", false);
  ASSERT_EQ(message->GetEntryCount(), 5u);
  EXPECT_EQ(message->GetEntry(3)->GetText(), "a");
  EXPECT_EQ(message->GetEntry(4)->GetText(), "b");
  response.AddValueEntry(header, "oops", true);
  EXPECT_EQ(message->GetEntry(5)->GetKind(), kCimEntryError);
  EXPECT_EQ(message->GetEntry(5)->GetMethodName(), "");

  // Instances: each entry takes its own; one never handed to an entry, and
  // one handed twice, are deleted once by the response (AddressSanitizer
  // would see a second deletion or a leak).
  CimInstance* taken = response.AddInstance("Taken");
  CimInstance* orphan = response.AddInstance("Orphan");
  response.AddInstanceEntry(header, taken);
  response.AddInstanceEntry(header, taken);
  EXPECT_EQ(message->GetEntry(6)->GetInstance(), taken);
  EXPECT_EQ(message->GetEntry(7)->GetInstance(), nullptr);
  EXPECT_EQ(response.GetInstances().size(), 2u);
  EXPECT_EQ(orphan->GetClassName(), "Orphan");
  response.DeleteInstances();
  EXPECT_TRUE(response.GetInstances().empty());
  EXPECT_EQ(message->GetEntry(6)->GetInstance()->GetClassName(), "Taken");
}

TEST(CimResponseModel, AnEntryKeepsOneInstance) {
  CimResponseEntry entry(kCimEntryInstance);
  entry.SetInstance(new CimInstance("First"));
  entry.SetInstance(new CimInstance("Second"));  // the first is deleted
  EXPECT_EQ(entry.GetInstance()->GetClassName(), "Second");
  entry.SetText("t");
  EXPECT_EQ(entry.GetText(), "t");
}

TEST(CimResponseParser, TokenCodes) {
  EXPECT_EQ(CimXmlStartCode("cim"), 2);
  EXPECT_EQ(CimXmlStartCode("VALUE"), 16);
  EXPECT_EQ(CimXmlStartCode("SimpleReqAck"), 138);
  EXPECT_EQ(CimXmlStartCode("responsedestinaton"), 136);
  EXPECT_EQ(CimXmlStartCode("responsedestination"), 140);
  EXPECT_EQ(CimXmlStartCode("unknown"), 140);
  EXPECT_EQ(CimXmlStartCode("Value.ObjectWithLocalPath"), 32);
  EXPECT_EQ(CimXmlStartCode("value.objectwithlocalpathx"), 140);  // longer than any name
  EXPECT_EQ(CimXmlStartCode("valu"), 140);
  EXPECT_EQ(CimXmlStartCode(""), 140);
}

}  // namespace
