// The object model's host on a simulated host for the scope of a test (or of
// a suite): a host an earlier test left behind belongs to another root and is
// destroyed first; this one is destroyed before its root goes away.
#ifndef VTDM_TESTS_OBJSERVICES_MODEL_ON_HOST_H
#define VTDM_TESTS_OBJSERVICES_MODEL_ON_HOST_H

#include "SimHost.h"
#include "TmHost.h"

#include <string>

namespace vtdm_test {

class ModelOnHost {
 public:
  // A bundled host name ("demo") or a description text.
  explicit ModelOnHost(const std::string& nameOrText) : sim_(nameOrText) {}
  ~ModelOnHost() {
    host_ = nullptr;
    DestroyTmHost();
  }
  // The host singleton, made on first use.
  TmHostPtr& Start() {
    host_ = GetTmHost();
    return host_;
  }
  TmHostPtr& host() { return host_; }
  const std::string& root() const { return sim_.root(); }
  const ScopedHost& sim() const { return sim_; }

 private:
  struct Cleared {
    Cleared() { DestroyTmHost(); }
  } cleared_;
  ScopedHost sim_;
  TmHostPtr host_;
};

}  // namespace vtdm_test

#endif
