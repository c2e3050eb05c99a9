# What the shell tests share. Source it:
#   wait_for COMMAND...     retries the command for up to ten seconds
#   report pass|fail NAME   prints the outcome and counts it
#   summary                 prints the counts; fails when anything failed
passes=0
failures=0

wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

report() {
    if [ "$1" = pass ]; then
        echo "PASS: $2"
        passes=$((passes + 1))
    else
        echo "FAIL: $2"
        failures=$((failures + 1))
    fi
}

summary() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
