#!/bin/sh
# scripts/tlc-class-archive.sh TOOLS ARCHIVE
#
# Archives the classes a TLC run loads (Java's class-data sharing) into
# ARCHIVE, for the tests, which start TLC some hundreds of times: a JVM that
# maps them from the archive starts in about a third less processor time
# than one that reads and checks them from the jar again.
#
# TOOLS is the folder of the `tlc` wrapper. The archive is made by one TLC
# run on a small module that checks an invariant and a property, and kept
# only if a JVM that must share it (-Xshare:on) then starts. Never a failure:
# without Java or the tools, or where the archive does not load, there is no
# archive, and the tests start TLC as before.
tools=$1
archive=$2
rm -f "$archive"
[ -x "$tools/tlc" ] || exit 0
java=${JAVA_HOME:+$JAVA_HOME/bin/}java
command -v "$java" >/dev/null 2>&1 || exit 0
mkdir -p "$(dirname "$archive")" || exit 0
work=$(mktemp -d) || exit 0
trap 'rm -rf "$work"' EXIT

cat >"$work/Archive.tla" <<'EOF'
---- MODULE Archive ----
EXTENDS Naturals, Integers, Sequences, FiniteSets, TLC
VARIABLES n, seen
vars == <<n, seen>>
Init == n = 0 /\ seen = {}
Step == n < 3 /\ n' = n + 1 /\ seen' = seen \cup {n}
Next == Step \/ (n = 3 /\ UNCHANGED vars)
Spec == Init /\ [][Next]_vars /\ WF_vars(Step)
TypeOK == n \in 0..3 /\ Cardinality(seen) <= 3
Reaches == <>(n = 4)
====
EOF
printf 'SPECIFICATION Spec\nINVARIANT TypeOK\nPROPERTY Reaches\n' >"$work/Archive.cfg"

# TLC reports the property broken (a status of its own): what counts is
# that the JVM wrote the archive as it ended. Its notes on classes it
# cannot archive are of no interest.
(cd "$work" && JAVA_TOOL_OPTIONS="-XX:ArchiveClassesAtExit=$work/tlc.jsa -Djava.io.tmpdir=$work" \
  "$tools/tlc" -workers 1 -coverage 10081 -metadir "$work/states" -config Archive.cfg Archive.tla) >/dev/null 2>&1
[ -s "$work/tlc.jsa" ] || exit 0
# The same run from the archive, through the wrapper: a JVM that cannot map
# it refuses to start under -Xshare:on, and TLC never says it finished.
rm -rf "$work/states"
(cd "$work" && JAVA_TOOL_OPTIONS="-XX:SharedArchiveFile=$work/tlc.jsa -Xshare:on -Djava.io.tmpdir=$work" \
  "$tools/tlc" -workers 1 -coverage 10081 -metadir "$work/states" -config Archive.cfg Archive.tla) \
  >"$work/shared.out" 2>&1
grep -q '^Finished in' "$work/shared.out" || exit 0
mv "$work/tlc.jsa" "$archive.tmp" && mv "$archive.tmp" "$archive"
exit 0
