// The agent's update from an uploaded package (GETAGENTVERSION, UPDATEAGENT).
//
// An upload is stored and unpacked into a private folder of its own (mode
// 0700 under the root's /tmp), never under fixed names in a shared folder;
// only plain entry names are unpacked (no folder part, no "..", no links, no
// entry beyond kMaxUpdateEntry). The package "vtlxremote.rpm" counts only
// when "vtlxremote.rpm.sig" holds its signature under the public key whose
// PEM file the setting host.vtlxagent.update.public.key names; without that
// setting every package is refused. The version script and the install
// script run from argument vectors with the private folder as their one
// argument: get-agent-version.sh <folder> writes <folder>/vtlxremote.ver,
// vtlxremote-install-linux.sh <folder> installs <folder>/vtlxremote.rpm.
#ifndef VTLX_AGENT_UPDATE_H
#define VTLX_AGENT_UPDATE_H

#include <cstdint>
#include <string>

// The setting that names the update key's PEM file (a path on the root).
constexpr char kUpdateKeySetting[] = "host.vtlxagent.update.public.key";
// The largest upload and the largest unpacked entry.
constexpr uint64_t kMaxUpdateUpload = 256ull << 20;
constexpr uint64_t kMaxUpdateEntry = 256ull << 20;

// Whether the signature file holds the signature of the package file under
// the PEM public key file (SHA-256, or the key's own scheme for Ed25519).
bool VerifyPackageSignature(const std::string& package, const std::string& signature,
                            const std::string& publicKeyPem);

// Waits until the update thread started last has run its script (none
// started: returns at once).
void FinishAgentUpdate();

#endif
