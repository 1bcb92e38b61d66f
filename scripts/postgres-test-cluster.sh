#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL cluster the tests run against.
#   postgres-test-cluster.sh start DIR   initdb in a fresh temporary folder, start
#                                        the server on a free local port, create
#                                        the test database and write its address
#                                        to DIR/url
#   postgres-test-cluster.sh stop DIR    stop the server and remove its folder
# The server refuses to run as root: run as root, the cluster belongs to the
# system user korvan-test (created when missing). CTest runs start before the
# first test that needs the server and stop after the last, also when tests
# fail.
set -euo pipefail
action="${1:?start or stop}"
state="${2:?state folder}"
mkdir -p "$state"

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/pg_ctl" ] || { echo "PostgreSQL server binaries not found (install postgresql)" >&2; exit 1; }

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  owner=korvan-test
  id -u "$owner" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$owner"
  as_owner=(runuser -u "$owner" --)
fi

stop() {
  [ -f "$state/cluster" ] || return 0
  local cluster
  cluster="$(cat "$state/cluster")"
  if [ -d "$cluster/data" ]; then
    "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$cluster"
  rm -f "$state/cluster" "$state/url"
}

case "$action" in
  stop)
    stop
    ;;
  start)
    stop
    cluster="$(mktemp -d /tmp/korvan-pgtest.XXXXXX)"
    echo "$cluster" >"$state/cluster"
    [ ${#as_owner[@]} -eq 0 ] || chown "$owner" "$cluster"
    "${as_owner[@]}" "$bin/initdb" -D "$cluster/data" -U korvan --auth=trust -E UTF8 \
      --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1 ||
      { cat "$cluster/initdb.log" >&2; exit 1; }
    # A port another program holds makes the start fail: try the next one.
    started=""
    for _ in $(seq 1 20); do
      port=$((20000 + RANDOM % 30000))
      if "${as_owner[@]}" "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
        -o "-p $port -k $cluster -c listen_addresses=127.0.0.1 -c fsync=off \
            -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null 2>&1; then
        started=1
        break
      fi
    done
    [ -n "$started" ] || { cat "$cluster/server.log" >&2; exit 1; }
    "${as_owner[@]}" "$bin/createdb" -h 127.0.0.1 -p "$port" -U korvan korvan_test
    echo "postgresql://korvan@127.0.0.1:$port/korvan_test" >"$state/url"
    echo "PostgreSQL test server: postgresql://korvan@127.0.0.1:$port/korvan_test"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
