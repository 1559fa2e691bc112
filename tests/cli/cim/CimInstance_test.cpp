// CIM instances: property records, case-blind lookups, deep copies, object
// paths and the type names.
#include <gtest/gtest.h>

#include "CimInstance.h"

namespace {

TEST(CimInstance, ValueOnAnArrayNameReplacesOnlyTheValue) {
  CimInstance instance("root/vltnnxns", "VLTN_EthernetPort");
  instance.SetPropertyArray("Names", {"a", "b"}, kCimString, false);
  instance.SetPropertyValue("Names", "scalar", kCimUint32, true);
  TslyString value("untouched");
  EXPECT_FALSE(instance.GetPropertyValue("Names", value));
  EXPECT_EQ(value, "untouched");
  std::vector<TslyString> values;
  ASSERT_TRUE(instance.GetPropertyArray("Names", values));
  EXPECT_EQ(values, (std::vector<TslyString>{"a", "b"}));
  CimProperty* record = instance.FindProperty("names");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->IsArray);
  EXPECT_FALSE(record->IsKey);
  EXPECT_EQ(record->Type, kCimString);
  EXPECT_EQ(record->Value, "scalar");
  EXPECT_EQ(instance.GetProperties().size(), 1u);
}

TEST(CimInstance, NamesMatchIgnoringCaseAndKeepTheirFirstForm) {
  CimInstance instance("CIM_ConcreteJob");
  instance.SetPropertyValue("InstanceID", "job-1", kCimString, true);
  TslyString value;
  ASSERT_TRUE(instance.GetPropertyValue("instanceid", value));
  EXPECT_EQ(value, "job-1");
  instance.SetPropertyValue("INSTANCEID", "job-2", kCimUint16, false);
  ASSERT_EQ(instance.GetProperties().size(), 1u);
  CimProperty* record = instance.GetProperties()[0];
  EXPECT_EQ(record->Name, "InstanceID");
  EXPECT_EQ(record->Value, "job-2");
  EXPECT_TRUE(record->IsKey);
  EXPECT_EQ(record->Type, kCimString);
  EXPECT_EQ(instance.GetNamespace(), "");
  EXPECT_EQ(instance.GetClassName(), "CIM_ConcreteJob");
}

TEST(CimInstance, ANameThatOnlyBeginsLikeAnotherIsAnotherName) {
  CimInstance instance("CIM_Port");
  instance.SetPropertyValue("Speed", "1", kCimUint32, false);
  instance.SetPropertyValue("SpeedMax", "2", kCimUint32, false);
  ASSERT_EQ(instance.GetProperties().size(), 2u);
  TslyString value;
  ASSERT_TRUE(instance.GetPropertyValue("SPEED", value));
  EXPECT_EQ(value, "1");
  ASSERT_TRUE(instance.GetPropertyValue("speedmax", value));
  EXPECT_EQ(value, "2");
  EXPECT_EQ(instance.FindProperty("Spee"), nullptr);
  EXPECT_EQ(instance.FindProperty("Speed_"), nullptr);
  EXPECT_EQ(instance.FindProperty(""), nullptr);
}

TEST(CimInstance, AddPropertyValueBuildsOneArrayRecordInCallOrder) {
  CimInstance instance("X");
  instance.AddPropertyValue("LogOptions", "2");
  instance.AddPropertyValue("logoptions", "4");
  instance.AddPropertyValue("LogOptions", "5");
  ASSERT_EQ(instance.GetProperties().size(), 1u);
  const CimProperty* record = instance.GetProperties()[0];
  EXPECT_TRUE(record->IsArray);
  EXPECT_FALSE(record->IsKey);
  EXPECT_EQ(record->Type, 0);
  EXPECT_EQ(record->Value, "");
  EXPECT_EQ(record->Values, (std::vector<TslyString>{"2", "4", "5"}));
}

TEST(CimInstance, DeepCopySharesNothingWithItsSource) {
  auto* source = new CimInstance("root/vltnnxns", "Outer");
  source->SetPathText("path");
  CimInstance inner("root/vltnnxns", "Inner");
  inner.SetPropertyValue("DeviceID", "7", kCimString, true);
  CimInstance innermost("Innermost");
  innermost.SetPropertyValue("Name", "deep", kCimString, false);
  inner.SetPropertyInstance("Nested", innermost, kCimReference, false);
  source->SetPropertyInstance("Job", inner, kCimReference, true);
  CimInstance second("Second");
  source->SetPropertyInstanceArray("List", {&inner, &second}, kCimEmbeddedInstance);

  CimInstance copy;
  copy = *source;
  const CimProperty* job = source->FindProperty("Job");
  const CimProperty* copiedJob = copy.FindProperty("Job");
  ASSERT_NE(copiedJob, nullptr);
  EXPECT_NE(copiedJob, job);
  EXPECT_NE(copiedJob->Instance, job->Instance);
  delete source;

  EXPECT_EQ(copy.GetPathText(), "path");
  EXPECT_EQ(copy.GetNamespace(), "root/vltnnxns");
  ASSERT_NE(copiedJob->Instance, nullptr);
  EXPECT_TRUE(copiedJob->IsKey);
  EXPECT_EQ(copiedJob->Type, kCimReference);
  TslyString value;
  ASSERT_TRUE(copiedJob->Instance->GetPropertyValue("DeviceID", value));
  EXPECT_EQ(value, "7");
  const CimProperty* nested = copiedJob->Instance->FindProperty("Nested");
  ASSERT_NE(nested, nullptr);
  ASSERT_NE(nested->Instance, nullptr);
  ASSERT_TRUE(nested->Instance->GetPropertyValue("Name", value));
  EXPECT_EQ(value, "deep");
  const CimProperty* list = copy.FindProperty("List");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Instances.size(), 2u);
  EXPECT_EQ(list->Instances[0]->GetClassName(), "Inner");
  EXPECT_EQ(list->Instances[1]->GetClassName(), "Second");
  EXPECT_TRUE(list->IsArray);
  EXPECT_FALSE(list->IsKey);

  copy = copy;  // onto itself: nothing changes
  EXPECT_EQ(copy.GetProperties().size(), 2u);
}

TEST(CimInstance, SetPropertyInstanceOnAnExistingRecordCopiesIntoIt) {
  CimInstance holder("Holder");
  holder.SetPropertyValue("Ref", "text", kCimString, true);
  CimInstance first("First");
  holder.SetPropertyInstance("ref", first, kCimReference, false);
  CimProperty* record = holder.FindProperty("Ref");
  ASSERT_NE(record->Instance, nullptr);
  EXPECT_EQ(record->Instance->GetClassName(), "First");
  EXPECT_EQ(record->Type, kCimString);
  EXPECT_TRUE(record->IsKey);
  EXPECT_EQ(record->Value, "text");

  std::vector<CimInstance*> none;
  holder.SetPropertyInstanceArray("Ref", {&first, &first}, kCimNull);
  EXPECT_EQ(record->Instances.size(), 2u);
  holder.SetPropertyInstanceArray("Ref", none, kCimNull);
  EXPECT_TRUE(record->Instances.empty());
  holder.MarkKeyProperty("missing");
  holder.SetPropertyValue("Plain", "1", kCimUint8, false);
  holder.MarkKeyProperty("PLAIN");
  EXPECT_TRUE(holder.FindProperty("plain")->IsKey);
}

TEST(CimInstance, FormatObjectPathWritesTheKeysOnly) {
  CimInstance setting("root/vltnnxns", "VLTN_DiagnosticSetting");
  EXPECT_EQ(setting.FormatObjectPath(), "root/vltnnxns:VLTN_DiagnosticSetting.");
  setting.SetPropertyValue("Caption", "not a key", kCimString, false);
  setting.SetPropertyValue("SettingID", "3", kCimString, true);
  setting.SetPropertyValue("Other", "a\"b", kCimString, true);
  EXPECT_EQ(setting.FormatObjectPath(),
            "root/vltnnxns:VLTN_DiagnosticSetting.SettingID=\"3\",Other=\"a\"b\"");

  CimInstance port("root/vltnnxns", "VLTN_EthernetPort");
  port.SetPropertyValue("DeviceID", "eth0", kCimString, true);
  CimInstance association("ns", "Assoc");
  association.SetPropertyInstance("Antecedent", port, kCimEmbeddedInstance, true);
  association.SetPropertyValue("Name", "n", kCimString, true);
  EXPECT_EQ(association.FormatObjectPath(),
            "ns:Assoc.root/vltnnxns:VLTN_EthernetPort.DeviceID=\"eth0\",Name=\"n\"");
}

TEST(CimInstance, ParseObjectPathReadsThePartsBack) {
  const char* paths[] = {
      "root/vltnnxns:VLTN_DiagnosticSetting.SettingID=\"3\"",
      "//server.example/root/vltnnxns:VLTN_DiagnosticSetting.SettingID=\"3\"",
      "//h/root/vltnnxns:VLTN_DiagnosticSetting. SettingID=\"3\" ",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    TslyString ns, cls;
    std::map<TslyString, TslyString> keys;
    ASSERT_TRUE(ParseObjectPath(path, ns, cls, keys));
    EXPECT_EQ(ns, "root/vltnnxns");
    EXPECT_EQ(cls, "VLTN_DiagnosticSetting");
    EXPECT_EQ(keys, (std::map<TslyString, TslyString>{{"SettingID", "3"}}));
  }
  TslyString ns("old"), cls("old");
  std::map<TslyString, TslyString> keys;
  ASSERT_TRUE(ParseObjectPath(":Cls.A=\"1\", B=\"2\",A=\"3\"", ns, cls, keys));
  EXPECT_EQ(ns, "");
  EXPECT_EQ(cls, ":Cls");
  EXPECT_EQ(keys, (std::map<TslyString, TslyString>{{"A", "3"}, {" B", "2"}}));
}

TEST(CimInstance, ParseObjectPathRefusals) {
  const char* paths[] = {
      "root/vltnnxns:VLTN_DiagnosticSetting.",    // the format of a keyless instance
      "root/vltnnxns:VLTN_DiagnosticSetting",     // no full stop
      "ns:Cls.SettingID=\"3",                     // no closing double quote
      "ns:.SettingID=\"3\"",                      // empty class name after the colon
      "ns:Cls.SettingID\"3\"",                    // no equals sign and double quote
      ".SettingID=\"3\"",                         // empty class part
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    TslyString ns("kept"), cls("kept");
    std::map<TslyString, TslyString> keys;
    EXPECT_FALSE(ParseObjectPath(path, ns, cls, keys));
    EXPECT_EQ(ns, "kept");
    EXPECT_EQ(cls, "kept");
  }
  // Bindings stored before the failure stay.
  TslyString ns, cls;
  std::map<TslyString, TslyString> keys;
  EXPECT_FALSE(ParseObjectPath("ns:C.A=\"1\",Bad\"", ns, cls, keys));
  EXPECT_EQ(keys, (std::map<TslyString, TslyString>{{"A", "1"}}));
}

TEST(CimInstance, TypeNames) {
  struct Row { int32_t code; const char* name; };
  const Row rows[] = {{0, "CimNull"}, {2, "sint16"}, {3, "sint32"}, {4, "real32"},
                      {5, "real64"}, {8, "string"}, {11, "boolean"}, {13, "embeddedinstance"},
                      {16, "sint8"}, {17, "uint8"}, {18, "uint16"}, {19, "uint32"},
                      {20, "sint64"}, {21, "uint64"}, {101, "datetime"}, {102, "reference"},
                      {103, "char16"}, {7, ""}, {-1, ""}};
  for (const Row& row : rows) EXPECT_EQ(CimTypeName(row.code), row.name) << row.code;
  EXPECT_EQ(CimTypeFromName("UINT16"), 18);
  EXPECT_EQ(CimTypeFromName("EmbeddedInstance"), 13);
  EXPECT_EQ(CimTypeFromName("numeric"), 0);
  EXPECT_EQ(CimTypeFromName("CimNull"), 0);
  EXPECT_EQ(CimTypeFromName("Char16"), 103);
  EXPECT_EQ(CimTypeFromName(nullptr), 0);
  // A name that only begins or ends like a type's is none.
  EXPECT_EQ(CimTypeFromName("uint3"), 0);
  EXPECT_EQ(CimTypeFromName("uint321"), 0);
  EXPECT_EQ(CimTypeFromName(""), 0);
  EXPECT_EQ(CimTypeFromName("Null"), 0);
  EXPECT_EQ(InstanceFromPathText("ns:C.K=\"1\""), nullptr);
}

}  // namespace
