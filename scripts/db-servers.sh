#!/usr/bin/env bash
# Throw-away PostgreSQL and MariaDB servers for the database tests.
#
#   db-servers.sh start STATE_DIR   starts both servers in a new temporary folder, each on a
#                                   local socket only (no network port), and writes
#                                   STATE_DIR/servers.env with what a client needs
#   db-servers.sh stop STATE_DIR    stops them and removes their folder
#
# Each server gets a fresh cluster with one administrator role "vt_admin" (random password,
# password authentication also on the socket) and an empty database "vt_runs". The servers
# refuse to run as root: when started by root they run as the system users the Debian
# packages create (postgres, mysql). Durability is traded for start-up speed (no fsync):
# the data are thrown away afterwards.
set -euo pipefail

usage() { echo "usage: $0 start|stop STATE_DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
state_dir=$2
env_file=$state_dir/servers.env

# Runs a command as the given system user when we are root, else as ourselves.
as_user() {
  local user=$1; shift
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

stop_servers() {
  [ -f "$env_file" ] || return 0
  local folder pg_bin
  folder=$(sed -n 's/^VT_DB_SERVERS_FOLDER=//p' "$env_file")
  pg_bin=$(sed -n 's/^VT_DB_PG_BIN=//p' "$env_file")
  if [ -n "$folder" ] && [ -d "$folder" ]; then
    if [ -f "$folder/pg/data/postmaster.pid" ]; then
      as_user postgres "$pg_bin/pg_ctl" -D "$folder/pg/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    if [ -f "$folder/my/mariadbd.pid" ]; then
      local pid
      pid=$(cat "$folder/my/mariadbd.pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$folder"
  fi
  rm -f "$env_file"
}

random_password() { head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20; }

start_postgres() {
  local folder=$1 password=$2 pg_bin=$3
  mkdir -p "$folder/pg"
  printf '%s\n' "$password" >"$folder/pg/pwfile"
  [ "$(id -u)" -eq 0 ] && chown -R postgres: "$folder/pg"
  chmod 700 "$folder/pg"
  if ! as_user postgres "$pg_bin/initdb" -D "$folder/pg/data" -U vt_admin --pwfile="$folder/pg/pwfile" \
      --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync --no-instructions >"$folder/pg/initdb.log" 2>&1; then
    cat "$folder/pg/initdb.log" >&2
    return 1
  fi
  rm -f "$folder/pg/pwfile"
  if ! as_user postgres "$pg_bin/pg_ctl" -D "$folder/pg/data" -l "$folder/pg/server.log" -w -t 30 \
      -o "-k $folder/pg -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
      start >/dev/null; then
    cat "$folder/pg/server.log" >&2
    return 1
  fi
  PGPASSWORD=$password "$pg_bin/psql" -q -h "$folder/pg" -U vt_admin -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE DATABASE vt_runs" >/dev/null
}

start_mariadb() {
  local folder=$1 password=$2
  local user_option=()
  mkdir -p "$folder/my"
  if [ "$(id -u)" -eq 0 ]; then
    chown mysql: "$folder/my"
    user_option=(--user=mysql)
  fi
  chmod 700 "$folder/my"
  if ! mariadb-install-db --no-defaults --datadir="$folder/my/data" "${user_option[@]}" \
      --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
      >"$folder/my/install.log" 2>&1; then
    cat "$folder/my/install.log" >&2
    return 1
  fi
  local server
  server=$(command -v mariadbd || echo /usr/sbin/mariadbd)
  "$server" --no-defaults --datadir="$folder/my/data" --socket="$folder/my/mysql.sock" \
    --pid-file="$folder/my/mariadbd.pid" --log-error="$folder/my/server.log" --skip-networking \
    --skip-name-resolve --innodb-buffer-pool-size=32M --innodb-log-file-size=16M \
    --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --innodb-fast-shutdown=2 "${user_option[@]}" \
    >/dev/null 2>&1 </dev/null &
  for _ in $(seq 300); do
    if mariadb-admin --no-defaults --socket="$folder/my/mysql.sock" -u root ping >/dev/null 2>&1; then
      break
    fi
    sleep 0.1
  done
  if ! mariadb --no-defaults --socket="$folder/my/mysql.sock" -u root -e "
      CREATE DATABASE vt_runs CHARACTER SET utf8mb4;
      CREATE USER 'vt_admin'@'localhost' IDENTIFIED BY '$password';
      GRANT ALL PRIVILEGES ON *.* TO 'vt_admin'@'localhost' WITH GRANT OPTION;"; then
    cat "$folder/my/server.log" >&2
    return 1
  fi
}

case $action in
  start)
    mkdir -p "$state_dir"
    stop_servers   # whatever an interrupted earlier run left behind
    pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$pg_bin" ] || ! command -v mariadb-install-db >/dev/null; then
      echo "db-servers.sh: the PostgreSQL and MariaDB server packages are not installed" \
           "(run scripts/install-deps.sh --tests)" >&2
      exit 1
    fi
    folder=$(mktemp -d /tmp/vt-db-servers.XXXXXX)
    chmod 755 "$folder"
    pg_password=$(random_password)
    my_password=$(random_password)
    # Written first, so that stop finds the folder even when a start fails half-way.
    umask 077
    {
      echo "VT_DB_SERVERS_FOLDER=$folder"
      echo "VT_DB_PG_BIN=$pg_bin"
    } >"$env_file"
    start_postgres "$folder" "$pg_password" "$pg_bin" &
    pg_job=$!
    start_mariadb "$folder" "$my_password" &
    my_job=$!
    status=0
    wait "$pg_job" || { echo "db-servers.sh: PostgreSQL did not start" >&2; status=1; }
    wait "$my_job" || { echo "db-servers.sh: MariaDB did not start" >&2; status=1; }
    if [ $status -ne 0 ]; then
      stop_servers
      exit 1
    fi
    {
      echo "VT_DB_PG_HOST=$folder/pg"
      echo "VT_DB_PG_DATABASE=vt_runs"
      echo "VT_DB_PG_USER=vt_admin"
      echo "VT_DB_PG_PASSWORD=$pg_password"
      echo "VT_DB_MY_HOST=$folder/my/mysql.sock"
      echo "VT_DB_MY_DATABASE=vt_runs"
      echo "VT_DB_MY_USER=vt_admin"
      echo "VT_DB_MY_PASSWORD=$my_password"
    } >>"$env_file"
    echo "db-servers.sh: PostgreSQL and MariaDB are running in $folder"
    ;;
  stop)
    stop_servers
    ;;
  *)
    usage
    ;;
esac
