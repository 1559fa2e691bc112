// Stand-in programs of a simulated host, for the programs the library runs.
// The program runner finds them in the root's usr/bin and usr/sbin before the
// real ones; they answer from the root's own files (found from their own
// place) and never reach the machine's interfaces, iSCSI records or
// NetworkManager. Most are shell scripts; a program the library runs within
// an operation that must keep its pace (ethtool, in a Zr4 adapter's upgrade;
// the SCSI tools, once for each LUN of a list) is a link to the compiled
// stand-in program of sim/standin.
#include "HostWriters.h"

namespace vtdm {
namespace simhost {
namespace {

// Fills a simulated host's program folders. Each script is a string constant that WriteStandIns
// writes as an executable file; for a few tools it links the compiled program instead. Most
// scripts climb from their own path to the host's root, so the folder depth chosen in
// WriteStandIns is part of how they work. They share state only through files: ifup and ifdown
// change the flags that ip prints, and netstat and uname read what the proc writer wrote. Logged
// adds a line to most scripts that records each call's arguments. The build must define
// VTSIM_STANDIN_PROGRAM as a string.
const char kStandInProgram[] = VTSIM_STANDIN_PROGRAM;

// Each option appends a space and its value to out, and the final echo strips the leading space,
// so the values come in the order of the arguments: "-r -m" prints the release and then the
// machine. No argument at all is turned into -s. A release ending in .ppc64le gives ppc64le for
// -m, -p and -i alike. Options are matched whole, so a combined one such as -sr falls to the last
// case, which exits 1 before anything reaches standard output. The system name and "#1 SMP" are
// fixed here rather than read from the proc files.
const char kUname[] = R"SH(#!/bin/sh
# uname of a simulated host: answers from the host's proc/sys/kernel; the
# machine is the one the kernel release names (x86_64 unless it ends in
# another architecture).
root=$(cd "${0%/*}/../.." && pwd)
rel=$(cat "$root/proc/sys/kernel/osrelease")
node=$(cat "$root/proc/sys/kernel/hostname")
case "$rel" in
  *.aarch64) mach=aarch64 ;;
  *.ppc64le) mach=ppc64le ;;
  *.ppc64) mach=ppc64 ;;
  *) mach=x86_64 ;;
esac
[ $# -eq 0 ] && set -- -s
out=
for a in "$@"; do
  case "$a" in
    -s|--kernel-name) out="$out Linux" ;;
    -n|--nodename) out="$out $node" ;;
    -r|--kernel-release) out="$out $rel" ;;
    -v|--kernel-version) out="$out #1 SMP" ;;
    -m|--machine|-p|--processor|-i|--hardware-platform) out="$out $mach" ;;
    -o|--operating-system) out="$out GNU/Linux" ;;
    -a|--all) out="$out Linux $node $rel #1 SMP $mach $mach $mach GNU/Linux" ;;
    *) echo "uname: invalid option -- '$a'" >&2; exit 1 ;;
  esac
done
echo "${out# }"
)SH";

// The awk part undoes the number format of the proc writer's RouteLine. hex() adds up digits by
// their place in the digit string, and ip() takes the byte pairs from last to first, so 0A01A8C0
// becomes 192.168.1.10. flags() tests single bits by division: 0003 gives UG and 0001 gives U. NR
// > 1 skips the header and NF >= 8 skips short lines. Fields 1, 2, 3, 4 and 8 are the interface,
// destination, gateway, flags and mask, so they must stay in step with RouteLine. -n changes
// nothing since the output is numeric anyway; without -r the script exits 1.
const char kNetstat[] = R"SH(#!/bin/sh
# netstat of a simulated host: the IPv4 routing table (-r, with -n) from the
# host's proc/net/route.
root=$(cd "${0%/*}/../.." && pwd)
route=0
for a in "$@"; do
  case "$a" in
    -r|-nr|-rn|--route) route=1 ;;
    -n|--numeric) ;;
    *) echo "netstat: option $a is not simulated" >&2; exit 1 ;;
  esac
done
[ $route -eq 1 ] || { echo "netstat: only the routing table (-nr) is simulated" >&2; exit 1; }
echo "Kernel IP routing table"
echo "Destination     Gateway         Genmask         Flags   MSS Window  irtt Iface"
awk '
function hex(x,   i, v) { v = 0; for (i = 1; i <= length(x); i++) v = v * 16 + index("0123456789ABCDEF", toupper(substr(x, i, 1))) - 1; return v }
function ip(h) { return hex(substr(h, 7, 2)) "." hex(substr(h, 5, 2)) "." hex(substr(h, 3, 2)) "." hex(substr(h, 1, 2)) }
function flags(f,   v, s) { v = hex(f); s = ""; if (v % 2) s = s "U"; if (int(v / 2) % 2) s = s "G"; if (int(v / 4) % 2) s = s "H"; return s }
NR > 1 && NF >= 8 { printf "%-15s %-15s %-15s %-5s %5d %-6d %5d %s\n", ip($2), ip($3), ip($8), flags($4), 0, 0, 0, $1 }
' "$root/proc/net/route"
)SH";

// The option loop only fills variables; the case on mode then runs one branch. Every branch except
// iface ends in exit, because the code after the case is iface mode and would otherwise run as
// well. Functions have no local variables: v, paddr, pport, ptpgt, tr, hw and net carry results
// and are overwritten by the next call. That is why the discovery loops save saddr and sport
// before calling split_portal again, and why node_login builds desc before calling offered.
// set_key writes a new file and renames it, so a record is replaced whole. A login takes the
// lowest free session number from 1.
const char kIscsiadm[] = R"SH(#!/bin/sh
# iscsiadm of a simulated host: iface records in the host's iface folder;
# sessions (listing and statistics) from the host's sim/iscsi/session<sid>
# folders (files target, address, port, transport and stats); node records
# in the node database beside the iface folder (nodes/<target>/<address>,
# <port>,<tpgt>/<iface>); the boot firmware's records from sim/iscsi/fw;
# iSNS discovery records (isns/<address>,<port>) with the targets a server
# offers taken from sim/iscsi/isns-server/<address> ("portal target" lines).
# A login to a node record makes a session when a server offers its target
# at its portal; a logout removes the session; an iface pings the addresses
# the servers offer or that a session reaches. An iface a session runs over
# is neither updated nor deleted.
# The session and host modes write their complaints to standard error.
# Every argument vector is appended to sim/log/iscsiadm.log, one line each.
# Records are written owner-only. A target that asks for CHAP
# (sim/iscsi/chap/<target>: "user secret" and, for mutual CHAP, a second
# line "user secret" of the target itself) logs in only with the names and
# secrets the node record holds; a SendTargets portal that asks for CHAP
# (sim/iscsi/st-chap/<address>, the same lines) discovers only with those of
# its discovery record.
umask 077
root=$(cd "${0%/*}/../.." && pwd)
[ -d "$root/sim/log" ] || mkdir -p "$root/sim/log"
printf '%s\n' "$*" >> "$root/sim/log/iscsiadm.log"
if [ -d "$root/var/lib/iscsi/ifaces" ]; then dir="$root/var/lib/iscsi/ifaces"; else dir="$root/etc/iscsi/ifaces"; fi
db=${dir%/ifaces}
mode= iface= op= name= value= hasvalue=0 sid= stats=0 target= portal= dtype= discover=0 print= rescan=0 hostsel=
login=0 logout=0 submode= pingaddr= psize= pcount= pinterval=
while [ $# -gt 0 ]; do
  case "$1" in
    -m|--mode) mode=$2; shift ;;
    -I|--interface) iface=$2; shift ;;
    -o|--op) op=$2; shift ;;
    -n|--name) name=$2; shift ;;
    -v|--value) value=$2; hasvalue=1; shift ;;
    -r|--sid) sid=$2; shift ;;
    -T|--targetname) target=$2; shift ;;
    -p|--portal) portal=$2; shift ;;
    -t|--type) dtype=$2; shift ;;
    --discover) discover=1 ;;
    -P|--print) print=$2; shift ;;
    -P1|-P3) print=${1#-P} ;;
    -s|--stats) stats=1 ;;
    -h|--help) mode=help ;;
    -R|--rescan) rescan=1 ;;
    -H|--host) hostsel=$2; shift ;;
    -l|--login) login=1 ;;
    -u|--logout) logout=1 ;;
    -C|--submode) submode=$2; shift ;;
    -a|--ip) pingaddr=$2; shift ;;
    -b|--packetsize) psize=$2; shift ;;
    -c|--count) pcount=$2; shift ;;
    -i|--interval) pinterval=$2; shift ;;
    *) echo "iscsiadm: unrecognized option '$1'" >&2; exit 7 ;;
  esac
  shift
done
bad_name() { case "$1" in ""|*/*|.*) return 0 ;; esac; return 1; }
# "address[:port][,tpgt]" or "[v6address][:port][,tpgt]" into paddr, pport, ptpgt.
split_portal() {
  p=$1 ptpgt=1
  case "$p" in *,*) ptpgt=${p#*,}; p=${p%%,*} ;; esac
  case "$p" in
    \[*) paddr=${p%%]*}; paddr=${paddr#[}; pport=${p#*]}; pport=${pport#:} ;;
    *:*) paddr=${p%:*}; pport=${p##*:} ;;
    *) paddr=$p; pport= ;;
  esac
  [ -n "$pport" ] || pport=$2
}
# A node record: target, address, port, tpgt, iface, discovery type, address and port.
write_node() {
  if [ "$5" = default ]; then tr=tcp hw="<empty>" net="<empty>"
  else
    f="$dir/$5"
    tr=$(sed -n 's/^iface.transport_name = //p' "$f" | head -n 1)
    hw=$(sed -n 's/^iface.hwaddress = //p' "$f" | head -n 1)
    net=$(sed -n 's/^iface.net_ifacename = //p' "$f" | head -n 1)
  fi
  mkdir -p "$db/nodes/$1/$2,$3,$4" || return 1
  printf '# BEGIN RECORD 2.0-874\nnode.name = %s\nnode.tpgt = %s\nnode.startup = manual\niface.hwaddress = %s\niface.iscsi_ifacename = %s\niface.net_ifacename = %s\niface.transport_name = %s\nnode.discovery_address = %s\nnode.discovery_port = %s\nnode.discovery_type = %s\nnode.conn[0].address = %s\nnode.conn[0].port = %s\nnode.conn[0].startup = manual\nnode.conn[0].iscsi.HeaderDigest = None\nnode.conn[0].iscsi.DataDigest = None\n# END RECORD\n' \
    "$1" "$4" "${hw:-<empty>}" "$5" "${net:-<empty>}" "${tr:-tcp}" "${7:-<empty>}" "${8:-0}" "$6" "$2" "$3" \
    > "$db/nodes/$1/$2,$3,$4/$5"
}
# KEY = VALUE into a record file (replaced, or added before its end).
set_key() {
  awk -v k="$2" -v v="$3" '
    BEGIN { done = 0 }
    $1 == k && $2 == "=" { print k " = " v; done = 1; next }
    /^# END RECORD/ && !done { print k " = " v; done = 1 }
    { print }' "$1" > "$1.new" && mv "$1.new" "$1"
}
# Whether a server offers target $1 at address $2, port $3.
offered() {
  for o in "$root/sim/iscsi/st-server"/* "$root/sim/iscsi/isns-server"/*; do
    [ -f "$o" ] || continue
    while read -r tp tn; do
      [ "$tn" = "$1" ] || continue
      split_portal "$tp" 3260
      [ "$paddr" = "$2" ] && [ "$pport" = "$3" ] && return 0
    done < "$o"
  done
  return 1
}
# Whether the CHAP a peer asks for ($1: its "user secret" lines; no file:
# none) is met by the settings $3.* of the record file $2.
chap_ok() {
  [ -f "$1" ] || return 0
  getval "$3.authmethod" "$2"; [ "$v" = CHAP ] || return 1
  n=0
  while read -r cu cs || [ -n "$cu" ]; do
    n=$((n + 1))
    if [ $n -eq 1 ]; then k=$3.username p=$3.password; else k=$3.username_in p=$3.password_in; fi
    getval "$k" "$2"; [ "$v" = "$cu" ] || return 1
    getval "$p" "$2"; [ "$v" = "$cs" ] || return 1
  done < "$1"
  return 0
}
# The node records of one target's portal ($paddr, $pport) through the
# iface (all ifaces when none is named), one path a line.
node_records() {
  for r in "$db/nodes/$target/$paddr,$pport",*/*; do
    [ -f "$r" ] || continue
    [ -z "$iface" ] || [ "${r##*/}" = "$iface" ] || continue
    echo "$r"
  done
}
node_login() {
  r=$(node_records | head -n 1)
  [ -n "$r" ] || { echo "iscsiadm: No records found"; exit 21; }
  i=${r##*/}
  desc="[iface: $i, target: $target, portal: $paddr,$pport]"
  for d in "$sessions"/session*; do
    [ -d "$d" ] || continue
    session_load "$d"; field "$d" iface default
    if [ "$s_target" = "$target" ] && [ "$s_address" = "$paddr" ] && [ "$s_port" = "$pport" ] && [ "$v" = "$i" ]; then
      echo "iscsiadm: default: 1 session requested, but 1 already present."; exit 15
    fi
  done
  echo "Logging in to $desc"
  if ! chap_ok "$root/sim/iscsi/chap/$target" "$r" node.session.auth; then
    echo "iscsiadm: Could not login to $desc."
    echo "iscsiadm: initiator reported error (24 - iSCSI login failed due to authorization failure)"
    exit 24
  fi
  if ! offered "$target" "$paddr" "$pport"; then
    echo "iscsiadm: Could not login to $desc."
    echo "iscsiadm: initiator reported error (8 - connection timed out)"
    exit 8
  fi
  n=1
  while [ -e "$sessions/session$n" ]; do n=$((n + 1)); done
  d="$sessions/session$n"
  mkdir -p "$d"
  printf '%s\n' "$target" > "$d/target"; printf '%s\n' "$paddr" > "$d/address"; printf '%s\n' "$pport" > "$d/port"
  tr=$(sed -n 's/^iface.transport_name = //p' "$r" | head -n 1)
  printf '%s\n' "${tr:-tcp}" > "$d/transport"; printf '%s\n' "$i" > "$d/iface"
  ip=$(sed -n 's/^iface.ipaddress = //p' "$dir/$i" 2>/dev/null | head -n 1)
  printf '%s\n' "${ip:-<empty>}" > "$d/initiator"
  printf 'iSCSI SNMP:\ntxdata_octets: 0\nrxdata_octets: 0\n' > "$d/stats"
  echo "Login to $desc successful."
  exit 0
}
node_mode() {
  if [ -n "$target" ] && [ -n "$portal" ] && [ "$op" != new ]; then
    bad_name "$target" && { echo "iscsiadm: No records found"; exit 21; }
    case "$iface" in */*|.*) echo "iscsiadm: Invalid iface name $iface"; exit 7 ;; esac
    split_portal "$portal" 3260
    case "$paddr" in ""|*/*|.*) echo "iscsiadm: cannot parse portal $portal"; exit 7 ;; esac
    [ $login -eq 1 ] && node_login
    recs=$(node_records)
    [ -n "$recs" ] || { echo "iscsiadm: No records found"; exit 21; }
    case "$op" in
      update)
        [ -n "$name" ] && [ $hasvalue -eq 1 ] || { echo "iscsiadm: update requires name and value"; exit 7; }
        for r in $recs; do set_key "$r" "$name" "$value"; done
        exit 0 ;;
      ""|show) for r in $recs; do cat "$r"; done; exit 0 ;;
      *) echo "iscsiadm: operation '$op' is not simulated"; exit 7 ;;
    esac
  fi
  if [ "$op" = new ]; then
    bad_name "$target" && { echo "iscsiadm: target name required"; exit 7; }
    [ -n "$iface" ] || iface=default
    bad_name "$iface" && { echo "iscsiadm: Invalid iface name $iface"; exit 7; }
    [ "$iface" = default ] || [ -f "$dir/$iface" ] || { echo "iscsiadm: Could not read iface info for $iface."; exit 3; }
    [ -n "$portal" ] || { echo "iscsiadm: portal required"; exit 7; }
    split_portal "$portal" 3260
    case "$paddr" in ""|*/*|.*) echo "iscsiadm: cannot parse portal $portal"; exit 7 ;; esac
    write_node "$target" "$paddr" "$pport" "$ptpgt" "$iface" static || exit 6
    echo "New iSCSI node [$tr:[hw=${hw:-},ip=,net_if=${net:-},iscsi_if=$iface] $paddr,$pport,$ptpgt $target] added"
    exit 0
  fi
  if [ -n "$target" ]; then
    bad_name "$target" && { echo "iscsiadm: No records found"; exit 21; }
    [ -d "$db/nodes/$target" ] || { echo "iscsiadm: No records found"; exit 21; }
  fi
  case "$op" in
    delete)
      [ -n "$target" ] || { echo "iscsiadm: target name required"; exit 7; }
      rm -rf "$db/nodes/$target"; exit 0 ;;
    ""|show) ;;
    *) echo "iscsiadm: operation '$op' is not simulated"; exit 7 ;;
  esac
  found=0
  for t in "$db/nodes"/*; do
    [ -d "$t" ] || continue
    [ -z "$target" ] || [ "${t##*/}" = "$target" ] || continue
    for p in "$t"/*; do
      for r in "$p"/*; do
        [ -f "$r" ] || continue
        found=1
        if [ -n "$target" ]; then cat "$r"
        else pp=${p##*/}; echo "${pp%%,*}:$(echo "$pp" | cut -d, -f2),${pp##*,} ${t##*/}"; fi
      done
    done
  done
  [ $found -eq 1 ] || { echo "iscsiadm: No records found"; exit 21; }
  exit 0
}
# SendTargets discovery records: send_targets/<address>,<port>/ with the
# record's settings (st_config) and one relative link per discovered node
# portal ("<target>,<address>,<port>,<tpgt>,<iface>"). The targets a portal offers
# are taken from sim/iscsi/st-server/<address>,<port> ("portal target" lines;
# a server file named by its address alone answers on port 3260), so a
# discovery at a port where no server listens is refused.
sendtargets_mode() {
  case "$portal" in
    *,*) if [ -z "$dtype" ]; then paddr=${portal%,*} pport=${portal##*,}; paddr=${paddr#[}; paddr=${paddr%]}
         else split_portal "$portal" 3260; fi ;;
    *) split_portal "$portal" 3260 ;;
  esac
  case "$paddr" in ""|*/*|.*) echo "iscsiadm: cannot parse portal $portal" >&2; exit 7 ;; esac
  rec="$db/send_targets/$paddr,$pport"
  case "$op" in
    new)
      mkdir -p "$rec" && touch "$rec/st_config"
      echo "New discovery record for [$paddr,$pport] added."; exit 0 ;;
    update)
      [ -d "$rec" ] || { echo "iscsiadm: Discovery record [$paddr,$pport] not found." >&2; exit 21; }
      [ -n "$name" ] && [ $hasvalue -eq 1 ] || { echo "iscsiadm: update requires name and value" >&2; exit 7; }
      { grep -v "^$name = " "$rec/st_config"; printf '%s = %s\n' "$name" "$value"; } > "$rec/st_config.new" &&
        mv "$rec/st_config.new" "$rec/st_config"
      exit 0 ;;
    delete)
      [ -d "$rec" ] || { echo "iscsiadm: Discovery record [$paddr,$pport] not found." >&2; exit 21; }
      for l in "$rec"/*; do
        [ -L "$l" ] || continue
        n="$rec/$(readlink "$l")"; rm -rf "$n"; rmdir "${n%/*}" 2>/dev/null
      done
      rm -rf "$rec"; exit 0 ;;
  esac
  [ -n "$iface" ] || iface=default
  bad_name "$iface" && { echo "iscsiadm: Invalid iface name $iface" >&2; exit 7; }
  [ "$iface" = default ] || [ -f "$dir/$iface" ] || { echo "iscsiadm: Could not read iface info for $iface." >&2; exit 3; }
  offer="$root/sim/iscsi/st-server/$paddr,$pport"
  [ -f "$offer" ] || [ "$pport" != 3260 ] || offer="$root/sim/iscsi/st-server/$paddr"
  [ -f "$offer" ] || { echo "iscsiadm: cannot make connection to $paddr: Connection refused" >&2; exit 4; }
  if ! chap_ok "$root/sim/iscsi/st-chap/$paddr" "$rec/st_config" discovery.sendtargets.auth; then
    echo "iscsiadm: Login failed to authenticate with target" >&2
    echo "iscsiadm: discovery login to $paddr rejected: initiator failed authorization" >&2
    exit 24
  fi
  mkdir -p "$rec"
  saddr=$paddr sport=$pport
  while read -r tp tn; do
    [ -n "$tn" ] || continue
    bad_name "$tn" && continue
    split_portal "$tp" 3260
    write_node "$tn" "$paddr" "$pport" "$ptpgt" "$iface" send_targets "$saddr" "$sport" || exit 6
    ln -sfn "../../nodes/$tn/$paddr,$pport,$ptpgt" "$rec/$tn,$paddr,$pport,$ptpgt,$iface"
    echo "$tp $tn"
  done < "$offer"
  exit 0
}
discoverydb_mode() {
  if [ -z "$dtype" ] && [ "$op" != delete ]; then
    found=0
    for kind in send_targets isns; do
      for r in "$db/$kind"/*; do
        [ -e "$r" ] || continue
        found=1
        rr=${r##*/}
        [ $kind = isns ] && via=isns || via=sendtargets
        echo "${rr%,*}:${rr##*,} via $via"
      done
    done
    [ $found -eq 1 ] || { echo "iscsiadm: No discovery records found"; exit 21; }
    exit 0
  fi
  case "$dtype" in
    st|sendtargets) sendtargets_mode ;;
    isns) ;;
    "") [ "$op" = delete ] && sendtargets_mode ;;
    *) echo "iscsiadm: discovery type '$dtype' is not simulated"; exit 7 ;;
  esac
  split_portal "$portal" 3205
  case "$paddr" in ""|*/*|.*) echo "iscsiadm: cannot parse portal $portal"; exit 7 ;; esac
  rec="$db/isns/$paddr,$pport"
  if [ "$op" = delete ]; then
    [ -d "$rec" ] || { echo "iscsiadm: Discovery record [$paddr,$pport] not found."; exit 21; }
    rm -rf "$rec"; exit 0
  fi
  [ $discover -eq 1 ] || { echo "iscsiadm: only --discover and -o delete are simulated"; exit 7; }
  offer="$root/sim/iscsi/isns-server/$paddr"
  [ -f "$offer" ] || { echo "iscsiadm: cannot make connection to $paddr: Connection refused"; exit 4; }
  mkdir -p "$rec"
  saddr=$paddr sport=$pport
  while read -r tp tn; do
    [ -n "$tn" ] || continue
    bad_name "$tn" && continue
    split_portal "$tp" 3260
    write_node "$tn" "$paddr" "$pport" "$ptpgt" default isns "$saddr" "$sport" || exit 6
    echo "$tp $tn"
  done < "$offer"
  exit 0
}
value_of() { sed -n "s/^$1 = //p" "$2" | head -n 1; }
# The value of "KEY = value" in a record file into v, with the shell's own
# reading (a session query runs often and must start nothing).
getval() {
  v=
  [ -f "$2" ] || return 0
  while IFS= read -r l || [ -n "$l" ]; do
    case "$l" in "$1 = "*) v=${l#"$1 = "}; return 0 ;; esac
  done < "$2"
}
sessions="$root/sim/iscsi"
# The first line of a session file into v, or the default.
field() { v=; [ -f "$1/$2" ] && { IFS= read -r v < "$1/$2" || :; }; [ -n "$v" ] || v=$3; }
# The text with its hex letters A-F in lower case, into v.
hex_lower() {
  v= rest=$1
  while [ -n "$rest" ]; do
    c=${rest%"${rest#?}"}
    rest=${rest#?}
    case "$c" in A) c=a ;; B) c=b ;; C) c=c ;; D) c=d ;; E) c=e ;; F) c=f ;; esac
    v=$v$c
  done
}
# A session's files into s_target, s_address, s_port, s_transport, s_initiator.
session_load() {
  field "$1" target ""; s_target=$v
  field "$1" address ""; s_address=$v
  field "$1" port 3260; s_port=$v
  field "$1" transport tcp; s_transport=$v
  field "$1" initiator "<empty>"; s_initiator=$v
}
session_line() {
  session_load "$1"
  printf '%s: [%s] %s:%s,1 %s (non-flash)\n' "$s_transport" "${1##*/session}" "$s_address" "$s_port" "$s_target"
}
# The iface a session runs over (file iface of the session; "default" when
# none), with its values: ifile, ihw, inet.
session_iface() {
  session_load "$1"
  field "$1" iface default; iname=$v ifile="$dir/$iname"
  case "$iname" in */*|.*) ifile=/nonexistent ;; esac
  getval iface.hwaddress "$ifile"; ihw=${v:-<empty>}
  getval iface.net_ifacename "$ifile"; inet=${v:-<empty>}
}
# The session's node record (what "-m session -r SID" prints).
session_record() {
  session_iface "$1"
  printf '# BEGIN RECORD 2.0-874\nnode.name = %s\nnode.tpgt = 1\nnode.startup = automatic\niface.iscsi_ifacename = %s\niface.net_ifacename = %s\niface.ipaddress = %s\niface.hwaddress = %s\niface.transport_name = %s\nnode.conn[0].address = %s\nnode.conn[0].port = %s\n# END RECORD\n' \
    "$s_target" "$iname" "$inet" "$s_initiator" "$ihw" "$s_transport" "$s_address" "$s_port"
}
# The session at print level 1 or 3.
session_print() {
  session_iface "$1"
  s=${1##*/session}
  iqn=
  while IFS= read -r l || [ -n "$l" ]; do
    case "$l" in InitiatorName=*) iqn=${l#InitiatorName=}; break ;; esac
  done < "$root/etc/iscsi/initiatorname.iscsi"
  printf 'Target: %s (non-flash)\n\tCurrent Portal: %s:%s,1\n\tPersistent Portal: %s:%s,1\n' "$s_target" \
    "$s_address" "$s_port" "$s_address" "$s_port"
  printf '\t\t**********\n\t\tInterface:\n\t\t**********\n\t\tIface Name: %s\n\t\tIface Transport: %s\n' "$iname" "$s_transport"
  printf '\t\tIface Initiatorname: %s\n\t\tIface IPaddress: %s\n\t\tIface HWaddress: %s\n\t\tIface Netdev: %s\n' \
    "$iqn" "$s_initiator" "$ihw" "$inet"
  printf '\t\tSID: %s\n\t\tiSCSI Connection State: LOGGED IN\n\t\tiSCSI Session State: LOGGED_IN\n' "$s"
  [ "$2" = 3 ] || return 0
  printf '\t\t************************\n\t\tAttached SCSI devices:\n\t\t************************\n'
  for t in "$root/sys/class/iscsi_session/session$s/device"/target*/*:*; do
    [ -d "$t" ] || continue
    printf '\t\tscsi%s Channel 00 Id 0 Lun: %s\n' "${t##*/}" "${t##*:}"
  done
}
case "$mode" in
  help)
    echo "iscsiadm -m discoverydb [-hV] [-d debug_level] [-P printlevel] [-t type -p ip:port -I ifaceN ... [-Dl]]"
    echo "iscsiadm -m discovery [-hV] [-d debug_level] [-P printlevel] [-t type -p ip:port -I ifaceN ... [-l]]"
    echo "iscsiadm -m node [-hV] [-d debug_level] [-P printlevel] [-L all,manual,automatic] [-U all,manual,automatic]"
    echo "iscsiadm -m session [-hV] [-d debug_level] [-P printlevel] [-r sessionid | sysfsdir [-R | -u | -s]]"
    exit 0 ;;
  session)
    if [ $rescan -eq 1 ]; then
      for d in "$sessions"/session*; do
        [ -d "$d" ] || continue
        [ -z "$sid" ] || [ "${d##*/session}" = "$sid" ] || continue
        session_load "$d"
        printf 'Rescanning session [sid: %s, target: %s, portal: %s,%s]\n' "${d##*/session}" "$s_target" "$s_address" \
          "$s_port"
      done
      exit 0
    fi
    if [ -n "$sid" ]; then
      case "$sid" in *[!0-9]*) echo "iscsiadm: invalid sid '$sid'"; exit 7 ;; esac
      d="$sessions/session$sid"
      if [ ! -d "$d" ]; then
        [ $stats -eq 1 ] && echo "iscsiadm: Could not get session stats: No session found." >&2 ||
          echo "iscsiadm: No session found." >&2
        exit 21
      fi
      if [ $logout -eq 1 ]; then
        session_load "$d"
        desc="[sid: $sid, target: $s_target, portal: $s_address,$s_port]"
        echo "Logging out of session $desc"
        rm -rf "$d"
        echo "Logout of $desc successful."
        exit 0
      fi
      if [ $stats -eq 0 ]; then
        if [ -n "$print" ]; then session_print "$d" "$print"; else session_record "$d"; fi
        exit 0
      fi
      session_load "$d"
      printf 'Stats for session [sid: %s, target: %s, portal: %s,%s]\n' "$sid" "$s_target" "$s_address" "$s_port"
      while IFS= read -r line || [ -n "$line" ]; do
        case "$line" in *": "*) printf '\t%s\n' "$line" ;; *) printf '%s\n' "$line" ;; esac
      done < "$d/stats"
      exit 0
    fi
    found=0
    for d in "$sessions"/session*; do
      [ -d "$d" ] || continue
      if [ -n "$print" ]; then session_print "$d" "$print"; else session_line "$d"; fi
      found=1
    done
    [ $found -eq 1 ] || { echo "iscsiadm: No active sessions." >&2; exit 21; }
    exit 0 ;;
  host)
    # Read with the shell's own builtins: the library asks for a host per
    # iSCSI device on every inventory, and the real tool answers at once.
    found=0
    hex_lower "$hostsel"; want=$v
    for hd in "$root/sys/class/iscsi_host"/host*; do
      [ -d "$hd" ] || continue
      hn=${hd##*/host}
      field "$hd" hwaddress ""; hw=$v
      if [ -n "$hostsel" ]; then
        hex_lower "$hw"
        [ "$hostsel" = "$hn" ] || [ "$want" = "$v" ] || continue
      fi
      found=1
      field "$hd/device/scsi_host/host$hn" proc_name ""; tr=$v
      field "$hd" initiatorname ""; hin=$v
      field "$hd" ipaddress ""; hip=$v
      field "$hd" netdev ""; hnet=$v
      if [ -n "$print" ]; then
        printf 'Host Number: %s\n\tState: running\n\tTransport: %s\n\tInitiatorname: %s\n\tIPaddress: %s\n\tHWaddress: %s\n\tNetdev: %s\n' \
          "$hn" "$tr" "$hin" "$hip" "$hw" "$hnet"
      else
        printf '%s: [%s] %s,[%s],%s %s\n' "$tr" "$hn" "$hip" "$hw" "$hnet" "$hin"
      fi
    done
    if [ $found -eq 0 ]; then
      [ -n "$hostsel" ] && echo "iscsiadm: Could not match host $hostsel." >&2 || echo "iscsiadm: No iSCSI hosts." >&2
      exit 21
    fi
    exit 0 ;;
  iface) ;;
  node) node_mode ;;
  discoverydb|discovery) discoverydb_mode ;;
  fw)
    [ -f "$root/sim/iscsi/fw" ] || { echo "iscsiadm: Could not get list of targets from firmware. (err 21)"; exit 21; }
    cat "$root/sim/iscsi/fw"; exit 0 ;;
  *) echo "iscsiadm: mode '$mode' is not simulated"; exit 7 ;;
esac
case "$iface" in
  */*|.*) echo "iscsiadm: Invalid iface name $iface"; exit 7 ;;
esac
file="$dir/$iface"
# Whether a session runs over the iface.
in_use() {
  for d in "$sessions"/session*; do
    [ -f "$d/iface" ] || continue
    [ "$(cat "$d/iface")" = "$1" ] && return 0
  done
  return 1
}
if [ "$submode" = ping ]; then
  [ -f "$file" ] || { echo "iscsiadm: Could not read iface $iface (3)"; exit 3; }
  [ -n "$pingaddr" ] || { echo "iscsiadm: ping requires an address"; exit 7; }
  reach=0
  for o in "$root/sim/iscsi/st-server"/* "$root/sim/iscsi/isns-server"/*; do
    [ -f "$o" ] || continue
    [ "${o##*/}" = "$pingaddr" ] && reach=1
    while read -r tp tn; do split_portal "$tp" 3260; [ "$paddr" = "$pingaddr" ] && reach=1; done < "$o"
  done
  for d in "$sessions"/session*; do
    [ -f "$d/address" ] && [ "$(cat "$d/address")" = "$pingaddr" ] && reach=1
  done
  [ $reach -eq 1 ] || { echo "iscsiadm: Ping to $pingaddr through $iface failed: no reply (${pcount:-1} sent)"; exit 22; }
  echo "Ping to $pingaddr through $iface: ${pcount:-1} sent, ${pcount:-1} received, ${psize:-0} bytes, interval ${pinterval:-0}"
  exit 0
fi
[ -n "$submode" ] && { echo "iscsiadm: submode '$submode' is not simulated"; exit 7; }
shown() { v=$(value_of "$1" "$2"); [ -n "$v" ] || v="<empty>"; printf '%s' "$v"; }
if [ -z "$iface" ]; then
  for f in "$dir"/*; do
    [ -f "$f" ] || continue
    printf '%s %s,%s,%s,%s,%s\n' "${f##*/}" "$(shown iface.transport_name "$f")" "$(shown iface.hwaddress "$f")" \
      "$(shown iface.ipaddress "$f")" "$(shown iface.net_ifacename "$f")" "$(shown iface.initiatorname "$f")"
  done
  exit 0
fi
case "$op" in
  ""|show)
    [ -f "$file" ] || { echo "iscsiadm: Could not read iface $iface (3)"; exit 3; }
    grep -v '^#' "$file" ;;
  new)
    [ -f "$file" ] && { echo "iscsiadm: Could not create new interface $iface."; exit 6; }
    mkdir -p "$dir" && printf '# BEGIN RECORD\niface.iscsi_ifacename = %s\niface.transport_name = tcp\niface.hwaddress = <empty>\niface.ipaddress = <empty>\n# END RECORD\n' "$iface" > "$file"
    echo "New interface $iface added" ;;
  update)
    [ -f "$file" ] || { echo "iscsiadm: Could not read iface $iface (3)"; exit 3; }
    [ -n "$name" ] && [ $hasvalue -eq 1 ] || { echo "iscsiadm: update requires name and value"; exit 7; }
    if in_use "$iface"; then
      if [ "$name" = iface.ipaddress ]; then
        echo "iscsiadm: Updating iface while iscsi sessions are using it. You must logout the running sessions then log back in for the new settings to take affect."
      else
        echo "iscsiadm: Could not update iface $iface. A session is using it. Logout session then rerun command."
      fi
      exit 22
    fi
    set_key "$file" "$name" "$value"
    echo "$iface updated." ;;
  delete)
    [ -f "$file" ] || { echo "iscsiadm: Could not read iface $iface (3)"; exit 3; }
    if in_use "$iface"; then
      echo "iscsiadm: Could not delete iface $iface. $iface is in use, but a session is using it. Logout session then rerun command to remove iface."
      exit 22
    fi
    rm -f "$file"
    echo "$iface unbound and deleted." ;;
  *) echo "iscsiadm: operation '$op' is not simulated"; exit 7 ;;
esac
)SH";

// One script serves both names, and the name it is called by decides the direction. Descriptor 9
// holds the lock until the script exits, so the state, the sysfs files and the procfs page change
// under it. The awk code sets or clears bit 0 of ifflags by parity: ifup turns 0x1002 into 0x1003,
// and a second ifup leaves it. Carrier needs both the up flag and link=1 in the state; otherwise
// the speed is -1. put replaces only regular files that already exist. A missing sysfs folder ends
// with success, since the state has been changed by then.
const char kIfUpDown[] = R"SH(#!/bin/sh
# ifup and ifdown of a simulated host: raise or clear the interface's up flag
# in its simulated adapter's state, under the adapter's lock, and bring the
# interface's sysfs attributes in step, as the simulated adapter does.
root=$(cd "${0%/*}/../.." && pwd)
me=${0##*/}
name=$1
case "$name" in
  ""|*/*|.*) echo "Usage: $me <configuration>" >&2; exit 1 ;;
esac
dir="$root/sim/$name"
[ -f "$dir/state" ] || { echo "ERROR    : [$me] Device $name does not seem to be present." >&2; exit 1; }
[ "$me" = ifup ] && up=1 || up=0
exec 9>>"$dir/lock"
flock 9 2>/dev/null
awk -v up=$up '
function hex(x,   i, v) { v = 0; for (i = 3; i <= length(x); i++) v = v * 16 + index("0123456789abcdef", tolower(substr(x, i, 1))) - 1; return v }
/^ifflags=/ { v = hex(substr($0, 9)); if (up && v % 2 == 0) v += 1; if (!up && v % 2 == 1) v -= 1; printf "ifflags=0x%x\n", v; next }
{ print }' "$dir/state" > "$dir/state.$me.$$" && mv "$dir/state.$me.$$" "$dir/state" || exit 1
# The attribute files of the interface's sysfs folder, only under the root.
d=$(readlink -f "$root/sys/class/net/$name") || exit 0
case "$d" in "$(cd "$root" && pwd -P)"/*) ;; *) exit 0 ;; esac
[ -d "$d" ] || exit 0
val() { sed -n "s/^$1=//p" "$dir/state" | head -n 1; }
flags=$(( $(val ifflags) & ~0x40 ))
if [ $up -eq 1 ] && [ "$(val link)" = 1 ]; then
  carrier=1 oper=up speed=$(val link_speed) duplex=$(val link_duplex)
else
  carrier=0 oper=down speed=-1 duplex=unknown
fi
put() { [ -f "$d/$1" ] && [ ! -L "$d/$1" ] || return 0; printf '%s\n' "$2" > "$d/.$1.$$" && mv -f "$d/.$1.$$" "$d/$1"; }
put flags "$(printf '0x%x' $flags)"
put carrier $carrier
put operstate $oper
put speed "${speed:--1}"
put duplex "${duplex:-unknown}"
# The older first-generation driver's procfs page, when the port has one.
info=$(readlink -f "$root/proc/net/nicinfo/$name.info") || exit 0
case "$info" in "$(cd "$root" && pwd -P)"/*) ;; *) exit 0 ;; esac
[ -f "$info" ] || exit 0
[ $carrier -eq 1 ] && [ "${speed:--1}" != -1 ] || { speed=n/a duplex=n/a; }
[ $carrier -eq 1 ] && link=up || link=down
[ $up -eq 1 ] && state=up || state=down
awk -v s="$speed" -v d="$duplex" -v l=$link -v st=$state 'BEGIN { FS = OFS = "\t" }
$1 == "Speed" { $2 = s } $1 == "Duplex" { $2 = d } $1 == "Link" { $2 = l } $1 == "State" { $2 = st } { print }' \
  "$info" > "$info.$me.$$" && mv -f "$info.$me.$$" "$info"
)SH";

// The call is logged before its arguments are checked, so refused calls are recorded too. Exactly
// three arguments are accepted and the MTU must be all digits, but no range is checked. The
// interface's sysfs entry may be a link, so it is resolved first and compared with the root's
// physical path. Anything that resolves outside the root is swapped for a path that does not
// exist, which sends it to the same "No such device" error as an unknown name. The mtu file must
// already be there; it is overwritten in place and never created.
const char kIfconfig[] = R"SH(#!/bin/sh
# ifconfig of a simulated host: only "ifconfig <interface> mtu <n>", which
# sets the interface's sysfs mtu under the root; every argument vector is
# appended to sim/log/ifconfig.log.
root=$(cd "${0%/*}/../.." && pwd)
[ -d "$root/sim/log" ] || mkdir -p "$root/sim/log"
printf '%s\n' "$*" >> "$root/sim/log/ifconfig.log"
name=$1
case "$name" in ""|*/*|.*) echo "ifconfig: interface name required" >&2; exit 1 ;; esac
[ "$2" = mtu ] && [ $# -eq 3 ] || { echo "ifconfig: only \"ifconfig <interface> mtu <n>\" is simulated" >&2; exit 1; }
case "$3" in ""|*[!0-9]*) echo "ifconfig: mtu: bad value" >&2; exit 1 ;; esac
d=$(readlink -f "$root/sys/class/net/$name")
case "$d" in "$(cd "$root" && pwd -P)"/*) ;; *) d=/nonexistent ;; esac
[ -f "$d/mtu" ] || { echo "$name: ERROR while getting interface flags: No such device" >&2; exit 1; }
printf '%s\n' "$3" > "$d/mtu"
)SH";

// Without arguments it prints a usage text and exits 0, so a caller that only probes for the
// program finds it working. With any argument it writes one error to standard error and exits 8,
// whatever was asked. The answer is the same for each host because the script reads none of the
// host's files; only the log line that Logged puts in uses the root.
const char kNmcli[] = R"SH(#!/bin/sh
# nmcli of a simulated host: NetworkManager is installed but not running.
if [ $# -eq 0 ]; then
  echo "Usage: nmcli [OPTIONS] OBJECT { COMMAND | help }"
  echo
  echo "OBJECT"
  echo "  g[eneral]       NetworkManager's general status and operations"
  echo "  n[etworking]    overall networking control"
  echo "  c[onnection]    NetworkManager's connections"
  echo "  d[evice]        devices managed by NetworkManager"
  exit 0
fi
echo "Error: NetworkManager is not running." >&2
exit 8
)SH";

const char kIp[] = R"SH(#!/bin/sh
# ip of a simulated host: "ip [-s] link show <interface>" from the host's sysfs.
root=$(cd "${0%/*}/../.." && pwd)
stats=0
[ "$1" = -s ] && { stats=1; shift; }
[ "$1" = link ] && [ "$2" = show ] && [ -n "$3" ] || { echo "ip: only \"ip [-s] link show DEVICE\" is simulated" >&2; exit 1; }
name=$3
d="$root/sys/class/net/$name"
case "$name" in */*|.*) d=/nonexistent ;; esac
[ -d "$d" ] || { echo "Device \"$name\" does not exist." >&2; exit 1; }
v() { cat "$d/$1" 2>/dev/null || echo 0; }
flags=$(v flags)
printf '%s: %s: <BROADCAST,MULTICAST%s> mtu %s qdisc mq state %s mode DEFAULT group default qlen %s\n' \
  "$(v ifindex)" "$name" "$([ $((flags & 1)) -eq 1 ] && echo ,UP)" "$(v mtu)" "$(v operstate | tr a-z A-Z)" \
  "$(v tx_queue_len)"
printf '    link/ether %s brd %s\n' "$(v address)" "$(v broadcast)"
if [ $stats -eq 1 ]; then
  echo "    RX: bytes  packets  errors  dropped overrun mcast"
  echo "    $(v statistics/rx_bytes) $(v statistics/rx_packets) $(v statistics/rx_errors) $(v statistics/rx_dropped) 0 $(v statistics/multicast)"
  echo "    TX: bytes  packets  errors  dropped carrier collsns"
  echo "    $(v statistics/tx_bytes) $(v statistics/tx_packets) $(v statistics/tx_errors) $(v statistics/tx_dropped) 0 $(v statistics/collisions)"
fi
)SH";

// The mount point is checked inside the host: /sys/kernel/debug is tested as
// $root/sys/kernel/debug, a folder WriteStandIns creates. The argument must start with a slash
// because it is joined straight to the root. A relative path or a missing folder exits 32, and any
// other form of the command exits 1, so a caller can tell a bad mount point from an unsupported
// call. The arguments must be exactly these four in this order. As nothing is mounted, repeating
// the call gives the same result.
const char kMount[] = R"SH(#!/bin/sh
# mount of a simulated host: only "mount -t debugfs none <dir>", which
# succeeds when the folder exists in the root and changes nothing.
root=$(cd "${0%/*}/../.." && pwd)
if [ $# -eq 4 ] && [ "$1" = -t ] && [ "$2" = debugfs ] && [ "$3" = none ]; then
  case "$4" in /*) ;; *) echo "mount: $4: mount point does not exist." >&2; exit 32 ;; esac
  [ -d "$root$4" ] || { echo "mount: $4: mount point does not exist." >&2; exit 32; }
  exit 0
fi
echo "mount: only the debugfs mount is simulated" >&2
exit 1
)SH";

}  // namespace

const char kWhich[] = R"SH(#!/bin/sh
# which of a simulated host: the programs of the host's own sbin, usr/sbin
# and usr/bin, named by their place in the host.
root=$(cd "${0%/*}/../.." && pwd)
rc=0
for name in "$@"; do
  found=
  for d in sbin usr/sbin usr/bin; do
    if [ -x "$root/$d/$name" ]; then found="/$d/$name"; break; fi
  done
  if [ -n "$found" ]; then echo "$found"; else rc=1; fi
done
exit $rc
)SH";

// The address is the folder's own name under sys/bus/pci/devices, and the rest of the line is its
// class file as it stands: 0000:05:00.0 with 0x020000 gives "0000:05:00.0 0x020000". When there
// are no devices the pattern stays unexpanded, the test for its class file fails and nothing is
// printed. Entries without a class file are passed over in the same way. Arguments are ignored, so
// the listing does not change with the options a caller adds. The lines follow the shell's sorted
// expansion of the pattern.
const char kLspci[] = R"SH(#!/bin/sh
# lspci of a simulated host: one line per PCI function of the host's
# sys/bus/pci/devices, its address and class code.
root=$(cd "${0%/*}/../.." && pwd)
for f in "$root"/sys/bus/pci/devices/*; do
  [ -e "$f/class" ] || continue
  echo "${f##*/} $(cat "$f/class")"
done
)SH";

// Any argument is refused with exit 3, so a caller that needs chosen columns fails visibly instead
// of reading the wrong ones. A host without the list file gets a message on standard error and
// exit 0: having no volumes is not a failure. The heading is printed before the list is read and
// so appears even when the list is empty. size is the last variable of read and takes the rest of
// the line. Blank lines are skipped, and each line must end in a newline for the loop to see it.
// The attribute column is the same for all volumes.
const char kLvs[] = R"SH(#!/bin/sh
# lvs of a simulated host: the logical volumes listed in sim/lvm/lv, one
# "<volume> <group> <size>" line each, in lvs's default columns.
root=$(cd "${0%/*}/../.." && pwd)
[ $# -eq 0 ] || { echo "lvs: only the default report is simulated" >&2; exit 3; }
[ -f "$root/sim/lvm/lv" ] || { echo "  No volume groups found" >&2; exit 0; }
printf '  %-8s %-8s %-10s %s\n' LV VG Attr LSize
while read -r lv vg size; do
  [ -n "$lv" ] && printf '  %-8s %-8s %-10s %s\n' "$lv" "$vg" -wi-ao---- "$size"
done < "$root/sim/lvm/lv"
)SH";

// The list marks a missing group with "-" because read splits on blanks: with nothing in the
// middle, the size would move into the group's place. That mark becomes an empty column here, so
// "/dev/sdb - 10g" prints a row with no group and attributes "---", while a volume with a group
// gets "a--". A parser splitting such a row on blanks therefore finds one field less. Without a
// list file nothing is printed, not even the heading, and the exit status is 0; arguments are
// refused with exit 3. Each list line must end in a newline.
const char kPvs[] = R"SH(#!/bin/sh
# pvs of a simulated host: the physical volumes listed in sim/lvm/pv, one
# "<device> <group> <size>" line each ("-" for no group), in pvs's default
# columns; a volume without a group has an empty group column.
root=$(cd "${0%/*}/../.." && pwd)
[ $# -eq 0 ] || { echo "pvs: only the default report is simulated" >&2; exit 3; }
[ -f "$root/sim/lvm/pv" ] || exit 0
printf '  %-10s %-8s %-4s %-4s %s\n' PV VG Fmt Attr PSize
while read -r pv vg size; do
  [ -n "$pv" ] || continue
  [ "$vg" = - ] && vg= attr=--- || attr=a--
  printf '  %-10s %-8s %-4s %-4s %s\n' "$pv" "$vg" lvm2 "$attr" "$size"
done < "$root/sim/lvm/pv"
)SH";

// Each folder name under sim/scsi is a LUN's address, and sim/dev-numbers is read again for each
// one to find the lines whose fourth field equals it. The first path that is not /dev/sg* becomes
// the device node and the last /dev/sg* path the generic node; either stays "-" when there is
// none. Type 1 prints as tape and all others as disk. The reads end in "|| :" because read reports
// failure on a file without a final newline although it has filled the variable. Without
// sim/dev-numbers nothing is printed, whatever LUNs exist.
const char kLsscsi[] = R"SH(#!/bin/sh
# lsscsi of a simulated host: one line per LUN of sim/scsi with its device
# node and, with -g, its SCSI generic node, both found in sim/dev-numbers.
root=$(cd "${0%/*}/../.." && pwd)
generic=0
for a in "$@"; do
  case "$a" in
    -g|--generic) generic=1 ;;
    *) echo "lsscsi: option $a is not simulated" >&2; exit 1 ;;
  esac
done
[ -f "$root/sim/dev-numbers" ] || exit 0
for l in "$root"/sim/scsi/*; do
  [ -d "$l" ] || continue
  h=${l##*/}
  node=-; sg=-
  while read -r k n p x; do
    [ "$x" = "$h" ] || continue
    case "$p" in
      /dev/sg*) sg=$p ;;
      *) [ "$node" = - ] && node=$p ;;
    esac
  done < "$root/sim/dev-numbers"
  read -r type < "$l/type" || :
  [ "$type" = 1 ] && kind=tape || kind=disk
  IFS= read -r vendor < "$l/vendor" || :
  IFS= read -r product < "$l/product" || :
  IFS= read -r rev < "$l/revision" || :
  if [ $generic -eq 1 ]; then
    printf '%-13s%-8s%-9s%-17s%-6s%-11s%s\n' "[$h]" "$kind" "$vendor" "$product" "$rev" "$node" "$sg"
  else
    printf '%-13s%-8s%-9s%-17s%-6s%s\n' "[$h]" "$kind" "$vendor" "$product" "$rev" "$node"
  fi
done
)SH";

// Works only in the folder it is given and never looks for the host's root. The first "Version: "
// line counts, and the text after it is written without a newline, so a reader gets the bare
// version: "Version: 1.2.3" leaves exactly 1.2.3 in the file. Wrong arguments exit 2 and a package
// without a version exits 1; in both cases the version file is not touched, so one from an earlier
// run stays. The file is checked only through sed's output, which means a missing package also
// ends as "no version".
const char kGetAgentVersion[] = R"SH(#!/bin/sh
# get-agent-version.sh of a simulated host: the agent package unpacked in
# the folder given is a text whose "Version: <v>" line names its version;
# the version goes to <folder>/vtlxremote.ver.
[ $# -eq 1 ] && [ -d "$1" ] || { echo "usage: get-agent-version.sh <folder>" >&2; exit 2; }
v=$(sed -n 's/^Version: //p' "$1/vtlxremote.rpm" | head -n 1)
[ -n "$v" ] || { echo "get-agent-version.sh: no version in $1/vtlxremote.rpm" >&2; exit 1; }
printf '%s' "$v" > "$1/vtlxremote.ver"
)SH";

// Climbs three folders to the root, one more than the other scripts, because it is placed in
// usr/local/bin; moving it means changing that path. The package is checked before the copy, and a
// missing one gives the usage text and exit 2. The copy replaces an earlier one, so
// sim/installed-agent holds the package installed last. cp makes no folders, so sim must exist
// already. As cp is the last command, its exit status is the script's own and a failed copy is
// reported to the caller.
const char kInstallAgent[] = R"SH(#!/bin/sh
# vtlxremote-install-linux.sh of a simulated host: "installs" the package
# unpacked in the folder given by copying it to sim/installed-agent.
root=$(cd "${0%/*}/../../.." && pwd)
[ $# -eq 1 ] && [ -f "$1/vtlxremote.rpm" ] || { echo "usage: vtlxremote-install-linux.sh <folder>" >&2; exit 2; }
cp "$1/vtlxremote.rpm" "$root/sim/installed-agent"
)SH";

namespace {

// The line that makes a stand-in append its argument vector to
// sim/log/<program>.log like the others, so that a test can count every
// program the suite ran.
const char kLogLine[] =
    R"SH(_log="$(cd "${0%/*}/../.." && pwd)/sim/log"; [ -d "$_log" ] || mkdir -p "$_log"; printf '%s\n' "$*" >> "$_log/${0##*/}.log"
)SH";

// The script with the log line after its first line.
std::string Logged(const char* script) {
  std::string s = script;
  // Position just after the first newline. The "#!" line has to stay first for the script to be
  // run by its shell, so the log line goes in behind it; each script passed here starts with such
  // a line.
  const size_t eol = s.find('\n') + 1;
  // kLogLine ends in a newline, so the script's second line stays a line of its own. Logging comes
  // before the script's own code and thus sees the arguments before any shift, and also records
  // calls the script then refuses.
  return s.substr(0, eol) + kLogLine + s.substr(eol);
}

}  // namespace

void WriteStandIns(const HostLayout&, TreeWriter& w) {
  w.File("usr/bin/which", Logged(kWhich), 0755);
  w.File("usr/bin/lspci", Logged(kLspci), 0755);
  w.File("usr/bin/uname", Logged(kUname), 0755);
  w.File("usr/bin/netstat", Logged(kNetstat), 0755);
  // Written without Logged because the script already appends to sim/log/iscsiadm.log; a second
  // line would count each call twice.
  w.File("usr/sbin/iscsiadm", kIscsiadm, 0755);
  w.File("usr/sbin/ifup", Logged(kIfUpDown), 0755);
  // The same text as ifup; the file name alone makes it lower the interface, and also gives it a
  // log of its own, ifdown.log.
  w.File("usr/sbin/ifdown", Logged(kIfUpDown), 0755);
  // Also keeps its own log, so it is not passed through Logged.
  w.File("usr/sbin/ifconfig", kIfconfig, 0755);
  w.File("usr/bin/nmcli", Logged(kNmcli), 0755);
  w.File("usr/sbin/ip", Logged(kIp), 0755);
  // A link to a compiled program has no script text to put the log line into, so Logged does not
  // apply here or to the links below.
  w.ProgramLink("usr/sbin/ethtool", kStandInProgram);
  w.File("usr/bin/mount", Logged(kMount), 0755);
  // The SCSI tools run once for each LUN a list asks (sim/standin/ScsiStandIn.h).
  w.ProgramLink("usr/bin/sg_inq", kStandInProgram);
  w.ProgramLink("usr/bin/sg_readcap", kStandInProgram);
  w.ProgramLink("usr/bin/lsblk", kStandInProgram);
  w.File("usr/bin/lsscsi", Logged(kLsscsi), 0755);
  w.File("usr/sbin/lvs", Logged(kLvs), 0755);
  w.File("usr/sbin/pvs", Logged(kPvs), 0755);
  // Not passed through Logged: the log line climbs two folders, which from usr/local/bin ends at
  // usr instead of the root, so the log would land in usr/sim/log. The same holds for the next
  // script.
  w.File("usr/local/bin/get-agent-version.sh", kGetAgentVersion, 0755);
  w.File("usr/local/bin/vtlxremote-install-linux.sh", kInstallAgent, 0755);
  w.Dir("sys/kernel/debug");
  w.Dir("sbin");
}

}  // namespace simhost
}  // namespace vtdm
