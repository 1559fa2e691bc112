// A CIM instance held as a CIM-XML "INSTANCE" element: typed reads and
// writes, the element's text form and embedded instances.
#include <gtest/gtest.h>

#include "CimXmlInstance.h"

namespace {

TEST(CimXmlInstance, BuiltFromAClassNameAndBackFromItsText) {
  // An empty or null class name leaves the instance without an element: it is not valid, and its
  // text is empty rather than a bare tag. The cast gives the null the type const char*, which
  // picks the constructor taking a class name.
  CimXmlInstance empty("");
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetXmlText(), "");
  EXPECT_FALSE(CimXmlInstance(static_cast<const char*>(nullptr)).IsValid());

  CimXmlInstance port("VLTN_EthernetPort");
  ASSERT_TRUE(port.IsValid());
  EXPECT_EQ(port.GetXmlText(), "<INSTANCE CLASSNAME=\"VLTN_EthernetPort\"/>");
  EXPECT_TRUE(port.SetString("Name", "eth0 <&>"));
  EXPECT_TRUE(port.SetUint32("Speed", 10000));
  EXPECT_TRUE(port.SetBoolean("Enabled", true));
  EXPECT_TRUE(port.SetUint16Array("Status", {2, 3}));
  // The whole text is compared, so property order counts: new properties are appended in the order
  // they were set. Markup characters are escaped on writing, "eth0 <&>" becoming "eth0
  // &lt;&amp;&gt;", and an array gets PROPERTY.ARRAY with a VALUE.ARRAY inside.
  EXPECT_EQ(port.GetXmlText(),
            "<INSTANCE CLASSNAME=\"VLTN_EthernetPort\">"
            "<PROPERTY NAME=\"Name\" TYPE=\"string\"><VALUE>eth0 &lt;&amp;&gt;</VALUE></PROPERTY>"
            "<PROPERTY NAME=\"Speed\" TYPE=\"uint32\"><VALUE>10000</VALUE></PROPERTY>"
            "<PROPERTY NAME=\"Enabled\" TYPE=\"boolean\"><VALUE>true</VALUE></PROPERTY>"
            "<PROPERTY.ARRAY NAME=\"Status\" TYPE=\"uint16\"><VALUE.ARRAY><VALUE>2</VALUE>"
            "<VALUE>3</VALUE></VALUE.ARRAY></PROPERTY.ARRAY></INSTANCE>");

  // The argument's type decides its meaning: a const char* is taken as a class name, a TslyString
  // as XML text to parse. Markup passed as a plain literal would therefore become a class name.
  CimXmlInstance back(port.GetXmlText());
  ASSERT_TRUE(back.IsValid());
  TslyString className, name;
  ASSERT_TRUE(back.GetClassName(className));
  EXPECT_EQ(className, "VLTN_EthernetPort");
  ASSERT_TRUE(back.GetString("Name", name));
  EXPECT_EQ(name, "eth0 <&>");
  uint32_t speed = 0;
  ASSERT_TRUE(back.GetUint32("Speed", speed));
  EXPECT_EQ(speed, 10000u);
  bool enabled = false;
  ASSERT_TRUE(back.GetBoolean("Enabled", enabled));
  EXPECT_TRUE(enabled);
  // The 9 must be gone after the read, since the number getter replaces what the vector held.
  std::vector<uint16_t> status{9};
  ASSERT_TRUE(back.GetUint16Array("Status", status));
  EXPECT_EQ(status, (std::vector<uint16_t>{2, 3}));
}

TEST(CimXmlInstance, TextsThatAreNoInstanceAreNotValid) {
  // In turn: another root element, no CLASSNAME, an empty CLASSNAME, and text that does not parse.
  // Each leaves an object whose getters answer false.
  const char* texts[] = {"<OTHER CLASSNAME=\"C\"/>", "<INSTANCE/>", "<INSTANCE CLASSNAME=\"\"/>", "not xml"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    CimXmlInstance instance{TslyString(text)};
    EXPECT_FALSE(instance.IsValid());
    TslyString value;
    EXPECT_FALSE(instance.GetClassName(value));
    EXPECT_FALSE(instance.GetString("Any", value));
    EXPECT_EQ(instance.GetXmlText(), "");
  }
  // Load refuses them and keeps the tree it had.
  CimXmlInstance instance("Kept");
  EXPECT_FALSE(instance.Load("<OTHER CLASSNAME=\"C\"/>"));
  TslyString name;
  ASSERT_TRUE(instance.GetClassName(name));
  EXPECT_EQ(name, "Kept");
  EXPECT_TRUE(instance.Load("<INSTANCE CLASSNAME=\"New\"/>"));
  ASSERT_TRUE(instance.GetClassName(name));
  EXPECT_EQ(name, "New");
  // An instance tag of 64 attributes is one, of 65 none.
  std::string attrs = "CLASSNAME=\"Wide\"";
  // CLASSNAME plus A1 to A63 makes 64 attributes, the most a tag may have. The A64 added in the
  // second load makes 65; that load is refused, and the tree read before it stays.
  for (int i = 1; i < 64; ++i) attrs += " A" + std::to_string(i) + "=\"1\"";
  EXPECT_TRUE(instance.Load(TslyString("<INSTANCE " + attrs + "/>")));
  ASSERT_TRUE(instance.GetClassName(name));
  EXPECT_EQ(name, "Wide");
  EXPECT_FALSE(instance.Load(TslyString("<INSTANCE " + attrs + " A64=\"1\"/>")));
  ASSERT_TRUE(instance.GetClassName(name));
  EXPECT_EQ(name, "Wide");
}

TEST(CimXmlInstance, PropertiesWithoutValueAndOfAnotherType) {
  CimXmlInstance instance{TslyString(
      "<INSTANCE CLASSNAME=\"C\"><PROPERTY NAME=\"NoValue\" TYPE=\"uint32\"/>"
      "<PROPERTY NAME=\"Count\" TYPE=\"uint32\"><VALUE>5</VALUE></PROPERTY>"
      "<PROPERTY NAME=\"Bad\" TYPE=\"uint32\"><VALUE>x1</VALUE></PROPERTY></INSTANCE>")};
  ASSERT_TRUE(instance.IsValid());
  // The outputs start as "before" and true to prove that they are written. A property without a
  // VALUE reads as "" or false with success even though its TYPE is uint32; the type mismatch only
  // counts once there is a value, as with "Count" below.
  TslyString text("before");
  EXPECT_TRUE(instance.GetString("NoValue", text));
  EXPECT_EQ(text, "");
  bool flag = true;
  EXPECT_TRUE(instance.GetBoolean("NoValue", flag));
  EXPECT_FALSE(flag);
  // Number getters differ from the two above: a missing value, text that is no number and a
  // missing property each answer false and leave the 7 as it was.
  uint32_t number = 7;
  EXPECT_FALSE(instance.GetUint32("NoValue", number));
  EXPECT_FALSE(instance.GetUint32("Bad", number));
  EXPECT_FALSE(instance.GetUint32("Missing", number));
  EXPECT_EQ(number, 7u);

  // A property keeps its declared type: writing or reading the uint32 "Count" as a string fails,
  // and its 5 stays.
  EXPECT_FALSE(instance.SetString("Count", "text"));
  EXPECT_FALSE(instance.GetString("Count", text));
  ASSERT_TRUE(instance.GetUint32("Count", number));
  EXPECT_EQ(number, 5u);
  EXPECT_TRUE(instance.SetUint32("Count", 4294967295u));
  ASSERT_TRUE(instance.GetUint32("Count", number));
  EXPECT_EQ(number, 4294967295u);
  // Setting a property that has no VALUE yet gives it one, as long as the type matches.
  EXPECT_TRUE(instance.SetUint32("NoValue", 1));
  ASSERT_TRUE(instance.GetUint32("NoValue", number));
  EXPECT_EQ(number, 1u);
  uint64_t big = 0;
  // A setter adds a property that does not exist. The largest 64-bit value must survive the trip
  // through decimal text without loss.
  EXPECT_TRUE(instance.SetUint64("Big", 18446744073709551615ull));
  ASSERT_TRUE(instance.GetUint64("Big", big));
  EXPECT_EQ(big, 18446744073709551615ull);
  uint8_t small = 0;
  EXPECT_TRUE(instance.SetUint8("Small", 200));
  ASSERT_TRUE(instance.GetUint8("Small", small));
  EXPECT_EQ(small, 200);
  uint16_t mid = 0;
  EXPECT_TRUE(instance.SetUint16("Mid", 65535));
  ASSERT_TRUE(instance.GetUint16("Mid", mid));
  EXPECT_EQ(mid, 65535);
}

TEST(CimXmlInstance, ByteArrays) {
  CimXmlInstance instance("C");
  const uint8_t bytes[] = {1, 2, 255};
  ASSERT_TRUE(instance.SetUint8Array("Bytes", bytes, 3));
  EXPECT_NE(instance.GetXmlText().Find(
                "<VALUE.ARRAY><VALUE>1</VALUE><VALUE>2</VALUE><VALUE>255</VALUE></VALUE.ARRAY>"),
            -1);
  uint8_t buffer[3] = {9, 9, 9};
  // The count is the buffer's capacity going in and the number of items coming out. Room for 2
  // cannot take 3 bytes, so the read fails before it writes anything and the 9 remains.
  uint32_t count = 2;
  EXPECT_FALSE(instance.GetUint8Array("Bytes", buffer, count));
  EXPECT_EQ(buffer[0], 9);
  count = 3;
  ASSERT_TRUE(instance.GetUint8Array("Bytes", buffer, count));
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(buffer[2], 255);
  std::vector<uint8_t> list{7};
  ASSERT_TRUE(instance.GetUint8Array("Bytes", list));
  EXPECT_EQ(list, (std::vector<uint8_t>{1, 2, 255}));
  // Each item is read as 16 bits, of which the low 8 are kept.
  ASSERT_TRUE(instance.SetUint32Array("Wide", {258}));
  CimXmlInstance wide{TslyString(
      "<INSTANCE CLASSNAME=\"C\"><PROPERTY.ARRAY NAME=\"W\" TYPE=\"uint8\"><VALUE.ARRAY>"
      "<VALUE>258</VALUE><VALUE>no</VALUE><VALUE>3</VALUE></VALUE.ARRAY></PROPERTY.ARRAY></INSTANCE>")};
  // 258 is 0x102, whose low 8 bits are 2. The next item, "no", is not a number and ends the read
  // with false, so 3 is not reached. The list has by then lost its earlier bytes and holds only
  // the 2.
  EXPECT_FALSE(wide.GetUint8Array("W", list));
  EXPECT_EQ(list, std::vector<uint8_t>{2});
}

TEST(CimXmlInstance, StringArraysAppendAndNumberArraysReplace) {
  CimXmlInstance instance("C");
  ASSERT_TRUE(instance.SetStringArray("Names", {"a", "b"}));
  // Unlike the number getters, the string getter appends: "x" stays in front. Reusing the vector
  // for another read therefore needs the clear below.
  std::vector<TslyString> names{"x"};
  ASSERT_TRUE(instance.GetStringArray("Names", names));
  EXPECT_EQ(names, (std::vector<TslyString>{"x", "a", "b"}));
  ASSERT_TRUE(instance.SetStringArray("Names", {"c"}));  // replaces the array
  names.clear();
  ASSERT_TRUE(instance.GetStringArray("Names", names));
  EXPECT_EQ(names, std::vector<TslyString>{"c"});
  EXPECT_FALSE(instance.SetUint32Array("Names", {1}));

  ASSERT_TRUE(instance.SetUint32Array("Numbers", {4, 5}));
  // Three old items against two stored ones show that nothing is left over at the end.
  std::vector<uint32_t> numbers{1, 2, 3};
  ASSERT_TRUE(instance.GetUint32Array("Numbers", numbers));
  EXPECT_EQ(numbers, (std::vector<uint32_t>{4, 5}));
  std::vector<uint64_t> longs;
  // 1 << 40 does not fit in 32 bits, so a narrower conversion on the way would show.
  ASSERT_TRUE(instance.SetUint64Array("Longs", {1ull << 40}));
  ASSERT_TRUE(instance.GetUint64Array("Longs", longs));
  EXPECT_EQ(longs, std::vector<uint64_t>{1ull << 40});
  EXPECT_FALSE(instance.GetUint64Array("Numbers", longs));  // another type

  // An array property without a VALUE.ARRAY counts as an empty array: the read succeeds and clears
  // the 1.
  CimXmlInstance noArray{TslyString(
      "<INSTANCE CLASSNAME=\"C\"><PROPERTY.ARRAY NAME=\"E\" TYPE=\"uint32\"/></INSTANCE>")};
  numbers = {1};
  ASSERT_TRUE(noArray.GetUint32Array("E", numbers));
  EXPECT_TRUE(numbers.empty());
}

TEST(CimXmlInstance, EmbeddedInstances) {
  CimXmlInstance job("CIM_ConcreteJob");
  job.SetString("InstanceID", "TSLY:Job:1");
  CimXmlInstance holder("Holder");
  ASSERT_TRUE(holder.SetEmbeddedInstance("Job", job));
  CimXmlInstance other("Other");
  ASSERT_TRUE(holder.SetEmbeddedInstance("Job", other));  // replaces the first
  // The embedded instance is a real child element of VALUE, not escaped text, although the
  // property's TYPE is string. Setting it again leaves one property with one instance.
  EXPECT_EQ(holder.GetXmlText(),
            "<INSTANCE CLASSNAME=\"Holder\"><PROPERTY NAME=\"Job\" TYPE=\"string\"><VALUE>"
            "<INSTANCE CLASSNAME=\"Other\"/></VALUE></PROPERTY></INSTANCE>");
  ASSERT_TRUE(holder.SetEmbeddedInstance("Job", job));
  CimXmlInstance read("placeholder");
  ASSERT_TRUE(holder.GetEmbeddedInstance("Job", read));
  TslyString id;
  ASSERT_TRUE(read.GetString("InstanceID", id));
  EXPECT_EQ(id, "TSLY:Job:1");
  EXPECT_FALSE(holder.GetEmbeddedInstance("Missing", read));

  holder.SetUint32("Number", 1);
  // "Number" is already a uint32 property, and an embedded instance is not put in its place.
  EXPECT_FALSE(holder.SetEmbeddedInstance("Number", job));

  std::vector<CimXmlInstance> list;
  list.emplace_back("A");
  list.emplace_back("B");
  ASSERT_TRUE(holder.SetEmbeddedInstanceArray("List", list));
  std::vector<CimXmlInstance> got;
  // The array getter appends, so "Earlier" keeps index 0 and the two read instances follow at 1
  // and 2.
  got.emplace_back("Earlier");
  ASSERT_TRUE(holder.GetEmbeddedInstanceArray("List", got));
  ASSERT_EQ(got.size(), 3u);
  TslyString name;
  ASSERT_TRUE(got[1].GetClassName(name));
  EXPECT_EQ(name, "A");
  ASSERT_TRUE(got[2].GetClassName(name));
  EXPECT_EQ(name, "B");
  // A copy has a document of its own.
  CimXmlInstance copy(got[2]);
  // This destroys the instance that was copied; a copy still pointing into its tree would fail in
  // the read that follows.
  got.clear();
  ASSERT_TRUE(copy.GetClassName(name));
  EXPECT_EQ(name, "B");
}

}  // namespace
