// The agent's update from an uploaded package (GETAGENTVERSION, UPDATEAGENT).
//
// Nothing of a request is stored before the configuration password matches.
// The uploaded archive is stored in a private upload folder (mode 0700 under
// the root's /tmp), never under fixed names in a shared folder, and removed
// with it when the request ends. Of the archive only the two files the
// update needs are read: the package "vtlxremote.rpm" and its signature
// "vtlxremote.rpm.sig", each once, under exactly these names; any other
// entry (another name, a folder part, a link, a second entry of one name)
// refuses the archive, as do entries whose extents overlap, an entry that
// inflates more than kMaxUnpackRatio times its size, and files together
// larger than kMaxUpdateUnpacked. Both files are read into memory and the
// package must verify under the public key whose PEM file the setting
// host.vtlxagent.update.public.key names (without it every package is
// refused) before anything is written to the install folder, a private
// folder of its own that then holds the two files alone. The version script
// and the install script run from argument vectors with the install folder
// as their one argument: get-agent-version.sh <folder> writes
// <folder>/vtlxremote.ver, vtlxremote-install-linux.sh <folder> installs
// <folder>/vtlxremote.rpm. The install folder of the last verified upload is
// all that is kept between requests; the next upload replaces it.
#ifndef VTLX_AGENT_UPDATE_H
#define VTLX_AGENT_UPDATE_H

#include <cstdint>
#include <string>

#include "WireLimits.h"

// The setting that names the update key's PEM file (a path on the root).
constexpr char kUpdateKeySetting[] = "host.vtlxagent.update.public.key";
// The largest upload: as many full chunks as one request can carry.
constexpr uint64_t kMaxUpdateUpload = uint64_t(vtdm::wire::kMaxImagePieces) * 65536;
// The two files unpacked from an upload, together: no more than one request
// could carry stored. An agent package is itself compressed, so it never
// unpacks to more than its upload; this also bounds what is kept between
// requests.
constexpr uint64_t kMaxUpdateUnpacked = kMaxUpdateUpload;
// An entry may inflate to at most this many times its size in the archive
// (plus kSmallEntry bytes, which any entry may have): a compressed package
// and a signature barely deflate, while a deflate bomb inflates a
// thousandfold.
constexpr uint64_t kMaxUnpackRatio = 100;
constexpr uint64_t kSmallEntry = 65536;

// Whether the signature file holds the signature of the package file under
// the PEM public key file (SHA-256, or the key's own scheme for Ed25519).
bool VerifyPackageSignature(const std::string& package, const std::string& signature,
                            const std::string& publicKeyPem);
// The same over the package's and the signature's bytes.
bool VerifyPackageBytes(const std::string& package, const std::string& signature, const std::string& publicKeyPem);

// Waits until the update thread started last has run its script (none
// started: returns at once).
void FinishAgentUpdate();

#endif
