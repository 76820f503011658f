#!/bin/sh
# Deep perft runs against the published figures, then the speed of the start
# position at depth 6 next to fairy-stockfish's "go perft 6" when it is installed.
#   bench/perft-deep.sh [path/to/zelvo-perft]
set -u
here=$(dirname "$0")
perft=${1:-$here/../build/zelvo-perft}
[ -x "$perft" ] || { echo "perft-deep: no zelvo-perft at $perft (build first or pass its path)" >&2; exit 2; }

failures=0
check() {  # name variant depth expected [fen]
    line=$("$perft" "$2" "$3" ${5:+"$5"} | grep "^perft $3 ")
    got=${line#perft $3 }
    if [ "$got" = "$4" ]; then echo "ok   $1 depth $3: $got"
    else echo "FAIL $1 depth $3: got '$got', expected $4"; failures=$((failures + 1)); fi
}

check start normal 6 119060324 "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
check kiwipete normal 5 193690690 "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"
check endgame normal 6 11030083 "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"
check promotions normal 5 15833292 "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
check talkchess normal 5 89941194 "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"

echo "speed, start position, depth 6:"
echo "  zelvo-perft:    $("$perft" normal 6 | tail -n 1)"
fsf=$(command -v fairy-stockfish || ls /usr/games/fairy-stockfish 2>/dev/null)
if [ -n "$fsf" ]; then
    t0=$(date +%s%N)
    nodes=$(printf 'uci\nposition startpos\ngo perft 6\nquit\n' | "$fsf" | sed -n 's/^Nodes searched: //p')
    t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    [ "$ms" -gt 0 ] || ms=1
    echo "  fairy-stockfish: nodes $nodes ms $ms nps $(( nodes * 1000 / ms )) (wall clock, start-up included)"
else
    echo "  fairy-stockfish: not installed"
fi
[ "$failures" -eq 0 ]
