#!/usr/bin/env bash
# The release packages, built and checked (installs what it needs first):
# scripts/package.sh writes dist/; then the Debian package's contents and
# control data, lintian, the systemd unit (systemd-analyze verify, where
# installed, and its command line run as the service would run it), the manual
# page, the bash completion, the program unpacked into a scratch root and run
# over a copy of the example server, and the Windows zip's contents.
# Ends with "N passed, M failed"; exits 1 when a check failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh lintian bash-completion man-db unzip python3 strace
scripts/package.sh

version=$(sed -n 's/^project(Rostermill VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb=dist/rostermill_${version}_${arch}.deb
zip=dist/Rostermill-${version}-win64.zip
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rostermill-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

passed=0
failed=0
# check NAME COMMAND...: runs the command, counts and names its outcome; its
# output is shown when it fails. The command runs in a subshell with -e in
# force (a condition would turn -e off), so that any failing line of a check
# function fails the check.
check() {
  local name=$1 status
  shift
  set +e
  (
    set -e
    "$@"
  ) >"$scratch/check.log" 2>&1
  status=$?
  set -e
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
    sed 's/^/     /' "$scratch/check.log"
  fi
}

echo "== the Debian package"
# Every file and link the package holds, and nothing else.
contents_are_expected() {
  local unit_dir
  unit_dir=$(pkg-config --variable=systemdsystemunitdir systemd 2>/dev/null || true)
  unit_dir=${unit_dir:-/lib/systemd/system}
  diff -u <(printf '%s\n' \
    "-rw-r--r-- root/root /etc/default/rostermill" \
    "-rw-r--r-- root/root $unit_dir/rostermill.service" \
    "-rwxr-xr-x root/root /usr/bin/rostermill" \
    "-rw-r--r-- root/root /usr/share/bash-completion/completions/rostermill" \
    "-rw-r--r-- root/root /usr/share/doc/rostermill/changelog.gz" \
    "-rw-r--r-- root/root /usr/share/doc/rostermill/copyright" \
    "-rw-r--r-- root/root /usr/share/doc/rostermill/examples/QUIL_BaseClans.txt" \
    "-rw-r--r-- root/root /usr/share/doc/rostermill/examples/QUIL_Factions.txt" \
    "-rw-r--r-- root/root /usr/share/man/man1/rostermill.1.gz" | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $1, $2, $6 }' | sort)
  # Folders: root's, 0755.
  ! dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' | grep . || return 1
}
check "dpkg-deb -c: the expected files, owners and modes" contents_are_expected

control_is_right() {
  [ "$(dpkg-deb -f "$deb" Package)" = rostermill ]
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ]
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ]
  dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>= '
  [ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)" = /etc/default/rostermill ]
  [ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./md5sums | wc -l)" -eq 8 ]
}
check "control: name, version $version, architecture, Depends, conffiles, md5sums" control_is_right

dpkg-deb -x "$deb" "$scratch/root"
installed=$scratch/root/usr/bin/rostermill
unit=$(find "$scratch/root" -name rostermill.service)

if command -v lintian >/dev/null; then
  lintian_clean() {
    local status=0
    lintian --fail-on error --display-level '>=warning' "$deb" >"$scratch/lintian.out" 2>&1 || status=$?
    grep -v 'running with root privileges' "$scratch/lintian.out" || true
    return "$status"
  }
  check "lintian: no errors" lintian_clean
  echo "     lintian's tags (info and above):"
  lintian --display-level '>=info' "$deb" 2>/dev/null | sed 's/^/       /'
else
  echo "skip lintian: not installed"
fi

echo "== the systemd unit"
if command -v systemd-analyze >/dev/null; then
  # The unit names its manual page: man finds it in the unpacked tree.
  # It reports some faults (an unknown value) only as a message.
  verify_unit() {
    local said
    said=$(MANPATH="$scratch/root/usr/share/man" systemd-analyze verify "$unit" 2>&1)
    [ -z "$said" ] || { echo "$said"; return 1; }
  }
  check "systemd-analyze verify: accepted without a word" verify_unit
else
  echo "skip systemd-analyze verify: not installed"
fi

# run_service_command PROGRAM_DIR ACCOUNTS STOP_AFTER: runs the unit's
# ExecStart= as systemd would (the variables from the package's
# /etc/default/rostermill with ROSTERMILL_ACCOUNTS=ACCOUNTS substituted, "$$"
# made "$"), with the unpacked program and PROGRAM_DIR in place of
# /var/lib/rostermill. With STOP_AFTER it sends SIGTERM once that file exists
# in PROGRAM_DIR. The output and the exit status go to $scratch/service.out.
run_service_command() {
  local program_dir=$1 accounts=$2 stop_after=$3
  python3 - "$unit" "$installed" "$program_dir" "$accounts" "$stop_after" "$scratch/root/etc/default/rostermill" \
    >"$scratch/service.out" 2>&1 <<'EOF'
import os, re, shlex, signal, subprocess, sys, time
unit, program, program_dir, accounts, stop_after, defaults = sys.argv[1:]
line = next(l for l in open(unit) if l.startswith("ExecStart="))[len("ExecStart="):].strip()
env = {}
for text in open(defaults):
    m = re.match(r'^([A-Z_]+)=(.*)$', text.strip())
    if m:
        env[m.group(1)] = shlex.split(m.group(2))[0] if m.group(2) else ""
env["ROSTERMILL_ACCOUNTS"] = accounts
argv = []
for word in shlex.split(line):
    if word == "${ROSTERMILL_ACCOUNTS}":
        argv.append(env["ROSTERMILL_ACCOUNTS"])
    elif word == "$ROSTERMILL_OPTIONS":
        argv += env["ROSTERMILL_OPTIONS"].split()
    else:
        word = word.replace("$$", "$").replace("/var/lib/rostermill", program_dir)
        argv.append(word.replace("/usr/bin/rostermill", program))
process = subprocess.Popen(argv, start_new_session=True)
if stop_after:
    # Once stop_after exists in the program folder, stop as systemctl stop does.
    deadline = time.time() + 60
    while not os.path.exists(os.path.join(program_dir, stop_after)) and time.time() < deadline:
        time.sleep(0.1)
    if os.readlink("/proc/%d/exe" % process.pid) != os.path.realpath(program):
        print("the service's main process is not the program")
    process.send_signal(signal.SIGTERM)
try:
    status = process.wait(timeout=120)
    print("exit status", status)
finally:
    # Nothing of the service outlives it (systemd would kill what is left).
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
EOF
}

service_refuses_unset_accounts() {
  mkdir -p "$scratch/service-unset"
  run_service_command "$scratch/service-unset" "" "" || true
  cat "$scratch/service.out"
  grep -q 'exit status 78' "$scratch/service.out" &&
    grep -q 'set ROSTERMILL_ACCOUNTS in /etc/default/rostermill' "$scratch/service.out" &&
    grep -qw 78 <(sed -n 's/^RestartPreventExitStatus=//p' "$unit")
}
check "service: an unset accounts folder is refused (78, no restart)" service_refuses_unset_accounts

service_runs_and_stops_on_sigterm() {
  cp -r examples/program "$scratch/service-program"
  cp -r examples/server "$scratch/service-server"
  # Stopped once the first cycle has written its log.
  run_service_command "$scratch/service-program" "$scratch/service-server" "PlyrLogs   0.log" || true
  cat "$scratch/service.out"
  local status
  status=$(sed -n 's/^exit status //p' "$scratch/service.out")
  ! grep -q 'not the program' "$scratch/service.out" || return 1
  # A stop by SIGTERM is a success for systemd (exit 0, or listed).
  [ "$status" = 0 ] || grep -qw -- "$status" <(sed -n 's/^SuccessExitStatus=//p' "$unit")
  # The default options keep the progress lines out of the journal.
  ! grep -q 'Player #' "$scratch/service.out" || return 1
  # The roster was saved on the way out.
  [ -s "$scratch/service-program/ClanList.bin" ] && [ -s "$scratch/service-program/PlyrList.bin" ]
}
check "service: runs the automatic mode with the default options, ends on SIGTERM" service_runs_and_stops_on_sigterm

# Expands a system call set of systemd (@name), one call per line.
syscall_set() {
  systemd-analyze syscall-filter "$1" | sed -n '/^@/,$p' | tail -n +2 | sed -E 's/^ +//; s/ *#.*//' | grep -v '^$' |
    while read -r call; do
      case $call in
        @*) syscall_set "$call" ;;
        *) echo "$call" ;;
      esac
    done
}
syscalls_pass_the_filter() {
  local filter calls allowed set
  filter=$(sed -n 's/^SystemCallFilter=//p' "$unit")
  for set in $filter; do
    case $set in
      '~'*) echo "SystemCallFilter=$filter: this check reads allow lists only"; return 1 ;;
      @*) allowed+=$(syscall_set "$set")$'\n' ;;
      *) allowed+=$set$'\n' ;;
    esac
  done
  cp -r examples/program "$scratch/trace-program"
  cp -r examples/server "$scratch/trace-server"
  # Save files of another user, as the service meets them when it runs as root.
  if [ "$(id -u)" -eq 0 ]; then chown -R 1000:1000 "$scratch/trace-server"; fi
  strace -f -qq -o "$scratch/trace" "$installed" --quiet --program-dir "$scratch/trace-program" \
    --accounts "$scratch/trace-server" auto --cycles 1 >/dev/null
  calls=$(sed -E 's/^[0-9]+ +//; s/\(.*//' "$scratch/trace" | grep -E '^[a-z0-9_]+$' | sort -u)
  echo "system calls: $(echo $calls)"
  comm -23 <(echo "$calls") <(echo "$allowed" | sort -u) | sed 's/^/not in the filter: /' | grep . && return 1
  return 0
}
if command -v systemd-analyze >/dev/null && command -v strace >/dev/null; then
  check "service: every system call of a cycle passes SystemCallFilter=" syscalls_pass_the_filter
else
  echo "skip the system call check: needs systemd-analyze and strace"
fi

echo "== the program, unpacked"
check "--version says rostermill $version" test "$("$installed" --version)" = "rostermill $version"
example_run() {
  cp -r examples/program "$scratch/program"
  cp -r examples/server "$scratch/server"
  "$installed" --quiet --program-dir "$scratch/program" --accounts "$scratch/server" auto --cycles 1
  # Save files were rewritten.
  ! diff -rq examples/server "$scratch/server" >/dev/null || return 1
  "$installed" --quiet --program-dir "$scratch/program" --accounts "$scratch/server" report '[nh]Falcon' |
    grep -x 'rep_group = li_n_grp'
}
check "one cycle of the automatic mode over the example server" example_run

echo "== the manual page"
page=$scratch/root/usr/share/man/man1/rostermill.1.gz
man_renders_cleanly() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
}
check "man renders it without warnings" man_renders_cleanly
man_names_everything() {
  local text word missing=0
  text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
  # Every command and option that the completion offers, and the sections
  # that the help text does not give.
  for word in $(bash -c "source '$scratch/root/usr/share/bash-completion/completions/rostermill' &&
      echo \$_rostermill_commands \$_rostermill_global_options") \
    'EXIT STATUS' FILES 'SYSTEMD SERVICE' 'SEE ALSO' /etc/default/rostermill; do
    if ! grep -qF -- "$word" <<<"$text"; then
      echo "the manual page does not name $word"
      missing=1
    fi
  done
  return "$missing"
}
check "it names every command, option and section" man_names_everything

echo "== bash completion"
completion=$scratch/root/usr/share/bash-completion/completions/rostermill
check "bash -n" bash -n "$completion"
check "complete -p rostermill after sourcing it" bash --norc -c "source '$completion' && complete -p rostermill"

# A program folder whose clans' names come from a hostile base-clans file.
mkdir -p "$scratch/names"
cp examples/program/QUIL_Factions.txt "$scratch/names/"
cat examples/program/QUIL_BaseClans.txt >"$scratch/names/QUIL_BaseClans.txt"
printf '%s\n' '$(touch pwned) `touch pwned`,ss_neu_grp,[PW]' >>"$scratch/names/QUIL_BaseClans.txt"

# Completes the words on the line (the last one is completed) in a bash that
# has only the completion script, or bash-completion too ($1: plain|full), with
# the unpacked program first in PATH; prints the candidates, one per line.
complete_words() {
  local mode=$1
  shift
  (cd "$scratch" && PATH="$scratch/root/usr/bin:$PATH" bash --norc -s "$mode" "$completion" "$@") <<'EOF'
mode=$1 script=$2
shift 2
[ "$mode" = full ] && source /usr/share/bash-completion/bash_completion
source "$script"
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_rostermill rostermill "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
EOF
}

# completion_case EXPECTED WORD...: completing the last WORD offers exactly the
# candidates in EXPECTED (separated by "|"; empty for none), prints nothing on
# standard error and runs nothing that a name holds.
completion_case() {
  local expected=$1 got errors
  shift
  got=$(complete_words "$mode" "$@" 2>"$scratch/completion.err")
  errors=$(cat "$scratch/completion.err")
  if [ "$got" != "$(tr '|' '\n' <<<"$expected" | LC_ALL=C sort)" ] || [ -n "$errors" ]; then
    printf 'expected:\n%s\ngot:\n%s\n%s\n' "$(tr '|' '\n' <<<"$expected")" "$got" "$errors"
    return 1
  fi
  [ ! -e "$scratch/pwned" ] || { echo "completing ran a command from a name"; return 1; }
}
cases() {
  local commands='scan|list|add|remove|validate|validate-all|update|auto|report|config|clan|rep|backups|restore|pack|unpack|help'
  # Commands, options and their fixed values.
  c "$commands" rostermill ''
  c '--format' rostermill --f
  c 'json|text' rostermill --format ''
  c '--accounts' rostermill --program-dir names --a
  c 'validate|validate-all' rostermill va
  c 'add|clone|list|remove|rename|set' rostermill clan ''
  c '--faction|--tag' rostermill clan add Hawks --
  c 'set|set-all|show' rostermill rep ''
  c 'huffman|lzss|lzw' rostermill pack --kind ''
  c '--dry-run' rostermill update --
  c 'remove|rep|report|restore' rostermill help re
  # Names from the program, with the folders given on the line.
  c 'Night Hawks' rostermill --program-dir names list --clan Night
  c 'Copper Guild' rostermill --program-dir names --accounts server clan rename "'Cop"
  c '$(touch pwned) `touch pwned`' rostermill --program-dir names --accounts server rep show "'\$("
  c '[nh]Falcon' rostermill --program-dir program --accounts server report '[nh]'
  # Readline replaces what follows the last = or : of the word (unless quoted).
  c 'cg=Barter' rostermill --program-dir program --accounts server restore --only =c
  c 'Barter' rostermill --program-dir program --accounts server report =cg=
  c '=cg=Barter' rostermill --program-dir program --accounts server report '"=cg'
  # A program that fails offers nothing and says nothing; a folder on the
  # line is handed over as it reads, never run.
  c '' rostermill --program-dir '$(touch pwned)' report ''
  c '' rostermill --program-dir nowhere report ''
}
for mode in plain full; do
  c() { check "completion ($mode): $(printf '%q ' "${@:2}")" completion_case "$@"; }
  cases
done

echo "== the Windows zip"
zip_contents_are_expected() {
  diff -u <(printf '%s\n' QUIL_BaseClans.txt QUIL_Factions.txt README.txt Rostermill.exe cli/rostermill.exe) \
    <(unzip -Z1 "$zip" | LC_ALL=C sort)
  unzip -l "$zip"
}
check "unzip -l: the expected files" zip_contents_are_expected
# Windows does not tell names apart by letter case: no two may differ only so.
check "no two names differ only in letter case" test -z "$(unzip -Z1 "$zip" | tr 'A-Z' 'a-z' | sort | uniq -d)"
windows_files_are_right() {
  local exe
  for exe in Rostermill.exe cli/rostermill.exe; do
    [ "$(unzip -p "$zip" "$exe" | head -c 2)" = MZ ] || { echo "$exe is no Windows program"; return 1; }
  done
  unzip -p "$zip" README.txt | grep -q "^Version $version\.$(printf '\r')\$"
  # Windows line ends throughout.
  ! unzip -p "$zip" README.txt | grep -qv "$(printf '\r')\$" || return 1
  unzip -p "$zip" QUIL_Factions.txt | cmp - examples/program/QUIL_Factions.txt
}
check "programs, read-me (version $version, CRLF) and examples" windows_files_are_right

for file in "$deb" "$zip"; do
  echo "$file: $(stat -c %s "$file") bytes"
done
echo "Packages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
