// Hosts of many adapters for the benches, made from the bundled "large".
#ifndef VTDM_BENCH_SCALED_HOST_H
#define VTDM_BENCH_SCALED_HOST_H

#include <cstddef>
#include <string>

// A host of n adapters: the adapters of "large" in turn (the maker's
// families only), their ports renamed eth0, eth1, ... with addresses of
// their own; the header lines of "large" kept.
std::string GeneratedHost(size_t n);

#endif
