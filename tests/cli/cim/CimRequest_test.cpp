// The CIM-XML request writer and builder against hand-written requests
// (golden/), and the operation settings they read.
#include <gtest/gtest.h>

#include <memory>

#include "CimGolden.h"
#include "CimInstance.h"
#include "CimOpSettings.h"
#include "CimXmlWriter.h"

namespace {

// The id the next writer takes (each BuildCimRequest makes one writer).
int32_t NextId() { return CimXmlWriter::_nextMessageID; }

// The body of a request between <SIMPLEREQ> and </SIMPLEREQ>.
std::string Body(const TslyString& request) {
  // Works on a std::string copy of the request, because find and substr are needed to cut out the
  // part that the tests compare.
  std::string text(request.GetString());
  size_t open = text.find("<SIMPLEREQ>");
  size_t close = text.find("</SIMPLEREQ>");
  // Has to run before the cut, since npos in the arithmetic below would wrap round. The text comes
  // back behind a marker, so a failed comparison prints what was built; an empty request gives
  // just "(no SIMPLEREQ) ".
  if (open == std::string::npos || close == std::string::npos) return "(no SIMPLEREQ) " + text;
  // 11 is the length of "<SIMPLEREQ>". With the tag at 100 and the closing tag at 150, the cut
  // starts at 111 and takes 39 characters.
  return text.substr(open + 11, close - open - 11);
}

// One key and one plain property: references built from this instance must carry DeviceID and
// leave Caption out. It is returned by value, so a test that needs a pointer to it first keeps it
// in a local.
CimInstance Port() {
  CimInstance port("root/cimv2", "VLTN_NetworkController");
  port.SetPropertyValue("DeviceID", "5", kCimString, true);
  port.SetPropertyValue("Caption", "not a key", kCimString, false);
  return port;
}

// The expected file is filled in with the writer's own id, as ids depend on how many writers ran
// earlier in the process. The second check holds that Serialize leaves the writer as it was: two
// calls give equal text.
TEST(CimXmlWriter, EmptyWriterSerializesToTheEnvelope) {
  CimXmlWriter writer;
  EXPECT_EQ(writer.Serialize().GetString(), RequestGolden("writer_empty.xml", writer.GetMessageId()));
  EXPECT_EQ(writer.Serialize(), writer.Serialize());
}

// Ids come from one static counter, so the test compares differences and no fixed numbers. It
// holds as long as no other writer is made between these lines. NextId only reads the counter and
// takes no id.
TEST(CimXmlWriter, WritersTakeConsecutiveIds) {
  CimXmlWriter first;
  CimXmlWriter second;
  EXPECT_EQ(second.GetMessageId(), first.GetMessageId() + 1);
  EXPECT_EQ(NextId(), second.GetMessageId() + 1);
}

TEST(CimXmlWriter, NamespacePathPieces) {
  // Both slash kinds separate names, and empty pieces between, before or after separators are
  // dropped: the third path, //root//a\/b/ once unescaped, yields root, a and b. An empty path
  // still writes the element, with no children.
  struct Case { const char* ns; const char* xml; };
  const Case cases[] = {
      {"root/vltnnxns", "<LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"vltnnxns\"/></LOCALNAMESPACEPATH>"},
      {"root\\cimv2", "<LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"cimv2\"/></LOCALNAMESPACEPATH>"},
      {"//root//a\\/b/", "<LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"a\"/><NAMESPACE NAME=\"b\"/></LOCALNAMESPACEPATH>"},
      {"", "<LOCALNAMESPACEPATH/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ns);
    CimXmlWriter writer;
    writer.StartSimpleReq();
    writer.WriteLocalNamespacePath(c.ns);
    // Closes SIMPLEREQ. WriteLocalNamespacePath has already closed its own element, so one start
    // here needs one end.
    writer.EndElement();
    EXPECT_EQ(Body(writer.Serialize()), c.xml);
  }
}

// Two parts: how the number of instances shapes a reference value, then how attribute flags and
// boolean parameters are spelled.
TEST(CimXmlWriter, ValueReferencesAndFlags) {
  CimInstance a = Port();
  CimInstance b("ns", "B");
  b.SetPropertyValue("K", "1", kCimUint8, true);
  // Caption is missing from this text because INSTANCENAME lists key bindings, and Port marks
  // DeviceID alone as a key.
  const std::string refA =
      "<VALUE.REFERENCE><LOCALINSTANCEPATH><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
      "<NAMESPACE NAME=\"cimv2\"/></LOCALNAMESPACEPATH><INSTANCENAME CLASSNAME=\"VLTN_NetworkController\">"
      "<KEYBINDING NAME=\"DeviceID\"><KEYVALUE VALUETYPE=\"string\">5</KEYVALUE></KEYBINDING>"
      "</INSTANCENAME></LOCALINSTANCEPATH></VALUE.REFERENCE>";
  const std::string refB =
      "<VALUE.REFERENCE><LOCALINSTANCEPATH><LOCALNAMESPACEPATH><NAMESPACE NAME=\"ns\"/>"
      "</LOCALNAMESPACEPATH><INSTANCENAME CLASSNAME=\"B\"><KEYBINDING NAME=\"K\">"
      "<KEYVALUE VALUETYPE=\"uint8\">1</KEYVALUE></KEYBINDING></INSTANCENAME></LOCALINSTANCEPATH>"
      "</VALUE.REFERENCE>";
  // The length of the list picks the form: one instance is a bare VALUE.REFERENCE, two are wrapped
  // in VALUE.ARRAY in list order, and none gives an empty array element. The lists hold plain
  // pointers, so a and b have to outlive the cases.
  struct Case { std::vector<CimInstance*> list; std::string xml; };
  const Case cases[] = {
      {{&a}, refA},
      {{&a, &b}, "<VALUE.ARRAY>" + refA + refB + "</VALUE.ARRAY>"},
      {{}, "<VALUE.ARRAY/>"},
  };
  for (const Case& c : cases) {
    CimXmlWriter writer;
    writer.StartSimpleReq();
    writer.WriteValueReferences(c.list);
    writer.EndElement();
    EXPECT_EQ(Body(writer.Serialize()), c.xml);
  }

  // The flags become attributes of the open QUALIFIER in the order of the calls. Attributes spell
  // booleans "True" and "False", while the parameter values further down are "TRUE" and "FALSE";
  // the comparison is exact, so the two spellings must not be merged.
  CimXmlWriter writer;
  writer.StartSimpleReq();
  writer.StartQualifier();
  writer.WritePropagated(true);
  writer.WriteOverridable(false);
  writer.WriteTranslatable(true);
  writer.WriteToSubclass(false);
  writer.WriteToInstance(true);
  writer.WriteIsArray(false);
  writer.WriteType(kCimSint16);
  writer.WriteClassOrigin("CIM_X");
  writer.WriteSuperClass("CIM_Y");
  // Ends QUALIFIER before the parameters start, making them its siblings under SIMPLEREQ. As
  // nothing but attributes was written since its start, it comes out self-closed.
  writer.EndElement();
  writer.WriteBooleanParam("LocalOnly", true);
  writer.WriteLocalOnlyParam(false);
  writer.WriteObjectClassParam("CIM_Z");
  writer.EndElement();
  EXPECT_EQ(Body(writer.Serialize()),
            "<QUALIFIER PROPAGATED=\"True\" OVERRIDABLE=\"False\" TRANSLATABLE=\"True\" "
            "TOSUBCLASS=\"False\" TOINSTANCE=\"True\" ISARRAY=\"False\" TYPE=\"sint16\" "
            "CLASSORIGIN=\"CIM_X\" SUPERCLASS=\"CIM_Y\"/>"
            "<IPARAMVALUE NAME=\"LocalOnly\"><VALUE>TRUE</VALUE></IPARAMVALUE>"
            "<IPARAMVALUE NAME=\"LocalOnly\"><VALUE>FALSE</VALUE></IPARAMVALUE>"
            "<IPARAMVALUE NAME=\"ObjectName\"><CLASSNAME NAME=\"CIM_Z\"/></IPARAMVALUE>");
  // Each step was tried on the scratch tree as well, and the tokens stay as recorded.
  EXPECT_GE(writer.GetLastStatus(), 0);
  // The token list starts with the caller's first element and not with the envelope. Index 0 is
  // SIMPLEREQ, 1 is QUALIFIER, and each attribute is one token that holds its value: 2 is
  // PROPAGATED, 3 is OVERRIDABLE.
  EXPECT_EQ(writer.GetTokens().front()->GetKind(), kTokSimpleReq);
  EXPECT_EQ(writer.GetTokens()[2]->GetText(), "True");
  EXPECT_EQ(writer.GetTokens()[3]->GetText(), "False");
}

// The ampersand must come out as &amp; or the request would not be well-formed XML.
TEST(CimXmlWriter, KeyValueTextIsCharacterDataInTheRequest) {
  CimXmlWriter writer;
  writer.StartSimpleReq();
  writer.StartKeyValue();
  writer.WriteKeyValueText("x&y");
  writer.EndElement();
  writer.EndElement();
  EXPECT_EQ(Body(writer.Serialize()), "<KEYVALUE>x&amp;y</KEYVALUE>");
  // Two starts, one text and two ends make five tokens, with the text in the middle at index 2.
  ASSERT_EQ(writer.GetTokens().size(), 5u);
  EXPECT_EQ(writer.GetTokens()[2]->GetKind(), kTokText);
}

// A property with empty text and one that holds just an instance array leave no trace in the
// output. A reference property is still written, as an element without a value, and the remaining
// ones keep the order in which they were set.
TEST(CimXmlWriter, PropertiesWithoutValuesAreSkipped) {
  CimInstance instance("C");
  instance.SetPropertyValue("Empty", "", kCimString, false);
  CimInstance embedded("E");
  instance.SetPropertyInstanceArray("OnlyInstances", {&embedded}, kCimString);
  instance.SetPropertyValue("Ref", "ns:C.K=\"1\"", kCimReference, false);
  instance.SetPropertyValue("Kept", "1", kCimUint8, false);
  CimXmlWriter writer;
  writer.StartSimpleReq();
  writer.WriteInstance(&instance);
  writer.EndElement();
  // A reference property names no instance on this platform: no VALUE.REFERENCE.
  EXPECT_EQ(Body(writer.Serialize()),
            "<INSTANCE CLASSNAME=\"C\"><PROPERTY.REFERENCE NAME=\"Ref\" TYPE=\"reference\"/>"
            "<PROPERTY NAME=\"Kept\" TYPE=\"uint8\"><VALUE>1</VALUE></PROPERTY></INSTANCE>");
}

TEST(CimRequestBuilder, EnumerateInstancesInTheDefaultNamespace) {
  EnumerateInstancesOpSettings settings("CIM_DiagnosticCompletionRecord");
  // Read before the build, because BuildCimRequest makes a writer that takes this id and moves the
  // counter on. Reading it afterwards would give an id one too high for the expected file.
  int32_t id = NextId();
  EXPECT_EQ(BuildCimRequest(settings, "root/vltnnxns").GetString(),
            RequestGolden("enumerate_instances.xml", id));
}

TEST(CimRequestBuilder, GetInstanceWithItsOwnNamespaceAndKeysOfEveryKind) {
  // Five keys of string, uint32, datetime and reference type, with the non-key Speed set between
  // them. SystemName holds characters that XML must escape.
  CimInstance name("root/vltnnxns", "VLTN_EthernetPort");
  name.SetPropertyValue("CreationClassName", "VLTN_EthernetPort", kCimString, true);
  name.SetPropertyValue("Speed", "10", kCimUint64, false);
  name.SetPropertyValue("DeviceID", "7", kCimUint32, true);
  name.SetPropertyValue("Installed", "20240101000000.000000+000", kCimDateTime, true);
  name.SetPropertyValue("Peer", "root:C.K=\"1\"", kCimReference, true);
  name.SetPropertyValue("SystemName", "a<b&c>\"d\"", kCimString, true);
  GetInstanceOpSettings settings(&name);
  // Differs from the namespace handed to BuildCimRequest, so the result shows which of the two is
  // used.
  settings.SetNamespace("interop");
  settings.SetIncludeClassOrigin(true);
  settings.SetLocalOnly(true);           // kept, never written
  settings.SetIncludeQualifiers(true);   // kept, never written
  // The getter gives access to the settings' own list, so this assignment fills it just as
  // SetPropertyList would.
  settings.GetPropertyList() = {"Name", "Status"};
  int32_t id = NextId();
  EXPECT_EQ(BuildCimRequest(settings, "root/vltnnxns").GetString(),
            RequestGolden("get_instance.xml", id));
}

TEST(CimRequestBuilder, CreateModifyAndMethodCalls) {
  // Covers a key, an empty value, a boolean and an array in one instance, so that one expected
  // file exercises the different ways a property is written.
  CimInstance setting("root/vltnnxns", "VLTN_DiagnosticSetting");
  setting.SetPropertyValue("SettingID", "3", kCimString, true);
  setting.SetPropertyValue("Caption", "", kCimString, false);
  setting.SetPropertyValue("HaltOnError", "false", kCimBoolean, false);
  setting.SetPropertyArray("LogStorage", {"2", "4"}, kCimUint16, false);
  {
    CreateInstanceOpSettings create(&setting);
    int32_t id = NextId();
    EXPECT_EQ(BuildCimRequest(create, "root/vltnnxns").GetString(),
              RequestGolden("create_instance.xml", id));
  }
  {
    CimInstance modified("root/vltnnxns", "VLTN_DiagnosticSetting");
    modified.SetPropertyValue("SettingID", "3", kCimString, true);
    modified.SetPropertyValue("ResultPersistence", "300", kCimUint32, false);
    ModifyInstanceOpSettings modify(&modified);
    // Names the one non-key property of the instance; the key SettingID identifies the instance
    // and is not listed.
    modify.SetPropertyList({"ResultPersistence"});
    int32_t id = NextId();
    EXPECT_EQ(BuildCimRequest(modify, "root/vltnnxns").GetString(),
              RequestGolden("modify_instance.xml", id));
  }
  {
    CimInstance test("elsewhere", "CIM_DiagnosticTest");
    test.SetPropertyValue("Name", "TSLY:TestCable", kCimString, true);
    // Carries the method's input parameters, one per property, and so needs neither a namespace
    // nor a class name.
    CimInstance in;
    // Port() is a temporary that is gone after this statement, well before the request is built.
    in.SetPropertyInstance("ManagedElement", Port(), kCimReference, false);
    in.SetPropertyValue("RequestedState", "4", kCimUint16, true);
    in.SetPropertyArray("Locales", {"en_US"}, kCimString, false);
    in.SetPropertyValue("Empty", "", kCimString, false);
    InvokeMethodOpSettings invoke(&test, "RunDiagnostic", &in);
    // An instance is the default target kind; a call on a class has to ask for it, as the next
    // block does.
    EXPECT_EQ(invoke.GetObjectKind(), kCimTargetInstance);
    int32_t id = NextId();
    // The target's own namespace is not used: the request's is.
    EXPECT_EQ(BuildCimRequest(invoke, "root/vltnnxns").GetString(),
              RequestGolden("invoke_method.xml", id));
  }
  {
    CimInstance service("root/vltnnxns", "ignored");
    // The path text and the class name differ on purpose: the comparison shows which of them
    // reaches the request.
    service.SetPathText("VLTN_iSCSIConfigurationService");
    CimInstance in;
    in.SetPropertyValue("Timeout", "30", kCimUint32, false);
    InvokeMethodOpSettings invoke(&service, "PingIPAddress", &in);
    // Must be set before the build, since the target would otherwise be taken as an instance.
    invoke.SetObjectKind(kCimTargetClass);
    int32_t id = NextId();
    EXPECT_EQ(BuildCimRequest(invoke, "root/vltnnxns").GetString(),
              RequestGolden("invoke_class_method.xml", id));
  }
}

TEST(CimRequestBuilder, AssociatorsWithEveryParameter) {
  CimInstance object = Port();
  // Port starts in root/cimv2; this moves the object into the namespace the request is built for.
  object.SetNamespace("root/vltnnxns");
  AssociatorsOpSettings settings(&object);
  settings.SetAssocClass("CIM_AvailableDiagnosticService");
  settings.SetResultClass("CIM_DiagnosticTest");
  settings.SetRole("UserOfService");
  settings.SetResultRole("ServiceProvided");
  settings.SetIncludeClassOrigin(true);
  settings.SetPropertyList({"Name"});
  int32_t id = NextId();
  EXPECT_EQ(BuildCimRequest(settings, "root/vltnnxns").GetString(),
            RequestGolden("associators.xml", id));
}

// The bodies of the smaller requests, written from the operations' tables.
TEST(CimRequestBuilder, ParametersOfEachOperation) {
  // K is a key, so it appears as the key binding in the expected object names below.
  CimInstance object("ns", "C");
  object.SetPropertyValue("K", "1", kCimString, true);
  const std::string ns = "<LOCALNAMESPACEPATH><NAMESPACE NAME=\"ns\"/></LOCALNAMESPACEPATH>";
  const std::string objectName =
      "<IPARAMVALUE NAME=\"ObjectName\"><INSTANCENAME CLASSNAME=\"C\"><KEYBINDING NAME=\"K\">"
      "<KEYVALUE VALUETYPE=\"string\">1</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>";
  // Wraps the expected parameters in the method element and the namespace path, so each check
  // spells out just what is particular to its operation.
  auto call = [&](const char* name, const std::string& params) {
    return std::string("<IMETHODCALL NAME=\"") + name + "\">" + ns + params + "</IMETHODCALL>";
  };
  // These tails also close IPARAMVALUE, so an expected parameter is its opening tag followed by
  // one of them.
  const std::string bTrue = "<VALUE>TRUE</VALUE></IPARAMVALUE>";
  const std::string bFalse = "<VALUE>FALSE</VALUE></IPARAMVALUE>";

  // With an empty class name the ClassName parameter is left out, and the four flags appear with
  // their defaults. Their order is part of the exact comparison.
  EnumerateClassesOpSettings classes(TslyString(""));
  EXPECT_EQ(Body(BuildCimRequest(classes, "ns")),
            call("EnumerateClasses",
                 "<IPARAMVALUE NAME=\"IncludeClassOrigin\">" + bFalse +
                 "<IPARAMVALUE NAME=\"IncludeQualifiers\">" + bTrue +
                 "<IPARAMVALUE NAME=\"DeepInheritance\">" + bFalse +
                 "<IPARAMVALUE NAME=\"LocalOnly\">" + bTrue));
  EnumerateClassesOpSettings named(TslyString("CIM_X"));
  // Compares the front of the request, to show that ClassName comes first. The method tag and
  // namespace path take 100 characters and the parameter's opening tag 30, so the cut at 150 falls
  // inside the CLASSNAME element, ahead of the flags.
  EXPECT_EQ(Body(BuildCimRequest(named, "ns")).substr(0, 150),
            call("EnumerateClasses", "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"CIM_X\"/></IPARAMVALUE>").substr(0, 150));

  EnumerateClassNamesOpSettings names(TslyString(""));
  names.SetDeepInheritance(true);
  EXPECT_EQ(Body(BuildCimRequest(names, "ns")),
            call("EnumerateClassNames", "<IPARAMVALUE NAME=\"DeepInheritance\">" + bTrue));

  // Unlike EnumerateClasses, this operation writes ClassName even when the name is empty.
  // IncludeQualifiers defaults to true here but does not appear in the request.
  EnumerateInstancesOpSettings noClass(TslyString(""));
  noClass.SetDeepInheritance(false);
  noClass.SetIncludeClassOrigin(true);
  EXPECT_EQ(Body(BuildCimRequest(noClass, "ns")),
            call("EnumerateInstances",
                 "<IPARAMVALUE NAME=\"IncludeClassOrigin\">" + bTrue +
                 "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"\"/></IPARAMVALUE>"
                 "<IPARAMVALUE NAME=\"DeepInheritance\">" + bFalse));

  EnumerateInstanceNamesOpSettings instanceNames(TslyString("CIM_Y"));
  EXPECT_EQ(Body(BuildCimRequest(instanceNames, "ns")),
            call("EnumerateInstanceNames",
                 "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"CIM_Y\"/></IPARAMVALUE>"));

  // The object is named by the same INSTANCENAME element as elsewhere, but the parameter is called
  // InstanceName, not ObjectName.
  DeleteInstanceOpSettings remove(&object);
  EXPECT_EQ(Body(BuildCimRequest(remove, "ns")),
            call("DeleteInstance",
                 "<IPARAMVALUE NAME=\"InstanceName\"><INSTANCENAME CLASSNAME=\"C\"><KEYBINDING NAME=\"K\">"
                 "<KEYVALUE VALUETYPE=\"string\">1</KEYVALUE></KEYBINDING></INSTANCENAME></IPARAMVALUE>"));

  // Empty class, role texts: only ObjectName (and IncludeClassOrigin "True"
  // when set, PropertyList when not empty, for the two non-name operations).
  AssociatorsOpSettings associators(&object);
  EXPECT_EQ(Body(BuildCimRequest(associators, "ns")), call("Associators", objectName));
  associators.SetIncludeQualifiers(true);  // kept, never written
  // This operation writes the flag as "True", where the enumerations above write "TRUE".
  associators.SetIncludeClassOrigin(true);
  EXPECT_EQ(Body(BuildCimRequest(associators, "ns")),
            call("Associators", objectName + "<IPARAMVALUE NAME=\"IncludeClassOrigin\"><VALUE>True</VALUE></IPARAMVALUE>"));
  AssociatorNamesOpSettings associatorNames(&object);
  EXPECT_EQ(Body(BuildCimRequest(associatorNames, "ns")), call("AssociatorNames", objectName));
  // Set in the reverse of the expected order: AssocClass still comes out before ResultRole, so the
  // operation fixes the order, not the setter calls.
  associatorNames.SetResultRole("R");
  associatorNames.SetAssocClass("A");
  EXPECT_EQ(Body(BuildCimRequest(associatorNames, "ns")),
            call("AssociatorNames", objectName +
                 "<IPARAMVALUE NAME=\"AssocClass\"><CLASSNAME NAME=\"A\"/></IPARAMVALUE>"
                 "<IPARAMVALUE NAME=\"ResultRole\"><VALUE>R</VALUE></IPARAMVALUE>"));
  ReferencesOpSettings references(&object);
  EXPECT_EQ(Body(BuildCimRequest(references, "ns")), call("References", objectName));
  // Each parameter appears once its setting is no longer empty; the property list becomes an array
  // of VALUE elements even for a single name.
  references.SetResultClass("RC");
  references.SetRole("Ro");
  references.GetPropertyList() = {"P"};
  EXPECT_EQ(Body(BuildCimRequest(references, "ns")),
            call("References", objectName +
                 "<IPARAMVALUE NAME=\"ResultClass\"><CLASSNAME NAME=\"RC\"/></IPARAMVALUE>"
                 "<IPARAMVALUE NAME=\"Role\"><VALUE>Ro</VALUE></IPARAMVALUE>"
                 "<IPARAMVALUE NAME=\"PropertyList\"><VALUE.ARRAY><VALUE>P</VALUE></VALUE.ARRAY></IPARAMVALUE>"));
  ReferenceNamesOpSettings referenceNames(&object);
  referenceNames.SetRole("Ro");
  EXPECT_EQ(Body(BuildCimRequest(referenceNames, "ns")),
            call("ReferenceNames", objectName + "<IPARAMVALUE NAME=\"Role\"><VALUE>Ro</VALUE></IPARAMVALUE>"));
}

// A caller recognises "no request" by the empty text. It comes back for an operation that has no
// request, for a number that does not fit the settings, and for a missing instance or object.
TEST(CimRequestBuilder, OperationsWithoutARequestGiveTheEmptyText) {
  EnumerateLeafClassesOpSettings leaf;
  EXPECT_EQ(BuildCimRequest(leaf, "ns"), "");
  EnumerateInstancesOpSettings kind14(TslyString("C"));
  kind14.SetOperation(14);
  EXPECT_EQ(BuildCimRequest(kind14, "ns"), "");
  EnumerateInstancesOpSettings mismatched(TslyString("C"));
  // The settings are still of the EnumerateInstances type. Type and operation number have to
  // agree, so GetInstance's number on them yields no request.
  mismatched.SetOperation(kCimOpGetInstance);
  EXPECT_EQ(BuildCimRequest(mismatched, "ns"), "");
  GetInstanceOpSettings noInstance(nullptr);
  EXPECT_EQ(BuildCimRequest(noInstance, "ns"), "");
  ReferencesOpSettings noObject;
  EXPECT_EQ(BuildCimRequest(noObject, "ns"), "");
}

TEST(CimOpSettings, DefaultsAndTheInstancesTheyPointTo) {
  EnumerateClassesOpSettings fromName(TslyString("C"));
  EXPECT_FALSE(fromName.GetDeepInheritance());
  EXPECT_TRUE(fromName.GetLocalOnly());
  EXPECT_TRUE(fromName.GetIncludeQualifiers());
  EXPECT_FALSE(fromName.GetIncludeClassOrigin());
  EXPECT_EQ(fromName.GetOperation(), 5);

  EnumerateLeafClassesOpSettings leaf;
  EXPECT_TRUE(leaf.GetLocalOnly());
  EXPECT_TRUE(leaf.GetIncludeQualifiers());
  EXPECT_FALSE(leaf.GetIncludeClassOrigin());
  EXPECT_EQ(leaf.GetOperation(), 6);
  // These values are the opposite of the defaults checked above, so the checks on fromLeaf pass
  // only if the conversion carries them over. DeepInheritance is not carried: it becomes true,
  // while settings made from a class name start with false.
  leaf.SetClassName("L");
  leaf.SetLocalOnly(false);
  leaf.SetIncludeQualifiers(false);
  leaf.SetIncludeClassOrigin(true);
  EnumerateClassesOpSettings fromLeaf(leaf);
  EXPECT_TRUE(fromLeaf.GetDeepInheritance());
  EXPECT_EQ(fromLeaf.GetClassName(), "L");
  EXPECT_FALSE(fromLeaf.GetLocalOnly());
  EXPECT_FALSE(fromLeaf.GetIncludeQualifiers());
  EXPECT_TRUE(fromLeaf.GetIncludeClassOrigin());

  EnumerateInstancesOpSettings instances(TslyString("I"));
  // The default differs from EnumerateClasses, where DeepInheritance starts out false.
  EXPECT_TRUE(instances.GetDeepInheritance());
  EXPECT_FALSE(instances.GetIncludeClassOrigin());
  EXPECT_TRUE(instances.GetIncludeQualifiers());

  struct Kind { std::unique_ptr<SingleRequest> settings; int32_t operation; };
  // Declared before the settings that point to it, so it is destroyed after them.
  auto target = std::make_unique<CimInstance>("T");
  Kind kinds[] = {
      {std::make_unique<GetInstanceOpSettings>(target.get()), 0},
      {std::make_unique<DeleteInstanceOpSettings>(target.get()), 1},
      {std::make_unique<CreateInstanceOpSettings>(target.get()), 2},
      {std::make_unique<InvokeMethodOpSettings>(target.get(), "M", target.get()), 3},
      {std::make_unique<ModifyInstanceOpSettings>(target.get()), 4},
      {std::make_unique<EnumerateClassNamesOpSettings>(TslyString("C")), 7},
      {std::make_unique<EnumerateInstanceNamesOpSettings>(TslyString("C")), 9},
      {std::make_unique<AssociatorsOpSettings>(), 10},
      {std::make_unique<AssociatorNamesOpSettings>(target.get()), 11},
      {std::make_unique<ReferencesOpSettings>(target.get()), 12},
      {std::make_unique<ReferenceNamesOpSettings>(), 13},
  };
  for (Kind& kind : kinds) {
    EXPECT_EQ(kind.settings->GetOperation(), kind.operation);
    EXPECT_EQ(kind.settings->GetObjectKind(), 0);
    // No namespace of their own: requests built from such settings use the one passed to
    // BuildCimRequest.
    EXPECT_EQ(kind.settings->GetNamespace(), "");
    // Destroys the settings through the base pointer. They do not own their instance, and several
    // entries share this target, so deleting it here would break the entries that follow.
    kind.settings.reset();  // the instance pointed to stays
  }
  // Using the target again after all the settings are gone checks that it is still alive; the
  // single property is the one just added.
  target->SetPropertyValue("Alive", "1", kCimUint8, false);
  EXPECT_EQ(target->GetProperties().size(), 1u);

  // A method without input parameters is given as a null instance.
  InvokeMethodOpSettings invoke(target.get(), "M", nullptr);
  invoke.SetObjectKind(kCimTargetClass);
  EXPECT_EQ(invoke.GetObjectKind(), 1);
  EXPECT_EQ(invoke.GetTarget(), target.get());
  EXPECT_EQ(invoke.GetMethodName(), "M");
  // Without an object the pointer is null, the state for which the ReferencesOpSettings case above
  // gives an empty request.
  AssociatorsOpSettings none;
  EXPECT_EQ(none.GetObjectName(), nullptr);
}

}  // namespace
