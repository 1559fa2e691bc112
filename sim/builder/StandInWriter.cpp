// Stand-in programs of a simulated host, for the programs the library runs.
// The program runner finds them in the root's usr/bin and usr/sbin before the
// real ones; they answer from the root's own files (found from the script's
// place) and never reach the machine's interfaces, iSCSI records or
// NetworkManager.
#include "HostWriters.h"

namespace vtdm {
namespace simhost {
namespace {

const char kUname[] = R"SH(#!/bin/sh
# uname of a simulated host: answers from the host's proc/sys/kernel.
root=$(cd "${0%/*}/../.." && pwd)
rel=$(cat "$root/proc/sys/kernel/osrelease")
node=$(cat "$root/proc/sys/kernel/hostname")
[ $# -eq 0 ] && set -- -s
out=
for a in "$@"; do
  case "$a" in
    -s|--kernel-name) out="$out Linux" ;;
    -n|--nodename) out="$out $node" ;;
    -r|--kernel-release) out="$out $rel" ;;
    -v|--kernel-version) out="$out #1 SMP" ;;
    -m|--machine|-p|--processor|-i|--hardware-platform) out="$out x86_64" ;;
    -o|--operating-system) out="$out GNU/Linux" ;;
    -a|--all) out="$out Linux $node $rel #1 SMP x86_64 x86_64 x86_64 GNU/Linux" ;;
    *) echo "uname: invalid option -- '$a'" >&2; exit 1 ;;
  esac
done
echo "${out# }"
)SH";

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

const char kIscsiadm[] = R"SH(#!/bin/sh
# iscsiadm of a simulated host: iface records in the host's iface folder;
# sessions (listing and statistics) from the host's sim/iscsi/session<sid>
# folders (files target, address, port, transport and stats); node records
# in the node database beside the iface folder (nodes/<target>/<address>,
# <port>,<tpgt>/<iface>); the boot firmware's records from sim/iscsi/fw;
# iSNS discovery records (isns/<address>,<port>) with the targets a server
# offers taken from sim/iscsi/isns-server/<address> ("portal target" lines).
root=$(cd "${0%/*}/../.." && pwd)
if [ -d "$root/var/lib/iscsi/ifaces" ]; then dir="$root/var/lib/iscsi/ifaces"; else dir="$root/etc/iscsi/ifaces"; fi
db=${dir%/ifaces}
mode= iface= op= name= value= hasvalue=0 sid= stats=0 target= portal= dtype= discover=0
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
    -P|--print) shift ;;
    -s|--stats) stats=1 ;;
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
  printf '# BEGIN RECORD 2.0-874\nnode.name = %s\nnode.tpgt = %s\nnode.startup = manual\niface.hwaddress = %s\niface.iscsi_ifacename = %s\niface.net_ifacename = %s\niface.transport_name = %s\nnode.discovery_address = %s\nnode.discovery_port = %s\nnode.discovery_type = %s\nnode.conn[0].address = %s\nnode.conn[0].port = %s\nnode.conn[0].startup = manual\n# END RECORD\n' \
    "$1" "$4" "${hw:-<empty>}" "$5" "${net:-<empty>}" "${tr:-tcp}" "${7:-<empty>}" "${8:-0}" "$6" "$2" "$3" \
    > "$db/nodes/$1/$2,$3,$4/$5"
}
node_mode() {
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
discoverydb_mode() {
  if [ -z "$dtype" ]; then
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
  [ "$dtype" = isns ] || { echo "iscsiadm: discovery type '$dtype' is not simulated"; exit 7; }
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
sessions="$root/sim/iscsi"
field() { v=$(head -n 1 "$1/$2" 2>/dev/null); [ -n "$v" ] || v=$3; printf '%s' "$v"; }
session_line() {
  printf '%s: [%s] %s:%s,1 %s (non-flash)\n' "$(field "$1" transport tcp)" "${1##*/session}" \
    "$(field "$1" address "")" "$(field "$1" port 3260)" "$(field "$1" target "")"
}
case "$mode" in
  session)
    if [ -n "$sid" ]; then
      case "$sid" in *[!0-9]*) echo "iscsiadm: invalid sid '$sid'"; exit 7 ;; esac
      d="$sessions/session$sid"
      if [ ! -d "$d" ]; then
        [ $stats -eq 1 ] && echo "iscsiadm: Could not get session stats: No session found." || echo "iscsiadm: No session found."
        exit 21
      fi
      [ $stats -eq 1 ] || { session_line "$d"; exit 0; }
      printf 'Stats for session [sid: %s, target: %s, portal: %s,%s]\n' "$sid" "$(field "$d" target "")" \
        "$(field "$d" address "")" "$(field "$d" port 3260)"
      while IFS= read -r line || [ -n "$line" ]; do
        case "$line" in *": "*) printf '\t%s\n' "$line" ;; *) printf '%s\n' "$line" ;; esac
      done < "$d/stats"
      exit 0
    fi
    found=0
    for d in "$sessions"/session*; do
      [ -d "$d" ] || continue
      session_line "$d"
      found=1
    done
    [ $found -eq 1 ] || { echo "iscsiadm: No active sessions."; exit 21; }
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
value_of() { sed -n "s/^$1 = //p" "$2" | head -n 1; }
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
    awk -v k="$name" -v v="$value" '
      BEGIN { done = 0 }
      $1 == k && $2 == "=" { print k " = " v; done = 1; next }
      /^# END RECORD/ && !done { print k " = " v; done = 1 }
      { print }' "$file" > "$file.new" && mv "$file.new" "$file"
    echo "$iface updated." ;;
  delete)
    [ -f "$file" ] || { echo "iscsiadm: Could not read iface $iface (3)"; exit 3; }
    rm -f "$file"
    echo "$iface unbound and deleted." ;;
  *) echo "iscsiadm: operation '$op' is not simulated"; exit 7 ;;
esac
)SH";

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

const char kEthtool[] = R"SH(#!/bin/sh
# ethtool of a simulated host: the suite's requests reach the simulated
# adapters through the driver seam; this program reaches nothing.
echo "ethtool: \"$*\" is not simulated on this host" >&2
exit 1
)SH";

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

void WriteStandIns(const HostLayout&, TreeWriter& w) {
  w.File("usr/bin/uname", kUname, 0755);
  w.File("usr/bin/netstat", kNetstat, 0755);
  w.File("usr/sbin/iscsiadm", kIscsiadm, 0755);
  w.File("usr/sbin/ifup", kIfUpDown, 0755);
  w.File("usr/sbin/ifdown", kIfUpDown, 0755);
  w.File("usr/bin/nmcli", kNmcli, 0755);
  w.File("usr/sbin/ip", kIp, 0755);
  w.File("usr/sbin/ethtool", kEthtool, 0755);
  w.File("usr/bin/mount", kMount, 0755);
  w.Dir("sys/kernel/debug");
  w.Dir("sbin");
}

}  // namespace simhost
}  // namespace vtdm
