// Test access to the object model's protected constructors, destructors and
// tree-building operations. Every interface class names TmObjTestPeer a
// friend; this is its only definition in the test program, so tests that need
// it include this header instead of declaring their own.
#ifndef VTDM_TEST_TM_OBJ_TEST_PEER_H
#define VTDM_TEST_TM_OBJ_TEST_PEER_H

#include "TmObjImpRegistry.h"
#include "TmTslyObj.h"
#include "TmTslyObjImp.h"

#include <utility>

struct TmObjTestPeer {
  // A new interface object, as its parent's implementation would make it
  // (with its implementation object, as under a host).
  template <class T, class... A>
  static T* Make(A&&... args) {
    RegisterTmObjImplementations();
    return new T(std::forward<A>(args)...);
  }
  // Deletes an interface object as its owner does.
  template <class T>
  static void Destroy(T* obj) {
    delete obj;
  }
  // Destroys the implementation object of a live interface object, so that
  // the operations meet an object without one.
  template <class T>
  static void DropImp(T* obj) {
    delete obj->mpObjImp;
    obj->mpObjImp = nullptr;
  }
};

#endif
