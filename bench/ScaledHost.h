// Hosts of many adapters for the benches, made from the bundled "large".
#ifndef VTDM_BENCH_SCALED_HOST_H
#define VTDM_BENCH_SCALED_HOST_H

#include <cstddef>
#include <string>

// A host of n adapters: the adapters of "large" in turn (the maker's
// families only), their ports renamed eth0, eth1, ... with addresses of
// their own; the header lines of "large" kept.
std::string GeneratedHost(size_t n);

// The same with the adapters dealt by family: one of each family in turn
// (each family's adapters in the order of "large"), so that a host of any
// multiple of four adapters holds the families alike, and a host of 4n
// adapters is about four times a host of n.
std::string MixedHost(size_t n);

#endif
