# Sourced by the plot benchmarks.
# tree_kilobytes PID: the memory of PID and all its descendants, in kilobytes: the sum of their proportional set
# sizes (each page shared between processes, as a forked drawing process shares its parent's, counted once in
# all: its size divided among the processes that map it).
tree_kilobytes() {
    local pid total=0 pss
    for pid in $(ps -e -o pid=,ppid= | awk -v root="$1" '
            { parent[$1] = $2 }
            END { for (p in parent) { for (q = p; q != "" && q != 0 && q != root; q = parent[q]) {} if (q == root) print p } }'); do
        pss=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null) || pss=0
        total=$((total + ${pss:-0}))
    done
    echo "$total"
}
