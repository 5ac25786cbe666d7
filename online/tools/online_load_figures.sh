#!/bin/sh
# The load figures of online games, on mosquitto and on the three-node cluster in one run:
#   sh online/tools/online_load_figures.sh [BUILD] [PROCESSES] [GAMES] [SECONDS] [PLIES]
# Starts the shipped mosquitto (online/serve-online) and the shipped cluster
# (online/cluster/serve-cluster) on free ports of 127.0.0.1, one after the other, and plays
# PROCESSES x GAMES games at once through each for SECONDS, each of PLIES plies and followed by
# the next in its room (build/bin/rf_online_figures load; one process opens at most about 150
# games). Prints the plies a second (the processes summed), each process's latency line, and each
# broker process's resident memory idle and at its peak.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
processes=${2:-4}
games=${3:-150}
seconds=${4:-20}
plies=${5:-200}
figures=$build/bin/rf_online_figures
[ -x "$figures" ] || { echo "online_load_figures: no $figures (make build)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/rumblefort-load.XXXXXX")
server=""
stop() {
  # The server scripts stop their brokers when told to; what is left of the group goes too.
  [ -z "$server" ] || { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
  server=""
}
trap 'stop; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

free_ports() {
  python3 -c 'import socket,sys
s=[socket.socket() for _ in range(int(sys.argv[1]))]
[x.bind(("127.0.0.1",0)) for x in s]
print(" ".join(str(x.getsockname()[1]) for x in s))' "$1"
}
# Resident memory of the processes named $1 that are children of the server script, in MB.
rss_of() {
  for p in $(pgrep -P "$server" -x "$1" 2>/dev/null); do
    awk '/^VmRSS/ { printf "%.0f ", $2 / 1024 }' "/proc/$p/status" 2>/dev/null || true
  done
}
wait_for_port() {
  for _ in $(seq 1 300); do
    python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1",int(sys.argv[1])),1)' "$1" 2>/dev/null && return 0
    sleep 0.2
  done
  echo "online_load_figures: nothing listens on 127.0.0.1:$1; the server said:" >&2
  cat "$work"/*.out >&2
  exit 1
}

# One broker: $1 its name, $2 the process name, $3 the port list, $4 the user (USER:PASSWORD or
# empty). The server script is already started as $server.
measure() {
  name=$1 process=$2 ports=$3 user=$4
  sleep 5  # the cluster elects its leaders and makes its MQTT streams on the first connection
  idle=$(rss_of "$process")
  : > "$work/peak"
  (while :; do rss_of "$process" >> "$work/peak"; echo >> "$work/peak"; sleep 0.5; done) &
  sampler=$!
  pids=""
  for i in $(seq 1 "$processes"); do
    RUMBLEFORT_FIGURES_USER=$user "$figures" "$ports" load "$games" "$seconds" "$plies" > "$work/$name.run$i" 2>&1 &
    pids="$pids $!"
  done
  failed=0
  for p in $pids; do wait "$p" || failed=1; done
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  peak=$(awk '{ for (i = 1; i <= NF; ++i) if ($i > m[i]) m[i] = $i } END { for (i = 1; i in m; ++i) printf "%s ", m[i] }' "$work/peak")
  rate=$(cat "$work/$name".run* | awk '/plies\/s/ { s += $6 } END { print s }')
  echo "== $name: $processes processes x $games games at once for $seconds s, games of $plies plies"
  cat "$work/$name".run* | grep -E "plies/s|latency under load" | sed 's/^/   /'
  # What the seats told on standard error, counted: lost connections, messages ignored.
  cat "$work/$name".run* | grep -o "is lost\|ignored a message" | sort | uniq -c | sed 's/^ */   told: /'
  echo "   plies a second, the processes summed: $rate"
  echo "   resident memory per broker process, MB: idle $idle; peak $peak"
  [ "$failed" = 0 ] || echo "   (a process failed: its output is above)"
}

set -- $(free_ports 6)
mqtt=$1 ws=$2 cl_mqtt=$3 cl_ws=$4 cl_route=$5
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"

"$here/online/serve-online" 127.0.0.1 "$mqtt" "$ws" > "$work/mosquitto.out" 2>&1 &
server=$!
wait_for_port "$mqtt"
measure mosquitto mosquitto "$mqtt" ""
stop

# The cluster's nodes take three consecutive ports from each base: free ones are checked first.
for base in "$cl_mqtt" "$cl_ws" "$cl_route"; do
  for n in 1 2; do
    ! python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1",int(sys.argv[1])),0.2)' $((base + n)) 2>/dev/null ||
      { echo "online_load_figures: port $((base + n)) is taken; run again" >&2; exit 1; }
  done
done
"$here/online/cluster/serve-cluster" 127.0.0.1 "$cl_mqtt" "$cl_ws" "$cl_route" > "$work/cluster.out" 2>&1 &
server=$!
for n in 0 1 2; do wait_for_port $((cl_mqtt + n)); done
measure cluster nats-server "$cl_mqtt,$((cl_mqtt + 1)),$((cl_mqtt + 2))" game:game
stop
