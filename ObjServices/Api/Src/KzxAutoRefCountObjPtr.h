// The counted pointer through which the object model hands out its objects.
//
// It holds one reference on the object for as long as it points to it. The
// count never deletes anything: the parent that owns an object deletes it, so
// a caller keeps a pointer only while the tree is not rebuilt.
#ifndef VTDM_KZX_AUTO_REF_COUNT_OBJ_PTR_H
#define VTDM_KZX_AUTO_REF_COUNT_OBJ_PTR_H

template <class T>
class KzxAutoRefCountObjPtr {
 public:
  KzxAutoRefCountObjPtr() : p(nullptr) {}
  KzxAutoRefCountObjPtr(T* lp) : p(lp) {
    if (p != nullptr) p->AddRef();
  }
  KzxAutoRefCountObjPtr(const KzxAutoRefCountObjPtr& lp) : p(lp.p) {
    if (p != nullptr) p->AddRef();
  }
  ~KzxAutoRefCountObjPtr() {
    if (p != nullptr) p->Release();
  }

  // Takes the new object's reference before dropping the old one, so that
  // assigning an object to itself never lets its count pass through zero.
  T* operator=(T* lp) {
    if (lp != p) {
      if (lp != nullptr) lp->AddRef();
      if (p != nullptr) p->Release();
      p = lp;
    }
    return p;
  }
  T* operator=(const KzxAutoRefCountObjPtr& lp) { return *this = lp.p; }

  operator T*() const { return p; }
  T& operator*() const { return *p; }
  T* operator->() const { return p; }
  T** operator&() { return &p; }
  bool operator!() const { return p == nullptr; }
  bool operator==(T* pT) const { return p == pT; }
  bool operator!=(T* pT) const { return p != pT; }
  bool operator<(T* pT) const { return p < pT; }
  bool operator>(T* pT) const { return p > pT; }

  T* p;
};

#endif
