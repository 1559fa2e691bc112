// The forwarding frame, on a test class whose table uses every row form:
// forwarding with the implementation object, the trace line and the fixed
// results without it, virtual and direct rows, and the access of the rows.
#include "KzxAutoRefCountObjPtr.h"
#include "TmOpsFrame.h"
#include "TmTslyObjImp.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

class TmWidget;
typedef KzxAutoRefCountObjPtr<TmWidget> TmWidgetPtr;

class TmWidgetOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmWidgetOps.def"
#include "TmOpsInterface.inc"
};

class TmWidget : public TmTslyObj {
#define TM_OPS_TABLE "TmWidgetOps.def"
#include "TmOpsDeclare.inc"

  explicit TmWidget(bool bFailImp);
  ~TmWidget() override;
  void DropImp() {
    delete mpObjImp;
    mpObjImp = nullptr;
  }
  ErrorStatus CallSecret(U32 u) { return SetSecret(u); }
};

// Records what reached it.
class TmWidgetImp : public TmWidgetOps {
 public:
#define TM_OPS_TABLE "TmWidgetOps.def"
#include "TmOpsImplement.inc"

  TmWidgetImp(TmWidget* api, bool bFail) : TmWidgetOps(api, kTypeUnknown) {
    if (bFail) throw std::runtime_error("no resources");
  }
  U32 GetCount() { return 42; }
  ErrorStatus GetChild(U16 nIndex, TmWidgetPtr& pChild) {
    if (nIndex != 0) return eFailed;
    pChild = m_child;
    return eOk;
  }
  ErrorStatus GetChild(char const* sId, TmWidgetPtr& pChild) {
    if (std::string(sId) != "kid") return eFailed;
    pChild = m_child;
    return eOk;
  }
  char const* GetName() { return "widget"; }
  ErrorStatus Rename(TslyString sName, TslyString& sOld) {
    sOld = m_name;
    m_name = sName;
    return eRebootRequired;  // any result passes through unchanged
  }
  void Touch(U32 n) { m_touched += n; }
  void Mark(U32 n) { m_marked = n; }
  ErrorStatus refresh(U32 uFlags) override {
    m_flags = uFlags;
    return eOk;
  }
  virtual ErrorStatus Rescan() { return eNotSupported; }
  ErrorStatus SetSecret(U32 u) {
    m_secret = u;
    return eOk;
  }
  bool IsReady() { return true; }

  TmWidget* m_child = nullptr;
  TslyString m_name = "old";
  U32 m_touched = 0;
  U32 m_marked = 0;
  U32 m_flags = 0;
  U32 m_level = 7;
  U32 m_secret = 0;
  bool m_poked = false;
};

#define TM_OPS_CLASS TmWidget
#define TM_OPS_TABLE "TmWidgetOps.def"
#include "TmOpsDefine.inc"

// The widget's implementation, registered as the implementation library
// registers its classes.
TmTslyObjImp* NewWidgetImp(TmWidget* api, bool bFail) { return new TmWidgetImp(api, bFail); }
const bool kWidgetRegistered = (TmImpFactory<TmWidget, bool>::make = &NewWidgetImp, true);

TmWidget::TmWidget(bool bFailImp) : TmTslyObj(TmOpsNewImp(this, bFailImp)) {}
TmWidget::~TmWidget() = default;

namespace {

using vtdm_test::CaptureTrace;
using vtdm_test::CountOf;

TmWidgetImp* ImpOf(TmWidget& w) { return static_cast<TmWidgetImp*>(w.impObj()); }

std::string NoImpLine(const char* op) {
  return std::string("impObj(TmWidgetImp) object is NULLin TmWidget::") + op + "()\r\n";
}

// Whether a row is reachable from outside the class.
template <class T, class = void>
struct CanSetSecret : std::false_type {};
template <class T>
struct CanSetSecret<T, std::void_t<decltype(std::declval<T&>().SetSecret(1u))>> : std::true_type {};
template <class T, class = void>
struct CanAskReady : std::false_type {};
template <class T>
struct CanAskReady<T, std::void_t<decltype(std::declval<T&>().IsReady())>> : std::true_type {};

TEST(OpsFrame, ForwardsEveryRowFormToTheImplementation) {
  TmWidget w(false), kid(false);
  TmWidgetImp* imp = ImpOf(w);
  imp->m_child = &kid;
  std::string trace = CaptureTrace(TSLY_DBG_DEBUG, [&] {
    EXPECT_EQ(42u, w.GetCount());
    TmWidgetPtr p;
    EXPECT_EQ(eOk, w.GetChild(U16{0}, p));
    EXPECT_EQ(&kid, p);
    EXPECT_EQ(1u, kid.GetRefCount());  // the caller's pointer holds one reference
    EXPECT_EQ(eFailed, w.GetChild(1, p));
    EXPECT_EQ(eOk, w.GetChild("kid", p));
    EXPECT_EQ(1u, kid.GetRefCount());
    EXPECT_STREQ("widget", w.GetName());
    TslyString old;
    EXPECT_EQ(eRebootRequired, w.Rename("new", old));
    EXPECT_STREQ("old", old);
    EXPECT_STREQ("new", imp->m_name);
    w.Touch(2);
    w.Touch(3);
    EXPECT_EQ(5u, imp->m_touched);
    w.Mark(9);
    EXPECT_EQ(9u, imp->m_marked);
    EXPECT_EQ(eOk, w.refresh(0x55));
    EXPECT_EQ(0x55u, imp->m_flags);
    EXPECT_EQ(eNotSupported, w.Rescan());
    EXPECT_EQ(7u, w.GetLevel());
    w.SetLevel(3);
    EXPECT_EQ(300u, w.GetLevel());
    w.SetLevel(0);
    EXPECT_EQ(0u, w.GetLevel());
    w.Poke();
    EXPECT_TRUE(imp->m_poked);
    EXPECT_EQ(eOk, w.CallSecret(11));
    EXPECT_EQ(11u, imp->m_secret);
    EXPECT_TRUE(w.IsReady());
  });
  // The interface layer writes nothing of its own when the implementation is there.
  EXPECT_EQ(0, CountOf(trace, "impObj("));
}

TEST(OpsFrame, WithoutImplementationTracesAndAnswersTheFixedResults) {
  TmWidget w(false), kid(false);
  w.DropImp();
  TmWidgetPtr p(&kid);
  TslyString old("kept");
  std::string trace = CaptureTrace(TSLY_DBG_DEBUG, [&] {
    EXPECT_EQ(0u, w.GetCount());
    EXPECT_EQ(eObjectNotThere, w.GetChild(U16{0}, p));
    EXPECT_EQ(eObjectNotThere, w.GetChild("kid", p));
    EXPECT_STREQ("", w.GetName());
    EXPECT_NE(nullptr, w.GetName());
    EXPECT_EQ(eObjectNotThere, w.Rename("new", old));
    w.Touch(1);
    w.Mark(1);
    EXPECT_EQ(eObjectNotThere, w.refresh(1));
    EXPECT_EQ(eObjectNotThere, w.Rescan());
    EXPECT_EQ(6u, w.GetLevel());
    w.SetLevel(3);
    w.Poke();
    EXPECT_EQ(eObjectNotThere, w.CallSecret(1));
    EXPECT_FALSE(w.IsReady());
  });
  // Outputs and counted pointers are left as they were.
  EXPECT_EQ(&kid, p);
  EXPECT_EQ(1u, kid.GetRefCount());
  EXPECT_STREQ("kept", old);
  // One line per call, the overloads alike; the quiet rows write none.
  const std::pair<const char*, int> expected[] = {
      {"GetCount", 1}, {"GetChild", 2}, {"GetName", 2}, {"Rename", 1},    {"Touch", 1},
      {"refresh", 1},  {"Rescan", 1},   {"GetLevel", 1}, {"SetLevel", 1}, {"SetSecret", 1},
      {"IsReady", 1},  {"Mark", 0},     {"Poke", 0}};
  int total = 0;
  for (const auto& e : expected) {
    EXPECT_EQ(e.second, CountOf(trace, NoImpLine(e.first))) << e.first;
    total += e.second;
  }
  EXPECT_EQ(total, CountOf(trace, "impObj("));
  // Located at the class's source file.
  EXPECT_EQ(total, CountOf(trace, " TmWidget.cpp ("));
}

TEST(OpsFrame, TraceOnlyAtTheDebugLevel) {
  TmWidget w(false);
  w.DropImp();
  std::string trace = CaptureTrace(TSLY_DBG_INFORMATION | TSLY_DBG_WARNING, [&] {
    EXPECT_EQ(0u, w.GetCount());
  });
  EXPECT_EQ(0, CountOf(trace, "impObj("));
  trace = CaptureTrace(TSLY_DBG_DEBUG, [&] { EXPECT_EQ(0u, w.GetCount()); });
  EXPECT_EQ(1, CountOf(trace, NoImpLine("GetCount")));
}

TEST(OpsFrame, VirtualRowOverridesTheBase) {
  TmWidget w(false);
  TmTslyObj* base = &w;
  EXPECT_EQ(eOk, base->refresh(9));
  EXPECT_EQ(9u, ImpOf(w)->m_flags);
  w.DropImp();
  // The base class's refresh writes no trace; the widget's row does.
  std::string trace = CaptureTrace(TSLY_DBG_DEBUG, [&] { EXPECT_EQ(eObjectNotThere, base->refresh(9)); });
  EXPECT_EQ(1, CountOf(trace, NoImpLine("refresh")));
}

TEST(OpsFrame, AccessOfTheRows) {
  EXPECT_FALSE(CanSetSecret<TmWidget>::value);
  EXPECT_TRUE(CanAskReady<TmWidget>::value);
}

TEST(OpsFrame, FailedImplementationLeavesNoObject) {
  EXPECT_THROW(delete new TmWidget(true), std::runtime_error);
}

}  // namespace
