// The transport entry points of this platform answer 2006 and touch nothing.
#include <gtest/gtest.h>

#include "CimInstance.h"
#include "CimTransport.h"

namespace {

// Null goes in as the first argument of each call, so an entry point that used it before answering
// would crash here instead of returning 2006.
TEST(CimTransport, EveryEntryPointAnswers2006AndTouchesNothing) {
  CimInstance instance("root/vltnnxns", "CIM_ConcreteJob");
  instance.SetPropertyValue("InstanceID", "1", kCimString, true);
  CimInstance out("Out");
  // Three of the calls are given this one list, so the single emptiness check after them covers
  // the three together.
  std::vector<CimInstance*> list;
  EXPECT_EQ(CimEnumerateInstances(nullptr, "root/vltnnxns", "CIM_DiagnosticCompletionRecord", list), 2006);
  EXPECT_EQ(CimGetInstance(nullptr, &instance), 2006);
  EXPECT_EQ(CimCreateInstance(nullptr, &instance), 2006);
  EXPECT_EQ(CimDeleteInstance(nullptr, &instance), 2006);
  EXPECT_EQ(CimReferences(nullptr, &instance, 0, "CIM_AvailableDiagnosticService", list), 2006);
  EXPECT_EQ(CimInvokeMethod(nullptr, &instance, "RunDiagnostic", &instance, &out), 2006);
  EXPECT_EQ(CimEnumerateInstancesOfKind(nullptr, 1, "CIM_ConcreteJob", list), 2006);
  // This entry point returns text, not a code, so its way of answering nothing is an empty string.
  EXPECT_EQ(CimNamespaceForKind(nullptr, 1), "");
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(out.GetProperties().empty());
  ASSERT_EQ(instance.GetProperties().size(), 1u);
  EXPECT_EQ(instance.GetProperties()[0]->Value, "1");
}

}  // namespace
