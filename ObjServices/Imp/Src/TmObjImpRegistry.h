// The registration of the implementation classes with the interface classes.
#ifndef VTDM_OBJIMP_TMOBJIMPREGISTRY_H
#define VTDM_OBJIMP_TMOBJIMPREGISTRY_H

// Registers the factory of every implemented interface class (TmObjImps.def),
// once per process; later calls do nothing. The host calls it before it
// builds its first object, so that every object of the tree gets its
// implementation.
void RegisterTmObjImplementations();

#endif
